// Job options by name: each accepted option read back from the validated ticket by the readers
// the filters use, each refused option with its message, and the listing of a printer's options.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <type_traits>
#include <map>
#include <sstream>

#include "framework/XPathBuilder.h"
#include "host/options/JobOptions.h"
#include "host/options/TicketOverlay.h"
#include "host/runner/JobOutputSettings.h"
#include "host/runner/TicketTextMerge.h"
#include "tests/ticket/TicketFixtures.h"
#include "tickets/BindingSettings.h"
#include "tickets/DuplexSettings.h"
#include "tickets/InputBinSettings.h"
#include "tickets/MirrorSettings.h"
#include "tickets/NUpSettings.h"
#include "tickets/PageMediaSizeRecord.h"
#include "tickets/PageScalingRecord.h"
#include "tickets/PosterSettings.h"

namespace {

using joboptions::JobOption;

// Reads the whole file as bytes; a file that cannot be opened gives an empty string, which then
// reaches the description reader as its input.
std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Loads one example printer description from the source tree; a failure is recorded with the
// reader's error, and the result is returned as it is.
std::shared_ptr<const printschema::PrinterDescription> Printer(const std::string& file)
{
    std::string error;
    auto printer = printschema::ReadPrinterDescription(
        ReadFile(std::string(XPSCHAIN_SOURCE_DIR) + "/examples/printers/" + file), &error);
    EXPECT_TRUE(printer) << error;
    return printer;
}

// Parses each text as one option, in the given order; a text that fails records its error, and the
// option object is still added as the parser left it, so the row runs on.
std::vector<JobOption> Options(std::initializer_list<std::string> texts)
{
    std::vector<JobOption> options;
    for (const std::string& text : texts) {
        JobOption option;
        std::string error;
        EXPECT_TRUE(joboptions::ParseJobOption(text, &option, &error)) << error;
        options.push_back(option);
    }
    return options;
}

// The options' ticket as a job without a ticket of its own gets it, merged over the built-in
// printer's default ticket and validated by its provider.
std::string ValidatedTicket(const std::vector<JobOption>& options)
{
    // given is the ticket the options make against default.xml; ApplyOptionsTicket lays it over
    // the built-in printer's default ticket with an empty job ticket, and the delta it yields is
    // what MergeTicketText merges and validates.
    std::string given, delta, error, defaults;
    EXPECT_TRUE(joboptions::JobOptionsToTicket(options, *Printer("default.xml"), &given, &error)) << error;
    EXPECT_EQ(S_OK, PTGetDefaultPrintTicket(kDefaultPrinterName, &defaults));
    EXPECT_EQ(S_OK, joboptions::ApplyOptionsTicket("", given, defaults, &delta, &error)) << error;
    // The provider is opened for version 1 and closed right after the merge, before the merged
    // stream is read.
    HPTPROVIDER provider = nullptr;
    EXPECT_EQ(S_OK, PTOpenProvider(kDefaultPrinterName, 1, &provider));
    ComPtr<IStream> merged;
    std::string reason;
    EXPECT_EQ(S_OK, MergeTicketText(provider, defaults, delta, &merged, &reason)) << reason << "\n" << delta;
    PTCloseProvider(provider);
    std::string text;
    char buffer[4096];
    ULONG read = 0;
    // Reads the merged ticket in 4096-byte pieces until a read returns nothing or fails; when no
    // stream came back, the text stays empty.
    while (merged && SUCCEEDED(merged->Read(buffer, sizeof buffer, &read)) && read > 0)
        text.append(buffer, read);
    return text;
}

class JobOptionsTest : public TicketTest {};

// What a filter's reader makes of the ticket, as text, for one accepted option row.
using Reading = std::function<std::string(const CTicketDocument&)>;

// Builds a Reading for one record type: a value-initialised record is filled by the filter's
// reader, a failed read fails the test, and show turns the fields into text. reader and show are
// captured by copy, so the row can keep the lambda after this call returns.
template <class Record, class Reader, class Show>
Reading Read(Reader reader, Show show)
{
    return [reader, show](const CTicketDocument& document) {
        Record record{};
        EXPECT_TRUE(SUCCEEDED(reader(document, &record)));
        return show(record);
    };
}

// The option chosen for a feature, or "absent" when GetOptionName returns anything but S_OK;
// whether the option is private is not checked.
std::string Option(const CTicketDocument& document, std::string_view prefix, std::string_view feature)
{
    std::string name;
    bool isPrivate = false;
    return document.GetOptionName(prefix, feature, &name, &isPrivate) == S_OK ? name : "absent";
}

// The same as Option, for an option chosen for a sub-feature inside a feature.
std::string SubOption(const CTicketDocument& document, std::string_view prefix, std::string_view feature,
                      std::string_view subPrefix, std::string_view subFeature)
{
    std::string name;
    bool isPrivate = false;
    return document.GetSubFeatureOptionName(prefix, feature, subPrefix, subFeature, &name, &isPrivate) == S_OK ? name : "absent";
}

// A member of a private property path, read the way the preparation filter reads its containers.
std::string Member(const CTicketDocument& document, std::initializer_list<std::string_view> path)
{
    // Builds an XPath of nested private properties under the psf prefix, one level for each name
    // in path.
    CXPathBuilder builder(document.psfPrefix);
    for (std::string_view name : path)
        builder.AddProperty(document.privatePrefix, name);
    // Starts as "absent"; GetValueText's result is not checked, so this word shows wherever the
    // call leaves the text untouched.
    std::string text = "absent";
    document.GetValueText(builder.GetPath(), &text);
    return text;
}

// bool arguments also go through this overload, so false and true read "0" and "1".
std::string Word(int value) { return std::to_string(value); }
// An enumeration by its code.
template <class Code>
    requires std::is_enum_v<Code>
std::string Word(Code code)
{
    // An enumeration shows as its integer code, which is how the expected strings below give it.
    return Word(static_cast<int>(code));
}

// Each row becomes a validated ticket and is read back with the same reader a filter uses, so a
// row fails if its option lands in the ticket in a form that reader does not take.
TEST_F(JobOptionsTest, EachOptionSetsTheTicketFeaturesItsFilterReads)
{
    // Points at a file that exists in the source tree, so watermark-file passes its check that the
    // file can be read.
    const std::string watermarkFile = std::string(XPSCHAIN_SOURCE_DIR) + "/examples/printers/default.xml";
    struct Row {
        std::vector<JobOption> options;
        Reading reading;
        std::string expected;
    };
    const Row rows[] = {
        // N-up record: featureState, pages, direction, border
        {Options({"number-up=4"}), Read<NUpSettings>(ReadNUpSettings, [](const NUpSettings& s) {
             // number-up=4 on its own reads back as direction 0 and border 1.
             return Word(s.featureState) + " " + Word(s.pagesPerSheet) + " " + Word(s.direction) + " " + Word(s.borderLine); }),
         "0 4 0 1"},
        {Options({"number-up=9", "number-up-layout=tbrl", "page-border=none"}),
         Read<NUpSettings>(ReadNUpSettings, [](const NUpSettings& s) {
             // tbrl reads back as direction 3, and page-border=none as border 0.
             return Word(s.pagesPerSheet) + " " + Word(s.direction) + " " + Word(s.borderLine); }),
         "9 3 0"},
        {Options({"number-up=2", "number-up-layout=rltb"}), Read<NUpSettings>(ReadNUpSettings, [](const NUpSettings& s) {
             // rltb is direction 2.
             return Word(s.pagesPerSheet) + " " + Word(s.direction); }), "2 2"},
        // duplex record: featureState, kind, mode
        {Options({"sides=two-sided-long-edge"}), Read<DuplexSettings>(ReadDuplexSettings, [](const DuplexSettings& s) {
             // Long edge reads as kind 3 and short edge as kind 2; manual-duplex=on moves mode
             // from 1 to 2.
             return Word(s.featureState) + " " + Word(s.kind) + " " + Word(s.mode); }), "0 3 1"},
        {Options({"sides=two-sided-short-edge", "manual-duplex=on"}), Read<DuplexSettings>(ReadDuplexSettings, [](const DuplexSettings& s) {
             return Word(s.kind) + " " + Word(s.mode); }), "2 2"},
        {Options({"sides=two-sided-long-edge", "manual-duplex=on"}), [](const CTicketDocument& document) {
             // manual-duplex also sets the DuplexMode scored property of the
             // JobDuplexAllDocumentsContiguously feature, which is read here directly by XPath;
             // method starts empty, so a missing value gives an empty string.
             std::string method;
             CXPathBuilder path(document.psfPrefix);
             path.AddFeature(document.pskPrefix, "JobDuplexAllDocumentsContiguously");
             path.AddScoredProperty(document.pskPrefix, "DuplexMode");
             document.GetValueText(path.GetPath(), &method);
             return method; }, "Manual"},
        {Options({"sides=one-sided"}), Read<DuplexSettings>(ReadDuplexSettings, [](const DuplexSettings& s) {
             // one-sided is kind 0.
             return Word(s.kind); }), "0"},
        // paper and orientation
        {Options({"media=A5", "orientation-requested=4"}), Read<PageMediaSizeRecord>(ReadPageMediaSize, [](const PageMediaSizeRecord& r) {
             // Sizes are in micrometres: A5 is 148 mm by 210 mm, so 148000x210000;
             // orientation-requested=4 reads as orientation 0, the same code that landscape=true
             // gives below.
             return r.mediaName + " " + Word(r.width) + "x" + Word(r.height) + " " + Word(r.orientation); }), "ISOA5 148000x210000 0"},
        {Options({"media=na_letter_8.5x11in", "orientation-requested=reverse-portrait"}),
         Read<PageMediaSizeRecord>(ReadPageMediaSize, [](const PageMediaSizeRecord& r) {
             // The IPP name na_letter_8.5x11in maps to NorthAmericaLetter, and reverse-portrait is
             // orientation 3.
             return r.mediaName + " " + Word(r.orientation); }), "NorthAmericaLetter 3"},
        {Options({"media=isoa3"}), Read<PageMediaSizeRecord>(ReadPageMediaSize, [](const PageMediaSizeRecord& r) {
             // The lower-case keyword isoa3 is accepted as well.
             return r.mediaName; }), "ISOA3"},
        {Options({"media=Custom.100x150mm"}), Read<PageMediaSizeRecord>(ReadPageMediaSize, [](const PageMediaSizeRecord& r) {
             // Custom.WxHmm becomes CustomMediaSize: 100 mm by 150 mm gives 100000x150000.
             return r.mediaName + " " + Word(r.width) + "x" + Word(r.height); }), "CustomMediaSize 100000x150000"},
        {Options({"media=custom.4x6.5IN"}), Read<PageMediaSizeRecord>(ReadPageMediaSize, [](const PageMediaSizeRecord& r) {
             // Both prefix and unit match in any case, and fractions are kept: 4 in by 6.5 in is 4
             // x 25400 = 101600 by 6.5 x 25400 = 165100.
             return r.mediaName + " " + Word(r.width) + "x" + Word(r.height); }), "CustomMediaSize 101600x165100"},
        {Options({"media=Custom.288x432"}), Read<PageMediaSizeRecord>(ReadPageMediaSize, [](const PageMediaSizeRecord& r) {
             // Without a unit the sizes are points: 288 pt is 4 in, giving 101600, and 432 pt is 6
             // in, giving 152400.
             return Word(r.width) + "x" + Word(r.height); }), "101600x152400"},
        {Options({"landscape=true"}), Read<PageMediaSizeRecord>(ReadPageMediaSize, [](const PageMediaSizeRecord& r) {
             // landscape=true gives orientation 0, and landscape=off gives 1.
             return Word(r.orientation); }), "0"},
        {Options({"landscape=off"}), Read<PageMediaSizeRecord>(ReadPageMediaSize, [](const PageMediaSizeRecord& r) {
             return Word(r.orientation); }), "1"},
        // scaling
        {Options({"print-scaling=fit"}), Read<PageScalingRecord>(ReadPageScaling, [](const PageScalingRecord& r) {
             // print-scaling=fit and fit-to-page=yes both give mode 5; print-scaling=none gives 0.
             return Word(static_cast<int>(r.mode)); }), "5"},
        {Options({"fit-to-page=yes"}), Read<PageScalingRecord>(ReadPageScaling, [](const PageScalingRecord& r) {
             return Word(static_cast<int>(r.mode)); }), "5"},
        {Options({"print-scaling=none"}), Read<PageScalingRecord>(ReadPageScaling, [](const PageScalingRecord& r) {
             return Word(static_cast<int>(r.mode)); }), "0"},
        // mirror record: mirror, reverse
        {Options({"mirror=true"}), Read<MirrorSettings>(ReadMirrorSettings, [](const MirrorSettings& s) {
             return Word(s.mirror) + " " + Word(s.reverse); }), "0 0"},
        // binding record: state, kind, gutter, gutterControl, bookletMethod, sheetsPerSet
        {Options({"booklet=on"}), Read<BindingSettings>(ReadBindingSettings, [](const BindingSettings& s) {
             // booklet=on sets binding kind 4.
             return Word(s.featureState) + " " + Word(s.kind); }), "0 4"},
        // a booklet prints on both sides, short edge, or the layout filter binds it at the left
        {Options({"booklet=on"}), Read<DuplexSettings>(ReadDuplexSettings, [](const DuplexSettings& s) {
             return Word(s.featureState) + " " + Word(s.kind); }), "0 1"},
        {Options({"booklet=reverse", "booklet-sheets-per-set=4"}), Read<BindingSettings>(ReadBindingSettings, [](const BindingSettings& s) {
             // booklet=reverse is kind 5 with booklet method 1, and sheetsPerSet follows
             // booklet-sheets-per-set.
             return Word(s.kind) + " " + Word(s.bookletMethod) + " " + Word(s.sheetsPerSet); }), "5 1 4"},
        {Options({"binding=top", "gutter=10mm"}), Read<BindingSettings>(ReadBindingSettings, [](const BindingSettings& s) {
             // Gutters are in micrometres: 10mm is 10000, read here with gutterControl 1;
             // binding=top is kind 3.
             return Word(s.kind) + " " + Word(s.gutter) + " " + Word(s.gutterControl); }), "3 10000 1"},
        {Options({"binding=right", "gutter=0.5in"}), Read<BindingSettings>(ReadBindingSettings, [](const BindingSettings& s) {
             // 0.5 in is 12700 micrometres, and binding=right is kind 2.
             return Word(s.kind) + " " + Word(s.gutter); }), "2 12700"},
        {Options({"booklet=off"}), Read<BindingSettings>(ReadBindingSettings, [](const BindingSettings& s) {
             // booklet=off reads back as kind 1.
             return Word(s.kind); }), "1"},
        // poster
        {Options({"poster=9"}), Read<PosterSettings>(ReadPosterSettings, [](const PosterSettings& s) {
             // poster=9 gives nine sheets per page, and poster=off gives zero.
             return Word(s.sheetsPerPage); }), "9"},
        {Options({"poster=off"}), Read<PosterSettings>(ReadPosterSettings, [](const PosterSettings& s) {
             return Word(s.sheetsPerPage); }), "0"},
        // input bins: bin[0]
        {Options({"media-source=tray-2"}), Read<InputBinSettings>(ReadInputBinSettings, [](const InputBinSettings& s) {
             // Tray names map to bin codes: tray-2 is 3 and manual is 10, while the PPD keyword
             // InputSlot=MPTray gives 11.
             return Word(s.bin[0]); }), "3"},
        {Options({"InputSlot=MPTray"}), Read<InputBinSettings>(ReadInputBinSettings, [](const InputBinSettings& s) {
             return Word(s.bin[0]); }), "11"},
        {Options({"media-source=manual"}), Read<InputBinSettings>(ReadInputBinSettings, [](const InputBinSettings& s) {
             return Word(s.bin[0]); }), "10"},
        // resolution
        {Options({"printer-resolution=1200dpi"}), [](const CTicketDocument& d) { return Option(d, d.pskPrefix, "PageResolution"); },
         "Resolution1200x1200"},
        {Options({"printer-resolution=600x1200dpi"}), [](const CTicketDocument& d) { return Option(d, d.pskPrefix, "PageResolution"); },
         "Resolution600x1200"},
        // watermark: mode, then the members of its settings
        {Options({"watermark=DRAFT", "watermark-angle=-30", "watermark-size=96", "watermark-color=#FF0000"}),
         [](const CTicketDocument& d) {
             // An angle of -30 is stored as 330, the colour #FF0000 as the integer 16711680
             // (0xFF0000), and watermark-size as the text's font size; BmpLightness reads 0 for
             // this text watermark.
             return Option(d, d.pskPrefix, "PageWatermark") + " " + Member(d, {"WatermarkSettings", "Type"}) + " " +
                    Member(d, {"WatermarkSettings", "Text"}) + " " + Member(d, {"WatermarkSettings", "Angle"}) + " " +
                    Member(d, {"WatermarkSettings", "FontSize"}) + " " + Member(d, {"WatermarkSettings", "FontColor"}) + " " +
                    Member(d, {"WatermarkSettings", "BmpLightness"}); },
         "On Text DRAFT 330 96 16711680 0"},
        {Options({"watermark-file=" + watermarkFile, "watermark-size=50%"}) , [](const CTicketDocument& d) {
             // A file makes a Bitmap watermark, and a size given in percent becomes its Scaling,
             // here 50.
             return Member(d, {"WatermarkSettings", "Type"}) + " " + Member(d, {"WatermarkSettings", "Scaling"}); },
         "Bitmap 50"},
        {Options({"watermark="}), [](const CTicketDocument& d) { return Option(d, d.pskPrefix, "PageWatermark"); }, "Off"},
        // header and footer: mode, date, time, id, position, custom text
        {Options({"header=date,time,user"}), [](const CTicketDocument& d) {
             // Reads one sub-feature of the private PageHeaderFooter feature.
             const auto sub = [&](std::string_view name) {
                 return SubOption(d, d.privatePrefix, "PageHeaderFooter", d.privatePrefix, name); };
             // header=date,time,user turns the line on at the top, with date Type4, time Type1 and
             // the user's name.
             return Option(d, d.privatePrefix, "PageHeaderFooter") + " " + sub("DateFormat") + " " + sub("TimeFormat") + " " +
                    sub("IDPrint") + " " + sub("PositionY"); },
         "On Type4 Type1 UserName Top"},
        {Options({"footer=Confidential"}), [](const CTicketDocument& d) {
             const auto sub = [&](std::string_view name) {
                 return SubOption(d, d.privatePrefix, "PageHeaderFooter", d.privatePrefix, name); };
             // A word that names no field becomes the line's own text: IDPrint becomes Custom, the
             // text goes to IDPrintCustomName, no date is printed, and footer puts the line at the
             // bottom.
             return sub("DateFormat") + " " + sub("IDPrint") + " " + sub("PositionY") + " " + Member(d, {"IDPrintCustomName"}) +
                    " " + Member(d, {"FontSettings", "FontSize"}); },
         "None Custom Bottom Confidential 11"},
        {Options({"footer=none"}), [](const CTicketDocument& d) { return Option(d, d.privatePrefix, "PageHeaderFooter"); }, "Off"},
    };
    // given joins the row's options only so that a failure can name the row.
    for (const Row& row : rows) {
        std::string given;
        for (const JobOption& option : row.options)
            given += option.name + "=" + option.value + " ";
        // Each row gets its own validated ticket, made from its options alone.
        const std::string ticket = ValidatedTicket(row.options);
        auto dom = LoadDom(ticket);
        CTicketDocument document("PrintTicket", kPrivateKeywordNamespace, dom.Get());
        EXPECT_EQ(row.reading(document), row.expected) << given;
    }
}

// Reads the options back with ReadJobOutputSettings. Without options the result is all pages (code
// 0), no reversal, one copy and collated; page-set odd is 1 and even is 2, and copies=9999 with
// uncollated copies is still accepted at the top of the range.
TEST_F(JobOptionsTest, TheOutputOptionsReachTheTicketAsTheChainReadsThem)
{
    struct Row {
        std::vector<JobOption> options;
        std::string expected;  // ranges, page set, reverse, copies, collate
    };
    const Row rows[] = {
        {Options({}), "- 0 0 1 1"},
        {Options({"page-ranges=1,3-5,16"}), "1,3-5,16 0 0 1 1"},
        {Options({"page-set=odd", "outputorder=reverse"}), "- 1 1 1 1"},
        {Options({"page-set=even", "outputorder=normal"}), "- 2 0 1 1"},
        {Options({"copies=3", "collate=false"}), "- 0 0 3 0"},
        {Options({"copies=9999", "multiple-document-handling=separate-documents-uncollated-copies"}), "- 0 0 9999 0"},
        {Options({"copies=2", "collate=yes"}), "- 0 0 2 1"},
    };
    for (const Row& row : rows) {
        JobOutputSettings settings;
        std::string error;
        // ASSERT ends the test at the first row whose ticket cannot be read, because settings
        // would then hold nothing worth comparing.
        ASSERT_TRUE(ReadJobOutputSettings(ValidatedTicket(row.options), &settings, &error)) << error;
        const OutputRequest& r = settings.request;
        // A failure names the row by its first option's name, or by "none" for the empty row.
        EXPECT_EQ((settings.ranges.empty() ? "-" : settings.ranges) + " " + Word(static_cast<int>(r.pageSet)) + " " +
                      Word(r.reverse) + " " + std::to_string(r.copies) + " " + Word(r.collate),
                  row.expected)
            << (row.options.empty() ? "none" : row.options.front().name);
    }
}

// Each refused row must give exactly its message and leave the ticket output as it was; the two
// printers differ, with office-a4-laser.xml lacking print-scaling and header and taking copies
// only up to 99.
TEST_F(JobOptionsTest, RefusedOptionsNameThemselvesAndWhatIsOffered)
{
    struct Row {
        std::vector<JobOption> options;
        const char* printer;
        std::string message;
    };
    // Literals written in two pieces, such as "ab\x01" "cd", keep each hex escape to one byte;
    // written together, \x01cd would be read as a single escape. A control character, a newline
    // and byte sequences that are not valid UTF-8 all get the same message.
    const Row rows[] = {
        {Options({"nup=4"}), "default.xml", "unknown option 'nup' ('xpschain options' lists the options of a printer)"},
        {Options({"number-up=3"}), "default.xml",
         "number-up=3 is not offered: the printer 'xpschain Default Printer' offers number-up 1, 2, 4, 6, 8, 9, 16, 25"},
        {Options({"number-up=9"}), "office-a4-laser.xml",
         "number-up=9 is not offered: the printer 'Office A4 Laser' offers number-up 1, 2, 4, 6, 8"},
        {Options({"number-up-layout=btlr"}), "default.xml",
         "number-up-layout=btlr is not offered: the printer 'xpschain Default Printer' offers number-up-layout lrtb, tblr, rltb, tbrl"},
        {Options({"page-border=double"}), "default.xml",
         "page-border=double is not offered: the printer 'xpschain Default Printer' offers page-border none, single"},
        {Options({"media=A3"}), "office-a4-laser.xml",
         "media=A3 is not offered: the printer 'Office A4 Laser' offers media A4, A5, Letter, EnvDL"},
        {Options({"print-scaling=fit"}), "office-a4-laser.xml", "print-scaling=fit: the printer 'Office A4 Laser' does not offer print-scaling"},
        {Options({"header=date"}), "office-a4-laser.xml", "header=date: the printer 'Office A4 Laser' does not offer header"},
        {Options({"gutter=10"}), "default.xml", "gutter=10 cannot be taken: give a length with its unit: 10mm, 0.5in"},
        {Options({"gutter=300mm"}), "default.xml", "gutter=300mm cannot be taken: the printer takes 0mm to 203.2mm"},
        {Options({"booklet-sheets-per-set=16"}), "default.xml",
         "booklet-sheets-per-set=16 cannot be taken: the printer takes a whole number from 1 to 15"},
        {Options({"watermark-color=mauve"}), "default.xml",
         "watermark-color=mauve cannot be taken: give #RRGGBB or one of black, white, grey, silver, red, green, blue, yellow, orange"},
        {Options({"watermark-file=/nonexistent/mark.png"}), "default.xml",
         "watermark-file=/nonexistent/mark.png cannot be taken: cannot read the file '/nonexistent/mark.png'"},
        {Options({"header=user,Secret"}), "default.xml",
         "header=user,Secret cannot be taken: the line holds the user's name or a text of your own, not both"},
        {Options({"header=date", "footer=user"}), "default.xml",
         "header=date and footer=user: a job prints one line, at the top or at the bottom"},
        // Texts printed on the page are UTF-8 characters of one line, checked before the job.
        {Options({"watermark=ab\x01" "cd"}), "default.xml",
         "watermark=ab\x01" "cd cannot be taken: a text of UTF-8 characters without control characters"},
        {Options({"watermark=ab\xFF" "cd"}), "default.xml",
         "watermark=ab\xFF" "cd cannot be taken: a text of UTF-8 characters without control characters"},
        {Options({"header=date,ab\ncd"}), "default.xml",
         "header=date,ab\ncd cannot be taken: a text of UTF-8 characters without control characters"},
        {Options({"footer=\xC0\xAF"}), "default.xml",
         "footer=\xC0\xAF cannot be taken: a text of UTF-8 characters without control characters"},
        {Options({"booklet=on", "binding=left"}), "default.xml", "booklet=on and binding=left ask for two bindings: give one of them"},
        {Options({"booklet=on", "sides=one-sided"}), "default.xml",
         "booklet=on prints both sides of each sheet, turned on the short edge: sides=one-sided does not go with it"},
        {Options({"manual-duplex=on"}), "default.xml", "manual-duplex=on needs sides=two-sided-long-edge or sides=two-sided-short-edge"},
        {Options({"print-scaling=fill"}), "default.xml",
         "print-scaling=fill is not offered: the printer 'xpschain Default Printer' offers print-scaling none, fit"},
        {Options({"page-ranges=3-1"}), "default.xml",
         "page-ranges=3-1 cannot be taken: give page numbers from 1 and ranges, separated by commas, without spaces: 1,3-5,16 "
         "(10- to the end)"},
        {Options({"page-ranges=1,,2"}), "default.xml",
         "page-ranges=1,,2 cannot be taken: give page numbers from 1 and ranges, separated by commas, without spaces: 1,3-5,16 "
         "(10- to the end)"},
        {Options({"page-set=both"}), "default.xml",
         "page-set=both is not offered: the printer 'xpschain Default Printer' offers page-set all, odd, even"},
        {Options({"copies=0"}), "default.xml", "copies=0 cannot be taken: the printer takes a whole number from 1 to 9999"},
        {Options({"copies=10000"}), "default.xml", "copies=10000 cannot be taken: the printer takes a whole number from 1 to 9999"},
        {Options({"copies=100"}), "office-a4-laser.xml", "copies=100 cannot be taken: the printer takes a whole number from 1 to 99"},
        {Options({"outputorder=backwards"}), "default.xml",
         "outputorder=backwards is not offered: the printer 'xpschain Default Printer' offers outputorder normal, reverse"},
        {Options({"media=Custom.500x500mm"}), "default.xml",
         "media=Custom.500x500mm cannot be taken: 500mm by 500mm is outside the printer's custom sizes, 76.2mm to 297mm wide, "
         "127mm to 431.8mm high"},
        {Options({"media=Custom.100mm"}), "default.xml",
         "media=Custom.100mm cannot be taken: give the width and height with one unit: Custom.100x150mm, Custom.4x6in, "
         "Custom.288x432 (points)"},
        {Options({"media=Custom.90x150mm"}), "office-a4-laser.xml",
         "media=Custom.90x150mm cannot be taken: 90mm by 150mm is outside the printer's custom sizes, 98mm to 216mm wide, "
         "148mm to 356mm high"},
        {Options({"printer-resolution=2400dpi"}), "office-a4-laser.xml",
         "printer-resolution=2400dpi is not offered: the printer 'Office A4 Laser' offers printer-resolution 600dpi, 1200dpi, 300dpi"},
    };
    for (const Row& row : rows) {
        // ticket starts as "untouched", so the check after the call shows that a refusal writes
        // nothing to it.
        std::string ticket = "untouched", error;
        EXPECT_FALSE(joboptions::JobOptionsToTicket(row.options, *Printer(row.printer), &ticket, &error)) << row.message;
        EXPECT_EQ(error, row.message);
        EXPECT_EQ(ticket, "untouched");
    }
}

TEST_F(JobOptionsTest, TheLastValueOfAnOptionGivenTwiceCounts)
{
    // The later number-up=4 replaces number-up=2, so both calls give the same ticket text.
    std::string first, second, error;
    ASSERT_TRUE(joboptions::JobOptionsToTicket(Options({"number-up=2", "number-up=4"}), *Printer("default.xml"), &first, &error));
    ASSERT_TRUE(joboptions::JobOptionsToTicket(Options({"number-up=4"}), *Printer("default.xml"), &second, &error));
    EXPECT_EQ(first, second);
    // The order of different options does not change the ticket.
    ASSERT_TRUE(joboptions::JobOptionsToTicket(Options({"sides=one-sided", "number-up=4"}), *Printer("default.xml"), &first, &error));
    ASSERT_TRUE(joboptions::JobOptionsToTicket(Options({"number-up=4", "sides=one-sided"}), *Printer("default.xml"), &second, &error));
    EXPECT_EQ(first, second);
}

TEST_F(JobOptionsTest, ANameAloneIsABooleanSet)
{
    // ParseJobOption splits at the first '=' only, so watermark=a=b keeps "a=b" as its value; a
    // name on its own gets the value "true".
    JobOption option;
    std::string error;
    EXPECT_TRUE(joboptions::ParseJobOption("mirror", &option, &error)) << error;
    EXPECT_EQ(option.name, "mirror");
    EXPECT_EQ(option.value, "true");
    // A text without a name is refused with this message, and an empty text is refused too, though
    // its message is not checked.
    EXPECT_FALSE(joboptions::ParseJobOption("=4", &option, &error));
    EXPECT_EQ(error, "an option is NAME=VALUE or NAME, not '=4'");
    EXPECT_FALSE(joboptions::ParseJobOption("", &option, &error));
    EXPECT_TRUE(joboptions::ParseJobOption("watermark=a=b", &option, &error));
    EXPECT_EQ(option.value, "a=b");
}

// CUPS's spellings: every boolean takes yes/no, on/off, true/false; the PPD's keywords stand for
// the options CUPS makes of them.
TEST_F(JobOptionsTest, CupsSpellingsGiveTheTicketOfTheOptionTheyStandFor)
{
    // Each pair must produce the very same ticket text: a CUPS spelling or PPD keyword on the
    // left, the option it stands for on the right. Booleans match in any case (TRUE), and the
    // numbers 4 and 6 stand for landscape and reverse-portrait.
    const std::pair<std::vector<JobOption>, std::vector<JobOption>> rows[] = {
        {Options({"booklet=yes"}), Options({"booklet=on"})},
        {Options({"booklet=TRUE"}), Options({"booklet=on"})},
        {Options({"booklet=no"}), Options({"booklet=off"})},
        {Options({"booklet=false"}), Options({"booklet=off"})},
        {Options({"mirror"}), Options({"mirror=true"})},
        {Options({"mirror=on"}), Options({"mirror=yes"})},
        {Options({"fit-to-page=yes"}), Options({"fit-to-page=true"})},
        {Options({"fit-to-page=off"}), Options({"fit-to-page=false"})},
        {Options({"sides=two-sided-long-edge", "manual-duplex=true"}), Options({"sides=two-sided-long-edge", "manual-duplex=on"})},
        {Options({"PageSize=A5"}), Options({"media=A5"})},
        {Options({"PageRegion=Letter"}), Options({"media=Letter"})},
        {Options({"Duplex=None"}), Options({"sides=one-sided"})},
        {Options({"Duplex=DuplexNoTumble"}), Options({"sides=two-sided-long-edge"})},
        {Options({"Duplex=DuplexTumble"}), Options({"sides=two-sided-short-edge"})},
        {Options({"orientation-requested=4"}), Options({"orientation-requested=landscape"})},
        {Options({"orientation-requested=6"}), Options({"orientation-requested=reverse-portrait"})},
    };
    for (const auto& [given, meant] : rows) {
        std::string first, second, error;
        EXPECT_TRUE(joboptions::JobOptionsToTicket(given, *Printer("default.xml"), &first, &error)) << error;
        EXPECT_TRUE(joboptions::JobOptionsToTicket(meant, *Printer("default.xml"), &second, &error)) << error;
        EXPECT_EQ(first, second) << given.front().name << "=" << given.front().value;
    }
    // IsJobOptionName accepts PPD keywords as well as option names, and refuses a file name, an
    // unknown name and the empty string.
    for (const char* name : {"media", "PageSize", "Duplex", "mirror"})
        EXPECT_TRUE(joboptions::IsJobOptionName(name)) << name;
    for (const char* name : {"out.prn", "nup", ""})
        EXPECT_FALSE(joboptions::IsJobOptionName(name)) << name;
}

TEST_F(JobOptionsTest, TheListingShowsWhatThePrinterOffers)
{
    // Indexes the listing by name; a later entry with the same name would replace an earlier one.
    const auto listings = joboptions::ListJobOptions(*Printer("office-a4-laser.xml"));
    std::map<std::string, joboptions::OptionListing> byName;
    for (const auto& listing : listings)
        byName[listing.name] = listing;
    // Only media is checked for presence; byName[...] on a missing name adds an empty listing, so
    // a missing option shows up as an empty value in the comparisons below.
    ASSERT_TRUE(byName.count("media"));
    EXPECT_EQ(byName["media"].values, (std::vector<std::string>{"A4", "A5", "Letter", "EnvDL"}));
    EXPECT_EQ(byName["media"].defaultValue, "A4");
    EXPECT_EQ(byName["number-up"].values, (std::vector<std::string>{"1", "2", "4", "6", "8"}));
    EXPECT_EQ(byName["sides"].defaultValue, "one-sided");
    EXPECT_EQ(byName["page-border"].defaultValue, "single");
    EXPECT_EQ(byName["orientation-requested"].values, (std::vector<std::string>{"portrait", "landscape"}));
    EXPECT_EQ(byName["orientation-requested"].defaultValue, "portrait");
    // Options the office printer does not offer have no entry at all, rather than an empty one.
    for (const char* absent : {"header", "footer", "print-scaling", "mirror"})
        EXPECT_EQ(byName.count(absent), 0u) << absent;
    // What the README's examples ask of it.
    for (const char* offered : {"booklet", "poster", "watermark", "watermark-file", "binding", "gutter"})
        EXPECT_EQ(byName.count(offered), 1u) << offered;

    // The default printer's listing, with a range for length options and a default for each
    // option.
    const auto full = joboptions::ListJobOptions(*Printer("default.xml"));
    // Cleared so that no entry from the office printer carries over into these checks.
    byName.clear();
    for (const auto& listing : full)
        byName[listing.name] = listing;
    // A gutter's range is given as text with its unit, in millimetres.
    EXPECT_EQ(byName["gutter"].range, "0mm to 203.2mm");
    EXPECT_EQ(byName["gutter"].defaultValue, "0mm");
    EXPECT_EQ(byName["booklet"].values, (std::vector<std::string>{"off", "on", "reverse"}));
    EXPECT_EQ(byName["booklet"].defaultValue, "off");
    // The poster values list off before the sheet counts.
    EXPECT_EQ(byName["poster"].values, (std::vector<std::string>{"off", "4", "9", "16", "25"}));
    EXPECT_EQ(byName["watermark-color"].defaultValue, "#C0C0C0");
    EXPECT_EQ(byName["booklet-sheets-per-set"].defaultValue, "5");
}

} // namespace
