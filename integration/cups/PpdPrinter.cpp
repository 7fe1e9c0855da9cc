/*
 * Builds a CUPS queue's printer description from its PPD through libcups. A copy of the built-in
 * description gets its papers, two-sided choices, input bins and resolutions replaced by what the
 * PPD offers, taking the PPD's defaults. The papers are required; the other features change only
 * when the PPD offers matching choices. MarkedDuplex and PdfJobControl reopen the PPD, mark a
 * job's options on it as CUPS does, and read back the Duplex choice or the job control text. Each
 * opened PPD is held in a PpdFile, whose deleter closes it.
 */
#include "integration/cups/PpdPrinter.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cups/ppd.h>
#include <strings.h>

#include "platform/printticket/PrintTicketProvider.h"

namespace {

using printschema::FeatureDef;
using printschema::Keyword;
using printschema::OptionDef;
using printschema::PrinterDescription;
using printschema::PsName;
using printschema::PsValue;

// ppd_file_t is deprecated in libcups's headers, yet it is how CUPS's own filters read a queue's
// PPD: its page sizes and options are all we need.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

struct PpdCloser {
    void operator()(ppd_file_t* ppd) const { ppdClose(ppd); }
};
using PpdFile = std::unique_ptr<ppd_file_t, PpdCloser>;

// Converts PostScript points (1/72 inch) to rounded microns: 595 points × 25400 / 72 = 209902.8,
// so 209903.
std::int64_t Microns(double points) { return std::llround(points * 25400.0 / 72.0); }

// Keeps letters, digits, '_', '-' and '.', turns any other character into '_', and prefixes "P"
// when the result is empty or does not start with a letter. For example, "Tray 1" becomes "Tray_1"
// and "4x6" becomes "P4x6".
PsName PrivateName(const std::string& local)
{
    std::string name;
    for (const char c : local)
        name += (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.') ? c : '_';
    if (name.empty() || !std::isalpha(static_cast<unsigned char>(name[0])))
        name.insert(0, "P");
    return {kPrivateKeywordNamespace, name};
}

std::optional<std::int64_t> Fixed(const OptionDef& option, const char* property)
{
    for (const auto& scored : option.scored)
        if (scored.name == Keyword(property) && scored.value)
            return scored.value->AsInteger();
    return std::nullopt;
}

FeatureDef* Find(PrinterDescription& printer, const char* feature)
{
    for (FeatureDef& each : printer.features)
        if (each.name == Keyword(feature))
            return &each;
    return nullptr;
}

void Replace(FeatureDef& feature, std::vector<OptionDef> options, std::size_t defaultOption)
{
    feature.options = std::move(options);
    // A default index outside the new options falls back to the first option.
    feature.defaultOption = defaultOption < feature.options.size() ? defaultOption : 0;
}

// The PPD's papers, named as the built-in printer names a paper of the same size (within a
// millimetre) so that media=A4 means the same on every queue; the custom size is not offered.
bool SetPapers(ppd_file_t* ppd, PrinterDescription& printer)
{
    FeatureDef* feature = Find(printer, "PageMediaSize");
    if (!feature)
        return false;
    const ppd_choice_t* marked = ppdFindMarkedChoice(ppd, "PageSize");
    std::vector<OptionDef> papers;
    std::size_t defaultPaper = 0;
    for (int i = 0; i < ppd->num_sizes; ++i) {
        const ppd_size_t& size = ppd->sizes[i];
        const std::int64_t width = Microns(size.width), height = Microns(size.length);
        if (strcasecmp(size.name, "Custom") == 0 || width <= 0 || height <= 0)
            continue;
        OptionDef paper;
        paper.name = PrivateName(size.name);
        // A PPD size takes the name of a built-in paper whose width and height each lie within
        // 1000 microns of it, and the last such paper wins. An option without a size reads as -1,
        // which only a paper under 1000 microns wide could match.
        for (const OptionDef& known : feature->options)
            if (std::llabs(Fixed(known, "MediaSizeWidth").value_or(-1) - width) <= 1000 &&
                std::llabs(Fixed(known, "MediaSizeHeight").value_or(-1) - height) <= 1000)
                paper.name = known.name;
        if (const ppd_option_t* option = ppdFindOption(ppd, "PageSize"))
            if (const ppd_choice_t* choice = ppdFindChoice(const_cast<ppd_option_t*>(option), size.name))
                paper.displayName = choice->text;
        paper.scored = {{Keyword("MediaSizeWidth"), PsValue::Integer(width), {}},
                        {Keyword("MediaSizeHeight"), PsValue::Integer(height), {}}};
        // libcups gives the imageable edges measured from the paper's lower-left corner. The four
        // margins are therefore left itself, length minus top, width minus right, and bottom, each
        // converted to microns.
        paper.margins = printschema::Margins{Microns(size.left), Microns(size.length - size.top),
                                             Microns(size.width - size.right), Microns(size.bottom)};
        bool repeated = false;
        // When two PPD sizes map to one name, only the first is kept, so each option name occurs
        // once.
        for (const OptionDef& earlier : papers)
            repeated = repeated || earlier.name == paper.name;
        if (repeated)
            continue;
        // Taken before push_back, papers.size() is this paper's index; the PPD's default size was
        // marked by ppdMarkDefaults in Open.
        if (marked && strcmp(marked->choice, size.name) == 0)
            defaultPaper = papers.size();
        papers.push_back(std::move(paper));
    }
    if (papers.empty())
        return false;
    Replace(*feature, std::move(papers), defaultPaper);
    // Removing the custom-size width and height parameters leaves the printer with fixed papers
    // only.
    std::erase_if(printer.parameters, [](const printschema::ParameterDef& parameter) {
        return parameter.name == Keyword("PageMediaSizeMediaSizeWidth") || parameter.name == Keyword("PageMediaSizeMediaSizeHeight");
    });
    return true;
}

// Two-sided printing as the PPD's Duplex offers it; one-sided only without one.
void SetDuplex(ppd_file_t* ppd, PrinterDescription& printer)
{
    FeatureDef* feature = Find(printer, "JobDuplexAllDocumentsContiguously");
    if (!feature)
        return;
    static const std::pair<const char*, const char*> kChoices[] = {
        {"OneSided", "None"}, {"TwoSidedLongEdge", "DuplexNoTumble"}, {"TwoSidedShortEdge", "DuplexTumble"}};
    ppd_option_t* duplex = ppdFindOption(ppd, "Duplex");
    const ppd_choice_t* marked = ppdFindMarkedChoice(ppd, "Duplex");
    std::vector<OptionDef> options;
    std::size_t defaultOption = 0;
    // Built-in duplex options stay in their own order, each kept only when the PPD's Duplex offers
    // the matching CUPS choice. With no Duplex in the PPD, only OneSided (choice None) stays. If
    // nothing is kept, the feature is left unchanged.
    for (const OptionDef& option : feature->options)
        for (const auto& [name, choice] : kChoices) {
            if (option.name != Keyword(name) || (duplex ? !ppdFindChoice(duplex, choice) : std::strcmp(choice, "None") != 0))
                continue;
            if (marked && strcmp(marked->choice, choice) == 0)
                defaultOption = options.size();
            options.push_back(option);
        }
    if (!options.empty())
        Replace(*feature, std::move(options), defaultOption);
}

// A PPD option's choices as options of a feature: the built-in option of the same name when there
// is one, else a private one made by make.
template <typename Make>
void SetChoices(ppd_file_t* ppd, PrinterDescription& printer, const char* featureName, const char* ppdOption, Make make)
{
    FeatureDef* feature = Find(printer, featureName);
    ppd_option_t* option = ppdFindOption(ppd, ppdOption);
    if (!feature || !option)
        return;
    std::vector<OptionDef> options;
    std::size_t defaultOption = 0;
    // Each PPD choice becomes the built-in option whose local name matches it ignoring case (the
    // last such option), or else make's option. A choice that make rejects is dropped, and the
    // marked choice becomes the default.
    for (int i = 0; i < option->num_choices; ++i) {
        const ppd_choice_t& choice = option->choices[i];
        std::optional<OptionDef> made;
        for (const OptionDef& known : feature->options)
            if (strcasecmp(known.name.local.c_str(), choice.choice) == 0)
                made = known;
        if (!made)
            made = make(choice);
        if (!made)
            continue;
        if (choice.marked)
            defaultOption = options.size();
        options.push_back(std::move(*made));
    }
    if (!options.empty())
        Replace(*feature, std::move(options), defaultOption);
}

std::optional<OptionDef> InputBin(const ppd_choice_t& choice)
{
    OptionDef bin;
    bin.name = PrivateName(choice.choice);
    bin.displayName = choice.text;
    return bin;
}

std::optional<OptionDef> Resolution(const ppd_choice_t& choice)
{
    int x = 0, y = 0;
    char unit[8] = {};
    // "600x1200dpi" reads 600 and 1200. "600dpi" stops at the 'x' after one value, so the second
    // scan reads 600 and "dpi", and y copies x, giving "Resolution600x600". A bare number or a
    // non-positive value yields no option.
    const int read = std::sscanf(choice.choice, "%dx%d%7s", &x, &y, unit);
    if (read < 2 && std::sscanf(choice.choice, "%d%7s", &x, unit) == 2)
        y = x;
    if (x <= 0 || y <= 0)
        return std::nullopt;
    OptionDef resolution;
    resolution.name = PrivateName("Resolution" + std::to_string(x) + "x" + std::to_string(y));
    resolution.displayName = choice.text;
    resolution.scored = {{Keyword("ResolutionX"), PsValue::Integer(x), {}}, {Keyword("ResolutionY"), PsValue::Integer(y), {}}};
    return resolution;
}

// A PPD string with its <hex> bytes decoded.
std::string Decoded(const char* text)
{
    std::string out;
    for (const char* c = text; *c; ++c) {
        if (*c != '<') {
            out += *c;
            continue;
        }
        const char* close = std::strchr(c, '>');
        if (!close)
            break;
        // Hex digits are read in pairs up to the '>', so "<41>B" gives "AB". An odd last digit is
        // skipped, and a '<' with no '>' drops the rest of the string.
        for (const char* h = c + 1; h + 1 < close; h += 2)
            out += static_cast<char>(std::stoi(std::string(h, 2), nullptr, 16));
        c = close;
    }
    return out;
}

PpdFile Open(const std::string& ppdPath, std::string* error)
{
    PpdFile ppd(ppdOpenFile(ppdPath.c_str()));
    if (!ppd) {
        int line = 0;
        const ppd_status_t status = ppdLastError(&line);
        *error = "the queue's PPD " + ppdPath + " cannot be read: " + ppdErrorString(status) +
                 (line > 0 ? " (line " + std::to_string(line) + ")" : std::string());
        return nullptr;
    }
    // Marks the PPD's default choices, which SetPapers, SetDuplex and SetChoices then read as the
    // description's defaults.
    ppdMarkDefaults(ppd.get());
    return ppd;
}

} // namespace

std::shared_ptr<const PrinterDescription> PrinterFromPpd(const std::string& ppdPath, const std::string& name,
                                                         std::string* error)
{
    const PpdFile ppd = Open(ppdPath, error);
    if (!ppd)
        return nullptr;
    const auto builtIn = printschema::ReadPrinterDescription(printschema::kBuiltInPrinterDescription, error);
    if (!builtIn)
        return nullptr;
    // Works on a copy, so the built-in description read here stays unchanged.
    auto printer = std::make_shared<PrinterDescription>(*builtIn);
    printer->name = name;
    if (!SetPapers(ppd.get(), *printer)) {
        *error = "the queue's PPD " + ppdPath + " names no paper (no PageSize with a PaperDimension)";
        return nullptr;
    }
    SetDuplex(ppd.get(), *printer);
    SetChoices(ppd.get(), *printer, "PageInputBin", "InputSlot", InputBin);
    SetChoices(ppd.get(), *printer, "PageResolution", "Resolution", Resolution);
    return printer;
}

namespace {

// The PPD with CUPS's options marked on it, as every filter of the job marks them; null when it
// cannot be read.
PpdFile Marked(const std::string& ppdPath, const std::vector<std::pair<std::string, std::string>>& options)
{
    std::string ignored;
    PpdFile ppd = Open(ppdPath, &ignored);
    if (!ppd)
        return ppd;
    cups_option_t* marked = nullptr;
    int count = 0;
    for (const auto& [name, value] : options)
        count = cupsAddOption(name.c_str(), value.c_str(), count, &marked);
    cupsMarkOptions(ppd.get(), count, marked);
    cupsFreeOptions(count, marked);
    return ppd;
}

} // namespace

std::string MarkedDuplex(const std::string& ppdPath, const std::vector<std::pair<std::string, std::string>>& options)
{
    const PpdFile ppd = Marked(ppdPath, options);
    const ppd_choice_t* duplex = ppd ? ppdFindMarkedChoice(ppd.get(), "Duplex") : nullptr;
    return duplex ? duplex->choice : std::string();
}

bool PdfJobControl(const std::string& ppdPath, const std::vector<std::pair<std::string, std::string>>& options,
                   std::string* begin, std::string* end)
{
    const PpdFile ppd = Marked(ppdPath, options);
    const ppd_attr_t* jclBegin = ppd ? ppdFindAttr(ppd.get(), "JCLBegin", nullptr) : nullptr;
    const ppd_attr_t* toPdf = ppd ? ppdFindAttr(ppd.get(), "JCLToPDFInterpreter", nullptr) : nullptr;
    const ppd_attr_t* jclEnd = ppd ? ppdFindAttr(ppd.get(), "JCLEnd", nullptr) : nullptr;
    // All three attributes are needed; when any is missing, begin and end are left untouched.
    if (!jclBegin || !toPdf || !jclEnd)
        return false;
    *begin = Decoded(jclBegin->value);
    // Returns the code of every marked option ordered in the JCL section as one allocated string,
    // or null when there is none; it is freed after being appended.
    if (char* marked = ppdEmitString(ppd.get(), PPD_ORDER_JCL, 0)) {
        *begin += marked;
        std::free(marked);
    }
    *begin += Decoded(toPdf->value);
    *end = Decoded(jclEnd->value);
    return true;
}

#pragma GCC diagnostic pop
