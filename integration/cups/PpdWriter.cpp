#include "integration/cups/PpdWriter.h"

#include <cctype>
#include <cstdio>

#include "host/options/JobOptionTable.h"
#include "integration/cups/PpdSettings.h"

namespace {

using printschema::FeatureDef;
using printschema::Keyword;
using printschema::OptionDef;
using printschema::PrinterDescription;

// The choices of a job option on printer, in its order; empty when the printer lacks it.
std::vector<joboptions::OptionChoice> OptionChoices(std::string_view name, const PrinterDescription& printer,
                                                    std::string* defaultValue)
{
    for (const joboptions::OptionEntry& entry : joboptions::JobOptionTable())
        if (entry.name == name && entry.kind == joboptions::OptionKind::kChoice)
            return entry.choices(printer, defaultValue);
    return {};
}

// CUPS's options of a job (lp -o landscape, -o collate=false, -o page-set=odd): no printer
// settings a queue keeps.
bool IsJobOnly(std::string_view name)
{
    return name == "landscape" || name == "collate" || name == "multiple-document-handling" || name == "page-set";
}

// Job options that the PPD offers under CUPS's own keywords (media as PageSize, sides as Duplex,
// media-source as InputSlot), and manual duplex, which needs a user's desktop that a print server
// does not have.
bool OfferedElsewhere(std::string_view name)
{
    return name == "media" || name == "sides" || name == "media-source" || name == "manual-duplex" || IsJobOnly(name);
}

// A PPD choice keyword may not hold white space, '/' or ':'.
bool IsChoiceKeyword(const std::string& value)
{
    if (value.empty() || value.size() > 40)
        return false;
    for (const char c : value)
        if (c <= 0x20 || c >= 0x7f || c == '/' || c == ':' || c == '"')
            return false;
    return true;
}

// PPD texts are printable ASCII without quotes; other characters become '?'.
std::string PpdText(const std::string& text)
{
    std::string out;
    for (const char c : text)
        out += (c >= 0x20 && c < 0x7f && c != '"') ? c : '?';
    return out;
}

// A choice keyword: the option's local name, letters, digits, '.', '_' and '-' only.
std::string ChoiceKeyword(const OptionDef& option)
{
    std::string out;
    for (const char c : option.name.local)
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-')
            out += c;
    return out;
}

std::string Points(double microns)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", microns * 72.0 / 25400.0);
    return text;
}

std::string PcFileName(const std::string& reference)
{
    std::string base;
    for (std::size_t i = reference.rfind('/') == std::string::npos ? 0 : reference.rfind('/') + 1;
         i < reference.size() && base.size() < 8; ++i)
        if (std::isalnum(static_cast<unsigned char>(reference[i])))
            base += static_cast<char>(std::toupper(static_cast<unsigned char>(reference[i])));
    return (base.empty() ? std::string("XPSCHAIN") : base) + ".PPD";
}

struct Paper {
    std::string keyword, text;
    std::int64_t width = 0, height = 0;
    printschema::Margins margins;
};

std::int64_t FixedInteger(const OptionDef& option, const char* property)
{
    for (const auto& scored : option.scored)
        if (scored.name == Keyword(property) && scored.value)
            return scored.value->AsInteger().value_or(0);
    return 0;
}

// The value of the media option for a paper of the printer: CUPS's name of the paper ("A4"), else
// the ticket's (its aliases are the ticket's names).
std::string MediaValue(const std::vector<joboptions::OptionChoice>& media, const OptionDef& option)
{
    for (const joboptions::OptionChoice& choice : media) {
        for (const std::string& alias : choice.aliases)
            if (alias == option.name.local && IsChoiceKeyword(choice.value))
                return choice.value;
    }
    return ChoiceKeyword(option);
}

// The papers of fixed size; a custom size (parameters) is not offered. Their keywords are the
// media option's values, so that CUPS's media and the PPD's PageSize name a paper alike.
std::vector<Paper> Papers(const PrinterDescription& printer, std::string* defaultKeyword)
{
    std::vector<Paper> papers;
    const FeatureDef* feature = printer.FindFeature(Keyword("PageMediaSize"));
    if (!feature)
        return papers;
    std::string ignored;
    const std::vector<joboptions::OptionChoice> media = OptionChoices("media", printer, &ignored);
    for (std::size_t i = 0; i < feature->options.size(); ++i) {
        const OptionDef& option = feature->options[i];
        const std::string keyword = MediaValue(media, option);
        Paper paper{keyword, option.displayName.empty() ? keyword : PpdText(option.displayName),
                    FixedInteger(option, "MediaSizeWidth"),
                    FixedInteger(option, "MediaSizeHeight"), option.margins.value_or(printer.margins)};
        if (paper.keyword.empty() || paper.width <= 0 || paper.height <= 0)
            continue;
        if (i == feature->defaultOption || defaultKeyword->empty())
            *defaultKeyword = paper.keyword;
        papers.push_back(std::move(paper));
    }
    return papers;
}

void WritePaperGroup(std::string& ppd, const std::vector<Paper>& papers, const std::string& defaultPaper)
{
    for (const char* name : {"PageSize", "PageRegion"}) {
        ppd += std::string("*OpenUI *") + name + (name[4] == 'S' ? "/Media Size" : "/Media Region") + ": PickOne\n";
        ppd += std::string("*OrderDependency: 10 AnySetup *") + name + "\n";
        ppd += std::string("*Default") + name + ": " + defaultPaper + "\n";
        for (const Paper& paper : papers)
            ppd += "*" + std::string(name) + " " + paper.keyword + "/" + paper.text + ": \"\"\n";
        ppd += std::string("*CloseUI: *") + name + "\n";
    }
    ppd += "*DefaultImageableArea: " + defaultPaper + "\n";
    for (const Paper& paper : papers) {
        const printschema::Margins& m = paper.margins;
        ppd += "*ImageableArea " + paper.keyword + "/" + paper.text + ": \"" + Points(m.left) + " " + Points(m.bottom) +
               " " + Points(paper.width - m.right) + " " + Points(paper.height - m.top) + "\"\n";
    }
    ppd += "*DefaultPaperDimension: " + defaultPaper + "\n";
    for (const Paper& paper : papers)
        ppd += "*PaperDimension " + paper.keyword + "/" + paper.text + ": \"" + Points(paper.width) + " " +
               Points(paper.height) + "\"\n";
}

// A custom paper within the printer's range (PageSize=Custom.WxH), when it takes one: the filter
// gives CUPS's value to the media option.
void WriteCustomPageSize(std::string& ppd, const PrinterDescription& printer)
{
    const FeatureDef* feature = printer.FindFeature(Keyword("PageMediaSize"));
    const auto* width = printer.FindParameter(Keyword("PageMediaSizeMediaSizeWidth"));
    const auto* height = printer.FindParameter(Keyword("PageMediaSizeMediaSizeHeight"));
    if (!feature || !feature->FindOption(Keyword("CustomMediaSize")) || !width || !height)
        return;
    ppd += "*VariablePaperSize: True\n*MaxMediaWidth: \"" + Points(width->maxValue) + "\"\n*MaxMediaHeight: \"" +
           Points(height->maxValue) + "\"\n*HWMargins: " + Points(printer.margins.left) + " " + Points(printer.margins.bottom) +
           " " + Points(printer.margins.right) + " " + Points(printer.margins.top) + "\n";
    ppd += "*CustomPageSize True: \"pop pop pop pop pop\"\n";
    ppd += "*ParamCustomPageSize Width: 1 points " + Points(width->minValue) + " " + Points(width->maxValue) + "\n";
    ppd += "*ParamCustomPageSize Height: 2 points " + Points(height->minValue) + " " + Points(height->maxValue) + "\n";
    ppd += "*ParamCustomPageSize WidthOffset: 3 points 0 0\n*ParamCustomPageSize HeightOffset: 4 points 0 0\n";
    ppd += "*ParamCustomPageSize Orientation: 5 int 0 0\n";
}

// Duplex with CUPS's own choice names, so that CUPS turns sides=... into it and back.
void WriteDuplex(std::string& ppd, const PrinterDescription& printer)
{
    const FeatureDef* feature = printer.FindFeature(Keyword("JobDuplexAllDocumentsContiguously"));
    if (!feature)
        return;
    struct DuplexChoice {
        const char* option;
        const char* choice;
        const char* text;  // when the description gives none
    };
    static const DuplexChoice kChoices[] = {{"OneSided", "None", "Off"},
                                            {"TwoSidedLongEdge", "DuplexNoTumble", "Long edge"},
                                            {"TwoSidedShortEdge", "DuplexTumble", "Short edge"}};
    std::string choices, defaultChoice;
    for (std::size_t i = 0; i < feature->options.size(); ++i) {
        const OptionDef& option = feature->options[i];
        for (const DuplexChoice& known : kChoices) {
            if (option.name != Keyword(known.option))
                continue;
            const std::string text = option.displayName.empty() ? known.text : PpdText(option.displayName);
            choices += std::string("*Duplex ") + known.choice + "/" + text + ": \"\"\n";
            if (i == feature->defaultOption || defaultChoice.empty())
                defaultChoice = known.choice;
        }
    }
    if (choices.empty())
        return;
    ppd += "*OpenUI *Duplex/" + PpdText(feature->displayName.empty() ? "Two-sided printing" : feature->displayName) +
           ": PickOne\n*OrderDependency: 20 AnySetup *Duplex\n*DefaultDuplex: " + defaultChoice + "\n" + choices +
           "*CloseUI: *Duplex\n";
}

// Every other choice of the job options the printer offers, under the option's own name: the filter
// hands the chosen value to the same mapping as lp -o NAME=VALUE.
void WriteJobOptions(std::string& ppd, const PrinterDescription& printer)
{
    int order = 30;
    for (const joboptions::OptionListing& listing : joboptions::ListJobOptions(printer)) {
        if (listing.kind != joboptions::OptionKind::kChoice || OfferedElsewhere(listing.name) ||
            !IsChoiceKeyword(listing.name))
            continue;
        std::string choices;
        for (const std::string& value : listing.values)
            if (IsChoiceKeyword(value))
                choices += "*" + listing.name + " " + value + "/" + PpdText(value) + ": \"\"\n";
        if (choices.empty())
            continue;
        const std::string fallback = listing.values.front();
        const std::string defaultValue = IsChoiceKeyword(listing.defaultValue) ? listing.defaultValue : fallback;
        ppd += "*OpenUI *" + listing.name + "/" + PpdText(listing.label) + ": PickOne\n";
        ppd += "*OrderDependency: " + std::to_string(order++) + " AnySetup *" + listing.name + "\n";
        ppd += "*Default" + listing.name + ": " + defaultValue + "\n" + choices + "*CloseUI: *" + listing.name + "\n";
    }
}

bool OffersColor(const PrinterDescription& printer)
{
    const FeatureDef* feature = printer.FindFeature(Keyword("PageOutputColor"));
    return feature && feature->FindOption(Keyword("Color"));
}

} // namespace

std::string WritePpd(const PrinterDescription& printer, const std::string& reference, const std::string& version)
{
    // "xpschain Office A4 Laser"; a name that starts with xpschain already is not led by it twice.
    const bool named = printer.name.rfind("xpschain", 0) == 0;
    const std::string model = PpdText(named ? printer.name : "xpschain " + printer.name);
    const bool color = OffersColor(printer);
    std::string ppd = "*PPD-Adobe: \"4.3\"\n";
    ppd += "*% Made by xpschain-ppd from the printer description " + PpdText(reference) + "\n";
    ppd += "*FormatVersion: \"4.3\"\n*FileVersion: \"" + PpdText(version) + "\"\n";
    ppd += "*LanguageVersion: English\n*LanguageEncoding: ISOLatin1\n";
    ppd += "*PCFileName: \"" + PcFileName(reference) + "\"\n";
    ppd += "*Manufacturer: \"xpschain\"\n*Product: \"(" + PpdText(printer.name) + ")\"\n";
    ppd += "*ModelName: \"" + model + "\"\n*ShortNickName: \"" + model + "\"\n*NickName: \"" + model + "\"\n";
    ppd += "*PSVersion: \"(3010.000) 0\"\n*LanguageLevel: \"3\"\n";
    ppd += std::string("*ColorDevice: ") + (color ? "True" : "False") + "\n";
    ppd += std::string("*DefaultColorSpace: ") + (color ? "RGB" : "Gray") + "\n";
    ppd += "*FileSystem: False\n*Throughput: \"1\"\n*LandscapeOrientation: Plus90\n*TTRasterizer: Type42\n";
    for (const char* type : {"application/vnd.ms-xpsdocument", "application/oxps"})
        ppd += std::string("*cupsFilter2: \"") + type + " " + kDeviceDataType + " 0 " + kCupsFilterName + "\"\n";
    ppd += std::string("*") + kPpdPrinterKeyword + ": \"" + PpdText(reference) + "\"\n";
    std::string defaultPaper;
    const std::vector<Paper> papers = Papers(printer, &defaultPaper);
    if (!papers.empty())
        WritePaperGroup(ppd, papers, defaultPaper);
    WriteCustomPageSize(ppd, printer);
    WriteDuplex(ppd, printer);
    WriteJobOptions(ppd, printer);
    ppd += "*% End of the PPD\n";
    return ppd;
}
