/*
 * Lists the job options the command line takes, in CUPS's names and words, and turns each value
 * into pieces of a print ticket for the described printer. Choice options come from one feature of
 * the printer: FeatureChoices finds the feature at a path, asks a speller for each option's value,
 * records the default, and builds one choice per spelt option. Each choice gets aliases and a
 * ticket piece that selects that option. Free options pair a describe function with an apply
 * function. The describe function fills a listing's range and default and says whether the printer
 * has the option; the apply function checks a typed value and adds pieces or writes a reason.
 */
#include "host/options/JobOptionTable.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

#include "geometry/PageRanges.h"
#include "host/options/OptionValues.h"
#include "host/options/TicketFragments.h"
#include "platform/xml/XmlCharacters.h"

namespace joboptions {

namespace {

using printschema::FeatureDef;
using printschema::Keyword;
using printschema::OptionDef;
using printschema::PrinterDescription;
using printschema::PsKind;
using printschema::PsName;
using printschema::PsNode;
using printschema::PsValue;

// A ticket option's name and the option value that stands for it.
struct Spelling {
    // ticket is the local name of the printer's option; value is the word typed on the command
    // line.
    std::string_view ticket;
    std::string_view value;
};

// How each option of a feature is spelt as an option value: empty leaves it out.
using Speller = std::string (*)(const OptionDef& option);

// The choices of the feature at path, one per option the speller spells, each setting that
// option; aliases are the option's own name.
std::vector<OptionChoice> FeatureChoices(const PrinterDescription& printer, const std::vector<PsName>& path,
                                         Speller spell, std::string* defaultValue)
{
    // No feature at the path means no choices: the option then has nothing to offer for this
    // printer.
    std::vector<OptionChoice> choices;
    const FeatureDef* feature = FindFeaturePath(printer, path);
    if (!feature)
        return choices;
    for (std::size_t i = 0; i < feature->options.size(); ++i) {
        const OptionDef& option = feature->options[i];
        std::string value = spell(option);
        // Options the speller leaves empty are skipped, so the choices can be fewer than the
        // feature's options and their positions differ.
        if (value.empty())
            continue;
        // defaultValue is only set when the printer's default option is spelt; otherwise it is
        // left as the caller passed it.
        if (i == feature->defaultOption)
            *defaultValue = value;
        OptionChoice choice{value, {}, TicketRoot()};
        // An option ISOA4 spelt A4 gains the alias ISOA4; one spelt as its own name (by SameWord)
        // gets no alias.
        if (!option.name.Empty() && !SameWord(option.name.local, value))
            choice.aliases.push_back(option.name.local);
        // The piece nests the option under a feature node for each name in path, so {kNUp,
        // PresentationDirection} selects a sub-feature inside the number-up feature.
        choice.pieces.Add(Nest(PsKind::kFeature, path, OptionNode(option)));
        choices.push_back(std::move(choice));
    }
    return choices;
}

// Returns the value of the first entry whose ticket name equals the option's local name exactly,
// and empty for any other option, which FeatureChoices then skips.
template <std::size_t N>
std::string SpellFrom(const std::array<Spelling, N>& table, const OptionDef& option)
{
    for (const Spelling& spelling : table)
        if (option.name.local == spelling.ticket)
            return std::string(spelling.value);
    return {};
}

// The integer of a fixed scored property of the option; nullopt when it has none.
std::optional<std::int64_t> ScoredInteger(const OptionDef& option, const PsName& name)
{
    // The first scored property of that name that has a fixed value decides; a property without
    // one is passed over.
    for (const printschema::ScoredPropertyDef& scored : option.scored)
        if (scored.name == name && scored.value)
            return scored.value->AsInteger();
    return std::nullopt;
}

// The features, properties and parameters that the table looks up in the printer description and
// writes into ticket pieces.
const PsName kNUp = Keyword("JobNUpAllDocumentsContiguously");
const PsName kDuplex = Keyword("JobDuplexAllDocumentsContiguously");
const PsName kBinding = Keyword("JobBindAllDocuments");
const PsName kScaling = Keyword("PageScaling");
const PsName kWatermark = Keyword("PageWatermark");
const PsName kWatermarkData = Private("PageWatermarkData");
const PsName kWatermarkSettings = Private("WatermarkSettings");
const PsName kHeaderFooter = Private("PageHeaderFooter");
const PsName kHeaderFooterData = Private("PageHeaderFooterData");
const PsName kGutterParameter = Keyword("JobBindAllDocumentsGutter");
const PsName kSheetsParameter = Private("JobBindBookletDivideSheets");
const PsName kCopiesParameter = Keyword("JobCopiesAllDocuments");
const PsName kPageRangesParameter = Private("JobPageRanges");
const PsName kMediaWidthParameter = Keyword("PageMediaSizeMediaSizeWidth");
const PsName kMediaHeightParameter = Keyword("PageMediaSizeMediaSizeHeight");

// Texts a person types; a longer one is a mistake, and the printer's settings must stay small.
constexpr std::size_t kMaxText = 255;

// CUPS's number-up values.
constexpr std::array<std::int64_t, 8> kNUpValues = {1, 2, 4, 6, 8, 9, 16, 25};

// Spelt by the option's PagesPerSheet: a count outside kNUpValues, such as 3, or an option without
// the property, is left out.
std::vector<OptionChoice> NUpChoices(const PrinterDescription& printer, std::string* defaultValue)
{
    return FeatureChoices(printer, {kNUp}, [](const OptionDef& option) {
        const auto pages = ScoredInteger(option, Keyword("PagesPerSheet"));
        return pages && std::find(kNUpValues.begin(), kNUpValues.end(), *pages) != kNUpValues.end() ? std::to_string(*pages)
                                                                                                  : std::string();
    }, defaultValue);
}

// The four presentation directions of the ticket in CUPS's words; CUPS's other four layouts
// (bottom to top) have no direction of the ticket.
constexpr std::array<Spelling, 4> kDirections = {{
    {"RightBottom", "lrtb"}, {"BottomRight", "tblr"}, {"LeftBottom", "rltb"}, {"BottomLeft", "tbrl"}}};

// The directions are a sub-feature of number-up, so the pieces nest them inside it.
std::vector<OptionChoice> LayoutChoices(const PrinterDescription& printer, std::string* defaultValue)
{
    return FeatureChoices(printer, {kNUp, Keyword("PresentationDirection")},
                          [](const OptionDef& option) { return SpellFrom(kDirections, option); }, defaultValue);
}

constexpr std::array<Spelling, 2> kBorders = {{{"None", "none"}, {"SolidLine", "single"}}};

std::vector<OptionChoice> BorderChoices(const PrinterDescription& printer, std::string* defaultValue)
{
    return FeatureChoices(printer, {kNUp, Private("BorderLine")},
                          [](const OptionDef& option) { return SpellFrom(kBorders, option); }, defaultValue);
}

constexpr std::array<Spelling, 3> kSides = {{
    {"OneSided", "one-sided"}, {"TwoSidedLongEdge", "two-sided-long-edge"}, {"TwoSidedShortEdge", "two-sided-short-edge"}}};

// A choice for each of the three known duplex options that the printer has; others are left out.
std::vector<OptionChoice> SidesChoices(const PrinterDescription& printer, std::string* defaultValue)
{
    std::vector<OptionChoice> choices =
        FeatureChoices(printer, {kDuplex}, [](const OptionDef& option) { return SpellFrom(kSides, option); }, defaultValue);
    // Two-sided by the printer's duplex unit, as a driver's dialog asks for it.
    for (OptionChoice& choice : choices) {
        // FeatureChoices adds one nested piece per choice, so the first child is the duplex
        // feature and its first child the chosen option.
        PsNode& option = choice.pieces.children.front().children.front();
        if (option.name.local != "OneSided")
            SetScored(&option, Keyword("DuplexMode"), PsValue::String("Automatic"));
    }
    return choices;
}

// The ticket's papers by their CUPS names, with the self-describing names of PWG as aliases.
struct Paper {
    // One paper under its three names: the ticket's option, the CUPS value, and the PWG alias.
    std::string_view ticket, cups, pwg;
};
constexpr std::array<Paper, 14> kPapers = {{
    {"ISOA3", "A3", "iso_a3_297x420mm"},
    {"ISOA4", "A4", "iso_a4_210x297mm"},
    {"ISOA5", "A5", "iso_a5_148x210mm"},
    {"ISOA6", "A6", "iso_a6_105x148mm"},
    {"JISB4", "B4", "jis_b4_257x364mm"},
    {"JISB5", "B5", "jis_b5_182x257mm"},
    {"NorthAmericaLetter", "Letter", "na_letter_8.5x11in"},
    {"NorthAmericaLegal", "Legal", "na_legal_8.5x14in"},
    {"NorthAmericaExecutive", "Executive", "na_executive_7.25x10.5in"},
    {"NorthAmericaTabloid", "Tabloid", "na_ledger_11x17in"},
    {"ISODLEnvelope", "EnvDL", "iso_dl_110x220mm"},
    {"ISOC5Envelope", "EnvC5", "iso_c5_162x229mm"},
    {"NorthAmericaNumber10Envelope", "Env10", "na_number-10_4.125x9.5in"},
    {"JapanHagakiPostcard", "Postcard", "jpn_hagaki_100x148mm"},
}};

std::vector<OptionChoice> MediaChoices(const PrinterDescription& printer, std::string* defaultValue)
{
    // Papers outside kPapers keep the ticket's own name as their value.
    std::vector<OptionChoice> choices = FeatureChoices(printer, {Keyword("PageMediaSize")}, [](const OptionDef& option) {
        // A custom size needs its width and height: no single value names it.
        if (option.name.local == "CustomMediaSize")
            return std::string();
        for (const Paper& paper : kPapers)
            if (option.name.local == paper.ticket)
                return std::string(paper.cups);
        return option.name.local;
    }, defaultValue);
    // The PWG name is added after spelling, matched by the CUPS value: ISOA4 ends with the value
    // A4 and the aliases ISOA4 and iso_a4_210x297mm.
    for (OptionChoice& choice : choices)
        for (const Paper& paper : kPapers)
            if (choice.value == paper.cups)
                choice.aliases.emplace_back(paper.pwg);
    return choices;
}

// CUPS's orientation-requested numbers, with their words as aliases.
struct Orientation {
    std::string_view ticket, number, word;
};
constexpr std::array<Orientation, 4> kOrientations = {{
    {"Portrait", "3", "portrait"}, {"Landscape", "4", "landscape"},
    {"ReverseLandscape", "5", "reverse-landscape"}, {"ReversePortrait", "6", "reverse-portrait"}}};

// Listed by their words, which say more than CUPS's numbers; the numbers are taken too.
std::vector<OptionChoice> OrientationChoices(const PrinterDescription& printer, std::string* defaultValue)
{
    // Orientations outside kOrientations are not offered.
    std::vector<OptionChoice> choices = FeatureChoices(printer, {Keyword("PageOrientation")}, [](const OptionDef& option) {
        for (const Orientation& orientation : kOrientations)
            if (option.name.local == orientation.ticket)
                return std::string(orientation.word);
        return std::string();
    }, defaultValue);
    // The numbers become aliases, so orientation-requested=4 selects the same choice as landscape.
    for (OptionChoice& choice : choices)
        for (const Orientation& orientation : kOrientations)
            if (choice.value == orientation.word)
                choice.aliases.emplace_back(orientation.number);
    return choices;
}

// Fitting the page into what the printer can print keeps its proportions, as CUPS's "fit" does.
constexpr char kFitOption[] = "FitApplicationMediaSizeToPageImageableSize";
// print-scaling and fit-to-page both select an option of PageScaling; only None and the fitting
// option are offered by either.
constexpr std::array<Spelling, 2> kScalings = {{{"None", "none"}, {kFitOption, "fit"}}};
constexpr std::array<Spelling, 2> kFitToPage = {{{"None", "false"}, {kFitOption, "true"}}};

std::vector<OptionChoice> ScalingChoices(const PrinterDescription& printer, std::string* defaultValue)
{
    return FeatureChoices(printer, {kScaling}, [](const OptionDef& option) { return SpellFrom(kScalings, option); },
                          defaultValue);
}

// CUPS's other ways of writing a boolean, for the choices that are one: every boolean takes
// yes/no, on/off and true/false alike.
void AddBooleanAliases(std::vector<OptionChoice>* choices)
{
    for (OptionChoice& choice : *choices) {
        // on counts as yes, so booklet's on also takes yes and true; other values, such as
        // reverse, get no aliases.
        const bool yes = choice.value == "true" || choice.value == "on";
        if (yes || choice.value == "false" || choice.value == "off")
            choice.aliases.insert(choice.aliases.end(), {yes ? "yes" : "no", yes ? "on" : "off", yes ? "true" : "false"});
    }
}

std::vector<OptionChoice> FitToPageChoices(const PrinterDescription& printer, std::string* defaultValue)
{
    auto choices = FeatureChoices(printer, {kScaling}, [](const OptionDef& option) { return SpellFrom(kFitToPage, option); },
                                  defaultValue);
    AddBooleanAliases(&choices);
    return choices;
}

// CUPS's landscape: orientation-requested=4 as a boolean.
constexpr std::array<Spelling, 2> kLandscape = {{{"Portrait", "false"}, {"Landscape", "true"}}};

// Only Portrait and Landscape are spelt, so the reversed orientations are no choices of this
// option.
std::vector<OptionChoice> LandscapeChoices(const PrinterDescription& printer, std::string* defaultValue)
{
    auto choices = FeatureChoices(printer, {Keyword("PageOrientation")},
                                  [](const OptionDef& option) { return SpellFrom(kLandscape, option); }, defaultValue);
    AddBooleanAliases(&choices);
    return choices;
}

constexpr std::array<Spelling, 2> kCollate = {{{"Collated", "true"}, {"Uncollated", "false"}}};

std::vector<OptionChoice> CollateChoices(const PrinterDescription& printer, std::string* defaultValue)
{
    auto choices = FeatureChoices(printer, {Keyword("DocumentCollate")},
                                  [](const OptionDef& option) { return SpellFrom(kCollate, option); }, defaultValue);
    AddBooleanAliases(&choices);
    return choices;
}

// The same DocumentCollate options as collate, in the words of multiple-document-handling.
constexpr std::array<Spelling, 2> kDocumentHandling = {{
    {"Collated", "separate-documents-collated-copies"}, {"Uncollated", "separate-documents-uncollated-copies"}}};

std::vector<OptionChoice> DocumentHandlingChoices(const PrinterDescription& printer, std::string* defaultValue)
{
    return FeatureChoices(printer, {Keyword("DocumentCollate")},
                          [](const OptionDef& option) { return SpellFrom(kDocumentHandling, option); }, defaultValue);
}

constexpr std::array<Spelling, 2> kOutputOrders = {{{"Standard", "normal"}, {"Reverse", "reverse"}}};

std::vector<OptionChoice> OutputOrderChoices(const PrinterDescription& printer, std::string* defaultValue)
{
    return FeatureChoices(printer, {Keyword("JobPageOrder")},
                          [](const OptionDef& option) { return SpellFrom(kOutputOrders, option); }, defaultValue);
}

constexpr std::array<Spelling, 3> kPageSets = {{{"All", "all"}, {"Odd", "odd"}, {"Even", "even"}}};

std::vector<OptionChoice> PageSetChoices(const PrinterDescription& printer, std::string* defaultValue)
{
    return FeatureChoices(printer, {Private("JobPageSet")},
                          [](const OptionDef& option) { return SpellFrom(kPageSets, option); }, defaultValue);
}

constexpr std::array<Spelling, 2> kMirror = {{{"None", "false"}, {"MirrorImageWidth", "true"}}};

std::vector<OptionChoice> MirrorChoices(const PrinterDescription& printer, std::string* defaultValue)
{
    auto choices = FeatureChoices(printer, {Keyword("PageMirrorImage")},
                                  [](const OptionDef& option) { return SpellFrom(kMirror, option); }, defaultValue);
    AddBooleanAliases(&choices);
    return choices;
}

constexpr std::array<Spelling, 2> kBooklets = {{{"Booklet", "on"}, {"BookletReverseFlip", "reverse"}}};
constexpr std::array<Spelling, 4> kBindings = {{{"BindLeft", "left"}, {"BindRight", "right"}, {"BindTop", "top"}, {"BindBottom", "bottom"}}};

std::vector<OptionChoice> BookletChoices(const PrinterDescription& printer, std::string* defaultValue)
{
    // Only the two booklet options are spelt here; the plain bindings belong to BindingChoices.
    std::vector<OptionChoice> choices = FeatureChoices(
        printer, {kBinding}, [](const OptionDef& option) { return SpellFrom(kBooklets, option); }, defaultValue);
    // "off" binds as the printer does by default, or at the left when its default is a booklet.
    const FeatureDef* feature = FindFeaturePath(printer, {kBinding});
    if (choices.empty() || !feature)
        return choices;
    // The plain binding starts as the printer's default; when that default is itself a booklet,
    // BindLeft is taken instead, and a printer without BindLeft gets no off choice.
    const OptionDef* plain = &feature->options[feature->defaultOption];
    if (!SpellFrom(kBooklets, *plain).empty())
        plain = feature->FindOption(Keyword("BindLeft"));
    if (!plain)
        return choices;
    // off is the default only when the printer's default was not a spelt booklet option.
    if (defaultValue->empty())
        *defaultValue = "off";
    OptionChoice off{"off", {}, TicketRoot()};
    off.pieces.Add(Nest(PsKind::kFeature, {kBinding}, OptionNode(*plain)));
    // off goes first in the list; the aliases are added afterwards, so off also takes no and
    // false, and on takes yes and true.
    choices.insert(choices.begin(), std::move(off));
    AddBooleanAliases(&choices);
    return choices;
}

std::vector<OptionChoice> BindingChoices(const PrinterDescription& printer, std::string* defaultValue)
{
    return FeatureChoices(printer, {kBinding}, [](const OptionDef& option) { return SpellFrom(kBindings, option); },
                          defaultValue);
}

std::vector<OptionChoice> PosterChoices(const PrinterDescription& printer, std::string* defaultValue)
{
    return FeatureChoices(printer, {Keyword("PagePoster")}, [](const OptionDef& option) {
        const auto sheets = ScoredInteger(option, Keyword("SheetsPerPage"));
        // SheetsPerPage 4 gives the value 4; an option without that property is spelt off.
        return sheets ? std::to_string(*sheets) : std::string("off");
    }, defaultValue);
}

std::vector<OptionChoice> ManualDuplexChoices(const PrinterDescription& printer, std::string* defaultValue)
{
    std::vector<OptionChoice> choices;
    const FeatureDef* duplex = FindFeaturePath(printer, {kDuplex});
    // Manual duplex is only offered when the printer has a duplex feature with at least two
    // options.
    if (!duplex || duplex->options.size() < 2)
        return choices;
    // Which sides wait for the user is set on the two-sided option that sides chooses.
    choices.push_back({"off", {}, TicketRoot()});
    // Both choices add nothing to the ticket: their pieces stay an empty root.
    choices.push_back({"on", {}, TicketRoot()});
    AddBooleanAliases(&choices);
    *defaultValue = "off";
    return choices;
}

std::vector<OptionChoice> ResolutionChoices(const PrinterDescription& printer, std::string* defaultValue)
{
    return FeatureChoices(printer, {Keyword("PageResolution")}, [](const OptionDef& option) {
        const auto x = ScoredInteger(option, Keyword("ResolutionX"));
        const auto y = ScoredInteger(option, Keyword("ResolutionY"));
        if (!x || !y)
            return std::string();
        // 600 by 600 is spelt 600dpi and 1200 by 600 is 1200x600dpi; an option lacking either axis
        // is left out.
        return (*x == *y ? std::to_string(*x) : std::to_string(*x) + "x" + std::to_string(*y)) + "dpi";
    }, defaultValue);
}

// The bins by CUPS's media-source keywords.
constexpr std::array<Spelling, 7> kSources = {{
    {"AutoSelect", "auto"}, {"Manual", "manual"}, {"Tray1", "tray-1"}, {"Tray2", "tray-2"},
    {"Tray3", "tray-3"}, {"Tray4", "tray-4"}, {"MPTray", "by-pass-tray"}}};

std::vector<OptionChoice> SourceChoices(const PrinterDescription& printer, std::string* defaultValue)
{
    return FeatureChoices(printer, {Keyword("PageInputBin")}, [](const OptionDef& option) {
        const std::string keyword = SpellFrom(kSources, option);
        // Bins outside kSources keep the ticket's own name as their value.
        return keyword.empty() ? option.name.local : keyword;
    }, defaultValue);
}

// InputSlot: the bins by the ticket's own names, as a PPD made from the printer names them.
std::vector<OptionChoice> InputSlotChoices(const PrinterDescription& printer, std::string* defaultValue)
{
    // Here the value is the ticket's name and the CUPS keyword is the alias: Tray1 also takes
    // tray-1.
    std::vector<OptionChoice> choices = FeatureChoices(
        printer, {Keyword("PageInputBin")}, [](const OptionDef& option) { return option.name.local; }, defaultValue);
    for (OptionChoice& choice : choices)
        for (const Spelling& source : kSources)
            if (choice.value == source.ticket)
                choice.aliases.emplace_back(source.value);
    return choices;
}

// --- options with values of their own --------------------------------------------------------

const printschema::ParameterDef* BindingParameter(const PrinterDescription& printer, const PsName& name)
{
    // A binding parameter counts only when the printer also has the binding feature.
    return FindFeaturePath(printer, {kBinding}) ? printer.FindParameter(name) : nullptr;
}

bool DescribeGutter(const PrinterDescription& printer, OptionListing* listing)
{
    const auto* parameter = BindingParameter(printer, kGutterParameter);
    if (!parameter)
        return false;
    // The range and default are in the unit ParseLength returns; FormatMillimetres writes them out
    // for the listing.
    listing->range = FormatMillimetres(parameter->minValue) + " to " + FormatMillimetres(parameter->maxValue);
    // A default that is not an integer is listed as zero.
    listing->defaultValue = FormatMillimetres(parameter->Default().AsInteger().value_or(0));
    return true;
}

// The pieces that set a sub-feature of the binding feature to a private option, when the printer has it.
void AddBindingSwitch(const PrinterDescription& printer, std::string_view subFeature, std::string_view option, PsNode* pieces)
{
    // Only when both the sub-feature and its private option exist is anything added; otherwise the
    // pieces are left as they were.
    const FeatureDef* feature = FindFeaturePath(printer, {kBinding, Private(subFeature)});
    if (feature && feature->FindOption(Private(option)))
        pieces->Add(Nest(PsKind::kFeature, {kBinding, Private(subFeature)}, PsNode::Make(PsKind::kOption, Private(option))));
}

bool ApplyGutter(const PrinterDescription& printer, std::string_view value, PsNode* pieces, std::string* reason)
{
    const auto* parameter = BindingParameter(printer, kGutterParameter);
    const auto microns = ParseLength(value);
    if (!microns) {
        *reason = "give a length with its unit: 10mm, 0.5in";
        return false;
    }
    // Both ends of the printer's range are allowed.
    if (*microns < parameter->minValue || *microns > parameter->maxValue) {
        *reason = "the printer takes " + FormatMillimetres(parameter->minValue) + " to " + FormatMillimetres(parameter->maxValue);
        return false;
    }
    pieces->Add(PsNode::WithValue(PsKind::kParameterInit, kGutterParameter, PsValue::Integer(*microns)));
    // A positive gutter switches the gutter control On, a zero gutter Off.
    AddBindingSwitch(printer, "BindingGutterControl", *microns > 0 ? "On" : "Off", pieces);
    return true;
}

// A whole number within a parameter's range.
bool ParameterNumber(const printschema::ParameterDef& parameter, std::string_view value, std::int64_t* number,
                     std::string* reason)
{
    const auto parsed = ParseInteger(value);
    // An unparsable number and one out of range give the same reason, which names the printer's
    // range.
    if (!parsed || *parsed < parameter.minValue || *parsed > parameter.maxValue) {
        *reason = "the printer takes a whole number from " + std::to_string(parameter.minValue) + " to " +
                  std::to_string(parameter.maxValue);
        return false;
    }
    *number = *parsed;
    return true;
}

bool DescribeSheetsPerSet(const PrinterDescription& printer, OptionListing* listing)
{
    const auto* parameter = BindingParameter(printer, kSheetsParameter);
    if (!parameter)
        return false;
    listing->range = std::to_string(parameter->minValue) + " to " + std::to_string(parameter->maxValue);
    // The default is listed as the parameter's text, as the printer gives it.
    listing->defaultValue = parameter->Default().text;
    return true;
}

bool ApplySheetsPerSet(const PrinterDescription& printer, std::string_view value, PsNode* pieces, std::string* reason)
{
    std::int64_t sheets = 0;
    if (!ParameterNumber(*BindingParameter(printer, kSheetsParameter), value, &sheets, reason))
        return false;
    pieces->Add(PsNode::WithValue(PsKind::kParameterInit, kSheetsParameter, PsValue::Integer(sheets)));
    // Asking for sets also switches the booklet method to dividing into sets, where the printer
    // has that option.
    AddBindingSwitch(printer, "BookletPrintingMethod", "DivideIntoSets", pieces);
    return true;
}

bool DescribeCopies(const PrinterDescription& printer, OptionListing* listing)
{
    const auto* parameter = printer.FindParameter(kCopiesParameter);
    if (!parameter)
        return false;
    listing->range = std::to_string(parameter->minValue) + " to " + std::to_string(parameter->maxValue);
    listing->defaultValue = parameter->Default().text;
    return true;
}

bool ApplyCopies(const PrinterDescription& printer, std::string_view value, PsNode* pieces, std::string* reason)
{
    std::int64_t copies = 0;
    if (!ParameterNumber(*printer.FindParameter(kCopiesParameter), value, &copies, reason))
        return false;
    pieces->Add(PsNode::WithValue(PsKind::kParameterInit, kCopiesParameter, PsValue::Integer(copies)));
    return true;
}

bool DescribePageRanges(const PrinterDescription& printer, OptionListing* listing)
{
    // The range text is filled either way; the return says whether the printer takes page ranges
    // at all.
    listing->range = "pages as 1,3-5,16 (also 10- and -4), counted on the sheet sides after number-up";
    return printer.FindParameter(kPageRangesParameter) != nullptr;
}

bool ApplyPageRanges(const PrinterDescription&, std::string_view value, PsNode* pieces, std::string* reason)
{
    // The length is checked before the parse.
    if (value.size() > kMaxText || !ParsePageRanges(value)) {
        *reason = "give page numbers from 1 and ranges, separated by commas, without spaces: 1,3-5,16 (10- to the end)";
        return false;
    }
    // The ranges travel as typed, in a string, for the filter that reads them.
    pieces->Add(PsNode::WithValue(PsKind::kParameterInit, kPageRangesParameter, PsValue::String(std::string(value))));
    return true;
}

const OptionDef* CustomMediaOption(const PrinterDescription& printer)
{
    const FeatureDef* feature = FindFeaturePath(printer, {Keyword("PageMediaSize")});
    return feature ? feature->FindOption(Keyword("CustomMediaSize")) : nullptr;
}

// A custom paper's width and height parameters, when the printer takes custom sizes.
bool CustomMediaParameters(const PrinterDescription& printer, const printschema::ParameterDef** width,
                           const printschema::ParameterDef** height)
{
    *width = printer.FindParameter(kMediaWidthParameter);
    *height = printer.FindParameter(kMediaHeightParameter);
    // Custom sizes need all three: the CustomMediaSize option and both parameters.
    return CustomMediaOption(printer) && *width && *height;
}

std::string CustomMediaRange(const printschema::ParameterDef& width, const printschema::ParameterDef& height)
{
    return FormatMillimetres(width.minValue) + " to " + FormatMillimetres(width.maxValue) + " wide, " +
           FormatMillimetres(height.minValue) + " to " + FormatMillimetres(height.maxValue) + " high";
}

bool DescribeCustomMedia(const PrinterDescription& printer, OptionListing* listing)
{
    const printschema::ParameterDef *width = nullptr, *height = nullptr;
    if (!CustomMediaParameters(printer, &width, &height))
        return false;
    listing->range = "or Custom.WIDTHxHEIGHT with mm, cm, in or pt, points without a unit: " + CustomMediaRange(*width, *height);
    return true;
}

// media=Custom.WIDTHxHEIGHT[unit], CUPS's custom size (points when no unit is given). A value
// that is no custom size is left to the choices: false without a reason.
bool ApplyCustomMedia(const PrinterDescription& printer, std::string_view value, PsNode* pieces, std::string* reason)
{
    constexpr std::string_view kPrefix = "Custom.";
    // Anything not starting with Custom. plus at least one more character returns false with no
    // reason, so the value is tried against the printer's papers instead.
    if (value.size() <= kPrefix.size() || !SameWord(value.substr(0, kPrefix.size()), kPrefix))
        return false;
    const printschema::ParameterDef *width = nullptr, *height = nullptr;
    if (!CustomMediaParameters(printer, &width, &height)) {
        *reason = "the printer takes no custom paper size";
        return false;
    }
    std::string_view size = value.substr(kPrefix.size());
    // Without a unit the numbers are points, as CUPS takes them.
    std::string unit = "pt";
    // Custom.100x150mm leaves size as 100x150 with the unit mm; the unit is compared by SameWord.
    for (std::string_view suffix : {"mm", "cm", "in", "pt"})
        if (size.size() > suffix.size() && SameWord(size.substr(size.size() - suffix.size()), suffix)) {
            unit = std::string(suffix);
            size.remove_suffix(suffix.size());
        }
    // The first x or X splits the size: 100x150 with mm gives the width 100mm and the height
    // 150mm, each parsed as a length.
    const std::size_t x = size.find_first_of("xX");
    const auto w = x == std::string_view::npos ? std::nullopt : ParseLength(std::string(size.substr(0, x)) + unit);
    const auto h = x == std::string_view::npos ? std::nullopt : ParseLength(std::string(size.substr(x + 1)) + unit);
    if (!w || !h) {
        *reason = "give the width and height with one unit: Custom.100x150mm, Custom.4x6in, Custom.288x432 (points)";
        return false;
    }
    // Each side is checked against its own parameter's range, both ends allowed.
    if (*w < width->minValue || *w > width->maxValue || *h < height->minValue || *h > height->maxValue) {
        *reason = FormatMillimetres(*w) + " by " + FormatMillimetres(*h) + " is outside the printer's custom sizes, " +
                  CustomMediaRange(*width, *height);
        return false;
    }
    // A custom size takes three pieces: the CustomMediaSize option and both dimensions.
    pieces->Add(Nest(PsKind::kFeature, {Keyword("PageMediaSize")}, OptionNode(*CustomMediaOption(printer))));
    pieces->Add(PsNode::WithValue(PsKind::kParameterInit, kMediaWidthParameter, PsValue::Integer(*w)));
    pieces->Add(PsNode::WithValue(PsKind::kParameterInit, kMediaHeightParameter, PsValue::Integer(*h)));
    return true;
}

// The printer's default value of a member of a ticket property (path below the top level).
const PsValue* DefaultMember(const PrinterDescription& printer, const std::vector<PsName>& path)
{
    const PsNode* node = nullptr;
    // The loop does not stop at a match, so of several top-level properties with the name the last
    // one is used.
    for (const PsNode& property : printer.ticketProperties)
        if (property.name == path.front())
            node = &property;
    // Each further name is a property nested in the one before; any missing step gives null.
    for (std::size_t i = 1; node && i < path.size(); ++i)
        node = node->Find(PsKind::kProperty, path[i]);
    return node ? node->Value() : nullptr;
}

bool HasWatermark(const PrinterDescription& printer) { return FindFeaturePath(printer, {kWatermark}) != nullptr; }

// One member of the watermark's settings: PageWatermarkData / WatermarkSettings / member.
void SetWatermarkMember(PsNode* pieces, std::string_view member, PsValue value)
{
    pieces->Add(Nest(PsKind::kProperty, {kWatermarkData, kWatermarkSettings},
                     PsNode::WithValue(PsKind::kProperty, Private(member), std::move(value))));
}

// The watermark switched on or off.
void SetWatermarkMode(PsNode* pieces, bool on)
{
    pieces->Add(Nest(PsKind::kFeature, {kWatermark}, PsNode::Make(PsKind::kOption, Keyword(on ? "On" : "Off"))));
}

std::string DefaultWatermarkText(const PrinterDescription& printer, std::string_view member)
{
    const PsValue* value = DefaultMember(printer, {kWatermarkData, kWatermarkSettings, Private(member)});
    return value ? value->text : std::string();
}


bool DescribeWatermark(const PrinterDescription& printer, OptionListing* listing)
{
    listing->range = "text; empty for none";
    return HasWatermark(printer);
}

// A text printed on the page: one line of UTF-8 characters, within kMaxText bytes.
bool CheckPrintedText(std::string_view text, std::string* reason)
{
    // The limit counts bytes, not characters.
    if (text.size() > kMaxText) {
        *reason = "a text of at most " + std::to_string(kMaxText) + " bytes";
        return false;
    }
    if (!IsPrintableXmlText(text)) {
        *reason = "a text of UTF-8 characters without control characters";
        return false;
    }
    return true;
}

bool ApplyWatermark(const PrinterDescription&, std::string_view value, PsNode* pieces, std::string* reason)
{
    if (!CheckPrintedText(value, reason))
        return false;
    // An empty text switches the watermark off and sets no members.
    SetWatermarkMode(pieces, !value.empty());
    if (!value.empty()) {
        SetWatermarkMember(pieces, "Type", PsValue::String("Text"));
        SetWatermarkMember(pieces, "Text", PsValue::String(std::string(value)));
    }
    return true;
}

bool DescribeWatermarkFile(const PrinterDescription& printer, OptionListing* listing)
{
    listing->range = "an image file (PNG, JPEG, BMP)";
    return HasWatermark(printer);
}

bool ApplyWatermarkFile(const PrinterDescription&, std::string_view value, PsNode* pieces, std::string* reason)
{
    // The preparation filter opens the file while the job runs: checked now, named absolutely.
    const std::string path(value);
    char absolute[PATH_MAX];
    struct stat info {};
    // The path is resolved against the current directory and its links when the option is given,
    // because the job opens it later.
    if (path.empty() || access(path.c_str(), R_OK) != 0 || !realpath(path.c_str(), absolute)) {
        *reason = "cannot read the file '" + path + "'";
        return false;
    }
    // The resolved path must name a regular file, so a directory is refused.
    if (stat(absolute, &info) != 0 || !S_ISREG(info.st_mode)) {
        *reason = "'" + path + "' is not a regular file";
        return false;
    }
    // The limit applies to the resolved path, which can be longer than the one typed.
    if (std::string_view(absolute).size() > kMaxText) {
        *reason = "a path of at most " + std::to_string(kMaxText) + " bytes";
        return false;
    }
    SetWatermarkMode(pieces, true);
    SetWatermarkMember(pieces, "Type", PsValue::String("Bitmap"));
    SetWatermarkMember(pieces, "Filename", PsValue::String(absolute));
    return true;
}

bool DescribeWatermarkAngle(const PrinterDescription& printer, OptionListing* listing)
{
    listing->range = "degrees, counter-clockwise";
    listing->defaultValue = DefaultWatermarkText(printer, "Angle");
    return HasWatermark(printer);
}

bool ApplyWatermarkAngle(const PrinterDescription&, std::string_view value, PsNode* pieces, std::string* reason)
{
    const auto degrees = ParseInteger(value);
    if (!degrees) {
        *reason = "give whole degrees: 45, -30";
        return false;
    }
    // The ticket holds the turn from 0 to 359: -30 is 330.
    SetWatermarkMember(pieces, "Angle", PsValue::Integer(((*degrees % 360) + 360) % 360));
    return true;
}

constexpr std::int64_t kMaxWatermarkSize = 1000;

bool DescribeWatermarkSize(const PrinterDescription& printer, OptionListing* listing)
{
    listing->range = "points of the text (1 to 1000), or the image's size in percent (1% to 1000%)";
    listing->defaultValue = DefaultWatermarkText(printer, "FontSize");
    return HasWatermark(printer);
}

bool ApplyWatermarkSize(const PrinterDescription&, std::string_view value, PsNode* pieces, std::string* reason)
{
    // 50% sets the image's Scaling to 50; 72pt and 72 both set the FontSize to 72; pt is only
    // stripped when there is no percent sign.
    const bool percent = !value.empty() && value.back() == '%';
    std::string_view number = percent ? value.substr(0, value.size() - 1) : value;
    if (!percent && number.size() > 2 && SameWord(number.substr(number.size() - 2), "pt"))
        number.remove_suffix(2);
    const auto size = ParseInteger(number);
    if (!size || *size < 1 || *size > kMaxWatermarkSize) {
        *reason = "give points from 1 to 1000 (72) or a percentage from 1% to 1000% (50%)";
        return false;
    }
    SetWatermarkMember(pieces, percent ? "Scaling" : "FontSize", PsValue::Integer(*size));
    return true;
}

bool DescribeWatermarkColour(const PrinterDescription& printer, OptionListing* listing)
{
    listing->range = "#RRGGBB or a colour name (grey, red, blue…)";
    const auto rgb = DefaultWatermarkText(printer, "FontColor");
    if (!rgb.empty())
        listing->defaultValue = FormatColour(static_cast<std::uint32_t>(std::strtoul(rgb.c_str(), nullptr, 10)));
    return HasWatermark(printer);
}

bool ApplyWatermarkColour(const PrinterDescription&, std::string_view value, PsNode* pieces, std::string* reason)
{
    const auto rgb = ParseColour(value);
    if (!rgb) {
        *reason = "give #RRGGBB or one of black, white, grey, silver, red, green, blue, yellow, orange";
        return false;
    }
    SetWatermarkMember(pieces, "FontColor", PsValue::Integer(*rgb));
    return true;
}

// --- header and footer -------------------------------------------------------------------------

// The date and time formats a header or footer prints: the year first, the 24-hour clock.
constexpr char kDateFormat[] = "Type4";
constexpr char kTimeFormat[] = "Type1";

bool DescribeHeaderFooter(const PrinterDescription& printer, OptionListing* listing)
{
    listing->range = "date, time, user and any text of your own, separated by commas; none";
    listing->defaultValue = "none";
    return FindFeaturePath(printer, {kHeaderFooter}) != nullptr;
}

// A sub-feature of the header/footer set to the printer's option of that name (with its formats).
bool SetHeaderFooterPart(const PrinterDescription& printer, std::string_view subFeature, std::string_view option,
                         PsNode* feature)
{
    const FeatureDef* definition = FindFeaturePath(printer, {kHeaderFooter, Private(subFeature)});
    const OptionDef* chosen = definition ? definition->FindOption(Private(option)) : nullptr;
    if (chosen)
        feature->Add(Nest(PsKind::kFeature, {Private(subFeature)}, OptionNode(*chosen)));
    return chosen != nullptr;
}

bool ApplyHeaderFooter(const PrinterDescription& printer, std::string_view value, bool top, PsNode* pieces,
                       std::string* reason)
{
    PsNode feature = PsNode::Make(PsKind::kFeature, kHeaderFooter);
    // Empty or none switches the line off, with no parts set.
    if (value.empty() || SameWord(value, "none")) {
        feature.Add(PsNode::Make(PsKind::kOption, Private("Off")));
        pieces->Add(std::move(feature));
        return true;
    }
    bool date = false, time = false, user = false;
    std::string custom;
    // The bound start <= size lets the last item, even an empty one after a trailing comma, be
    // read; empty items are skipped.
    for (std::size_t start = 0; start <= value.size();) {
        std::size_t end = value.find(',', start);
        if (end == std::string_view::npos)
            end = value.size();
        const std::string_view item = value.substr(start, end - start);
        start = end + 1;
        if (SameWord(item, "date"))
            date = true;
        else if (SameWord(item, "time"))
            time = true;
        else if (SameWord(item, "user"))
            user = true;
        else if (!item.empty())
            custom += (custom.empty() ? "" : ",") + std::string(item);
    }
    // The line holds one name: the user's or a text of one's own.
    if (user && !custom.empty()) {
        *reason = "the line holds the user's name or a text of your own, not both";
        return false;
    }
    if (!CheckPrintedText(custom, reason))
        return false;
    feature.Add(PsNode::Make(PsKind::kOption, Private("On")));
    // The chain stops at the first part the printer lacks; the half-built feature is then dropped,
    // since it is never added to the pieces.
    const bool known = SetHeaderFooterPart(printer, "DateFormat", date ? kDateFormat : "None", &feature) &&
                       SetHeaderFooterPart(printer, "TimeFormat", time ? kTimeFormat : "None", &feature) &&
                       SetHeaderFooterPart(printer, "IDPrint", user ? "UserName" : custom.empty() ? "None" : "Custom", &feature) &&
                       SetHeaderFooterPart(printer, "PositionY", top ? "Top" : "Bottom", &feature);
    if (!known) {
        *reason = "the printer's header and footer lack a format this option sets";
        return false;
    }
    pieces->Add(std::move(feature));
    // The custom text goes into a separate property from the feature that switches it on.
    if (!custom.empty())
        pieces->Add(Nest(PsKind::kProperty, {kHeaderFooterData},
                         PsNode::WithValue(PsKind::kProperty, Private("IDPrintCustomName"), PsValue::String(custom))));
    return true;
}

bool ApplyHeader(const PrinterDescription& printer, std::string_view value, PsNode* pieces, std::string* reason)
{
    return ApplyHeaderFooter(printer, value, true, pieces, reason);
}

bool ApplyFooter(const PrinterDescription& printer, std::string_view value, PsNode* pieces, std::string* reason)
{
    return ApplyHeaderFooter(printer, value, false, pieces, reason);
}

OptionEntry Choice(std::string_view name, std::string_view label,
                   std::vector<OptionChoice> (*choices)(const PrinterDescription&, std::string*))
{
    // A plain choice has no describe or apply function; its values are only the printer's choices.
    return {name, label, OptionKind::kChoice, choices, nullptr, nullptr};
}

// A choice that takes values of its own beside the printer's (media's Custom.WxH).
OptionEntry ChoiceOrFree(std::string_view name, std::string_view label,
                         std::vector<OptionChoice> (*choices)(const PrinterDescription&, std::string*),
                         bool (*describe)(const PrinterDescription&, OptionListing*),
                         bool (*apply)(const PrinterDescription&, std::string_view, PsNode*, std::string*))
{
    return {name, label, OptionKind::kChoice, choices, describe, apply};
}

// A free option has no choices; its value goes only through apply.
OptionEntry Free(std::string_view name, std::string_view label, OptionKind kind,
                 bool (*describe)(const PrinterDescription&, OptionListing*),
                 bool (*apply)(const PrinterDescription&, std::string_view, PsNode*, std::string*))
{
    return {name, label, kind, nullptr, describe, apply};
}

} // namespace

const std::vector<OptionEntry>& JobOptionTable()
{
    // Built once on the first call, as a function-local static; media-source and InputSlot both
    // read PageInputBin, and orientation-requested and landscape both read PageOrientation.
    static const std::vector<OptionEntry> table = {
        ChoiceOrFree("media", "Paper size", MediaChoices, DescribeCustomMedia, ApplyCustomMedia),
        Choice("orientation-requested", "Orientation", OrientationChoices),
        Choice("landscape", "Landscape", LandscapeChoices),
        Choice("sides", "Two-sided printing", SidesChoices),
        Choice("manual-duplex", "Two-sided printing by hand", ManualDuplexChoices),
        Choice("number-up", "Pages per sheet", NUpChoices),
        Choice("number-up-layout", "Order of the pages on a sheet", LayoutChoices),
        Choice("page-border", "Border around each page", BorderChoices),
        Choice("print-scaling", "Scaling", ScalingChoices),
        Choice("fit-to-page", "Fit to page", FitToPageChoices),
        Choice("poster", "Poster sheets per page", PosterChoices),
        Choice("booklet", "Booklet", BookletChoices),
        Choice("binding", "Binding edge", BindingChoices),
        Free("gutter", "Binding gutter", OptionKind::kLength, DescribeGutter, ApplyGutter),
        Free("booklet-sheets-per-set", "Sheets per booklet set", OptionKind::kInteger, DescribeSheetsPerSet, ApplySheetsPerSet),
        Choice("mirror", "Mirror image", MirrorChoices),
        Free("watermark", "Watermark text", OptionKind::kText, DescribeWatermark, ApplyWatermark),
        Free("watermark-file", "Watermark image", OptionKind::kFile, DescribeWatermarkFile, ApplyWatermarkFile),
        Free("watermark-angle", "Watermark angle", OptionKind::kInteger, DescribeWatermarkAngle, ApplyWatermarkAngle),
        Free("watermark-size", "Watermark size", OptionKind::kInteger, DescribeWatermarkSize, ApplyWatermarkSize),
        Free("watermark-color", "Watermark colour", OptionKind::kColour, DescribeWatermarkColour, ApplyWatermarkColour),
        Free("header", "Header line", OptionKind::kText, DescribeHeaderFooter, ApplyHeader),
        Free("footer", "Footer line", OptionKind::kText, DescribeHeaderFooter, ApplyFooter),
        Choice("printer-resolution", "Resolution", ResolutionChoices),
        Choice("media-source", "Paper source", SourceChoices),
        Free("copies", "Copies", OptionKind::kInteger, DescribeCopies, ApplyCopies),
        Choice("collate", "Collate copies", CollateChoices),
        Choice("multiple-document-handling", "Copies of the documents", DocumentHandlingChoices),
        Free("page-ranges", "Pages to print", OptionKind::kText, DescribePageRanges, ApplyPageRanges),
        Choice("page-set", "Odd or even pages", PageSetChoices),
        Choice("outputorder", "Output order", OutputOrderChoices),
        Choice("InputSlot", "Paper source", InputSlotChoices),
    };
    return table;
}

} // namespace joboptions
