/*
 * Turns a complete PrintTicket tree into the bytes of a device mode. CDevModeFiller writes the
 * public DEVMODE fields from the ticket's selected options and scored properties. PrivateEntriesOf
 * walks the tree for private-namespace settings, which EncodeDevModePrivatePart packs into a
 * private part. BuildDevMode runs both steps, refuses a private part that dmDriverExtra cannot
 * count, and lays the public and private parts end to end.
 */
#include "platform/printticket/DevModeBuilder.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/com/Bstr.h"
#include "platform/printticket/DevModePrivatePart.h"
#include "platform/printticket/PrintTicketProvider.h"

namespace printschema {

namespace {

// Pairs a standard paper keyword's local name with its DMPAPER code. The scan in FillPaper does
// not break, so if a keyword were repeated, its last entry would win.
struct PaperCode {
    const char* keyword;
    std::int16_t code;
};
constexpr PaperCode kPaperCodes[] = {
    {"NorthAmericaLetter", DMPAPER_LETTER},     {"NorthAmericaTabloid", DMPAPER_TABLOID},
    {"NorthAmericaLegal", DMPAPER_LEGAL},       {"NorthAmericaStatement", DMPAPER_STATEMENT},
    {"NorthAmericaExecutive", DMPAPER_EXECUTIVE}, {"ISOA3", DMPAPER_A3},
    {"ISOA4", DMPAPER_A4},                      {"ISOA5", DMPAPER_A5},
    {"JISB4", DMPAPER_B4},                      {"JISB5", DMPAPER_B5},
    {"NorthAmericaNumber10Envelope", DMPAPER_ENV_10}, {"ISODLEnvelope", DMPAPER_ENV_DL},
    {"ISOC5Envelope", DMPAPER_ENV_C5},          {"ISOC4Envelope", DMPAPER_ENV_C4},
    {"ISOC6Envelope", DMPAPER_ENV_C6},          {"NorthAmericaMonarchEnvelope", DMPAPER_ENV_MONARCH},
    {"JapanHagakiPostcard", DMPAPER_JAPANESE_POSTCARD}, {"ISOA6", DMPAPER_A6},
    {"JISB6", DMPAPER_B6_JIS},
};

// Pairs an input bin keyword with its DMBIN code. A keyword that is not listed leaves
// dmDefaultSource untouched.
struct BinCode {
    const char* keyword;
    std::int16_t code;
};
constexpr BinCode kBinCodes[] = {
    {"AutoSelect", DMBIN_AUTO},   {"Manual", DMBIN_MANUAL},           {"Cassette", DMBIN_CASSETTE},
    {"Tractor", DMBIN_TRACTOR},   {"High", DMBIN_UPPER},              {"Low", DMBIN_LOWER},
    {"Middle", DMBIN_MIDDLE},     {"EnvelopeFeed", DMBIN_ENVELOPE},   {"LargeCapacity", DMBIN_LARGECAPACITY},
};

// Clamps the value before narrowing, so a value out of range saturates instead of wrapping: 40000
// becomes 32767, and -40000 becomes -32768.
std::int16_t Short(std::int64_t value)
{
    return static_cast<std::int16_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int16_t>::min(),
                                                              std::numeric_limits<std::int16_t>::max()));
}

// Keeps at most 31 UTF-16 units and always writes the terminator inside the 32-unit field, so a
// 40-unit name keeps its first 31.
void CopyName(char16_t (&field)[32], const std::string& utf8)
{
    const std::u16string text = Utf8ToUtf16(utf8);
    const std::size_t count = std::min<std::size_t>(text.size(), 31);
    std::copy_n(text.begin(), count, field);
    field[count] = u'\0';
}

// The chosen option's keyword local name; empty when absent or not a keyword.
std::string KeywordOption(const PsNode& ticket, const char* feature)
{
    const PsNode* option = SelectedOption(ticket, Keyword(feature));
    return option && option->name.ns == kKeywordsNs ? option->name.local : std::string();
}

// Takes the integer of the named scored property under the feature's selected option. IntegerOf is
// given the whole ticket with the property. The result is nullopt when the option or the property
// is missing, or when IntegerOf yields none.
std::optional<std::int64_t> ScoredInteger(const PsNode& ticket, const char* feature, const char* property)
{
    const PsNode* option = SelectedOption(ticket, Keyword(feature));
    const PsNode* holder = option ? option->Find(PsKind::kScoredProperty, Keyword(property)) : nullptr;
    return holder ? IntegerOf(ticket, *holder) : std::nullopt;
}

// Holds references to the printer, the ticket and the caller's DEVMODE, so all three must outlive
// it. Fill writes straight into that DEVMODE.
class CDevModeFiller {
public:
    CDevModeFiller(const PrinterDescription& printer, const PsNode& ticket, DEVMODE* devmode)
        : printer_(printer), ticket_(ticket), dm_(*devmode) {}

    void Fill()
    {
        CopyName(dm_.dmDeviceName, printer_.name);
        dm_.dmSpecVersion = 0x0401;
        dm_.dmDriverVersion = 0x0100;
        // dmSize counts the public part only; BuildDevMode puts the private bytes in
        // dmDriverExtra.
        dm_.dmSize = sizeof(DEVMODE);
        dm_.dmScale = 100;
        dm_.dmFields |= DM_SCALE;
        // The steps write disjoint fields, so their order does not change the result.
        FillPaper();
        FillOrientation();
        FillCopiesAndCollate();
        FillSource();
        FillResolution();
        FillColorAndDuplex();
    }

private:
    void FillPaper()
    {
        const PsNode* paper = SelectedOption(ticket_, Keyword("PageMediaSize"));
        const auto width = ScoredInteger(ticket_, "PageMediaSize", "MediaSizeWidth");
        const auto height = ScoredInteger(ticket_, "PageMediaSize", "MediaSizeHeight");
        if (!paper)
            return;
        // Zero means a paper with no DMPAPER code, such as a custom-namespace option. DM_PAPERSIZE
        // is still set, and the form name below carries the paper's name.
        dm_.dmPaperSize = 0;
        if (paper->name.ns == kKeywordsNs)
            for (const PaperCode& known : kPaperCodes)
                if (paper->name.local == known.keyword)
                    dm_.dmPaperSize = known.code;
        dm_.dmFields |= DM_PAPERSIZE;
        if (width && height) {
            // Rounds microns to the nearest tenth of a millimetre: 215900 gives (215900 + 50) /
            // 100 = 2159.
            dm_.dmPaperWidth = Short((*width + 50) / 100);   // tenths of a millimetre
            dm_.dmPaperLength = Short((*height + 50) / 100);
            dm_.dmFields |= DM_PAPERWIDTH | DM_PAPERLENGTH;
        }
        // Uses the option's local name even when it is not a standard keyword, cut to 31 units.
        CopyName(dm_.dmFormName, paper->name.local);
        dm_.dmFields |= DM_FORMNAME;
    }

    void FillOrientation()
    {
        const std::string orientation = KeywordOption(ticket_, "PageOrientation");
        if (orientation.empty())
            return;
        // Any keyword containing "Landscape", such as ReverseLandscape, gives landscape. Every
        // other keyword, ReversePortrait included, gives portrait.
        dm_.dmOrientation = orientation.find("Landscape") != std::string::npos ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
        dm_.dmFields |= DM_ORIENTATION;
    }

    void FillCopiesAndCollate()
    {
        // Reads the copy count from the ticket's JobCopiesAllDocuments parameter. Counts below 1
        // become 1, so 0 gives 1, and counts above 32767 clamp to 32767.
        if (const PsNode* copies = ticket_.Find(PsKind::kParameterInit, Keyword("JobCopiesAllDocuments")))
            if (const auto count = IntegerOf(ticket_, *copies)) {
                dm_.dmCopies = Short(std::max<std::int64_t>(1, *count));
                dm_.dmFields |= DM_COPIES;
            }
        // A document-level collate keyword comes first; the job-level one is read only when the
        // document gives none. Any value other than Collated or Uncollated leaves DM_COLLATE
        // unset.
        std::string collate = KeywordOption(ticket_, "DocumentCollate");
        if (collate.empty())
            collate = KeywordOption(ticket_, "JobCollateAllDocuments");
        if (collate == "Collated" || collate == "Uncollated") {
            dm_.dmCollate = collate == "Collated" ? DMCOLLATE_TRUE : DMCOLLATE_FALSE;
            dm_.dmFields |= DM_COLLATE;
        }
    }

    void FillSource()
    {
        const PsNode* bin = SelectedOption(ticket_, Keyword("PageInputBin"));
        // An unnamed option has no name to map, so the field is left alone.
        if (!bin || bin->name.Empty())
            return;
        if (bin->name.ns == kKeywordsNs) {
            for (const BinCode& known : kBinCodes)
                if (bin->name.local == known.keyword)
                    dm_.dmDefaultSource = known.code;
        } else if (const FeatureDef* bins = printer_.FindFeature(Keyword("PageInputBin"))) {
            for (std::size_t i = 0; i < bins->options.size(); ++i)
                if (bins->options[i].name == bin->name)
                    dm_.dmDefaultSource = Short(DMBIN_USER + static_cast<std::int64_t>(i));
        }
        // Relies on BuildDevMode zero-initialising the DEVMODE, so a bin that matched nothing
        // stays 0 and is not flagged.
        if (dm_.dmDefaultSource != 0)
            dm_.dmFields |= DM_DEFAULTSOURCE;
    }

    void FillResolution()
    {
        const auto x = ScoredInteger(ticket_, "PageResolution", "ResolutionX");
        const auto y = ScoredInteger(ticket_, "PageResolution", "ResolutionY");
        if (!x && !y)
            return;
        // A resolution named by one axis only is square.
        dm_.dmPrintQuality = Short(x ? *x : *y);
        dm_.dmYResolution = Short(y ? *y : *x);
        dm_.dmFields |= DM_PRINTQUALITY | DM_YRESOLUTION;
    }

    void FillColorAndDuplex()
    {
        const std::string color = KeywordOption(ticket_, "PageOutputColor");
        if (!color.empty()) {
            // Every keyword other than "Color", such as Grayscale or Monochrome, is mapped to
            // monochrome.
            dm_.dmColor = color == "Color" ? DMCOLOR_COLOR : DMCOLOR_MONOCHROME;
            dm_.dmFields |= DM_COLOR;
        }
        const std::string duplex = KeywordOption(ticket_, "JobDuplexAllDocumentsContiguously");
        if (!duplex.empty()) {
            // Long-edge binding is DMDUP_VERTICAL and short-edge is DMDUP_HORIZONTAL. OneSided, or
            // any other keyword, gives simplex.
            dm_.dmDuplex = duplex == "TwoSidedLongEdge"    ? DMDUP_VERTICAL
                           : duplex == "TwoSidedShortEdge" ? DMDUP_HORIZONTAL
                                                           : DMDUP_SIMPLEX;
            dm_.dmFields |= DM_DUPLEX;
        }
    }

    const PrinterDescription& printer_;
    const PsNode& ticket_;
    DEVMODE& dm_;
};

bool IsPrivate(const PsName& name) { return name.ns == kPrivateKeywordNamespace; }

// Standard scored properties that no field of the public part holds, carried in the private part
// like the driver's own: DuplexMode, which says whether two-sided printing is manual.
bool IsCarriedKeyword(const PsName& name) { return name == Keyword("DuplexMode"); }

// A qualified-name value gives only its local name, so its namespace is not kept.
std::string ValueText(const PsValue& value) { return value.qname ? value.qname->local : value.text; }

// Records private properties as 'S' (scored) or 'P' entries whose path joins local names with '/'.
// Privacy is inherited, so standard-named children of a private property are recorded too. A
// property with neither a value nor a parameter reference adds no entry, but its child properties
// are still walked.
void CollectProperty(const PsNode& ticket, const PsNode& property, const std::string& path, bool privateAbove,
                     std::vector<DevModePrivateEntry>* entries)
{
    const bool isPrivate = privateAbove || IsPrivate(property.name);
    const std::string here = path.empty() ? property.name.local : path + "/" + property.name.local;
    if (isPrivate) {
        const char kind = property.kind == PsKind::kScoredProperty ? 'S' : 'P';
        if (const PsValue* value = property.Value())
            entries->push_back({kind, here, ValueText(*value)});
        else if (const auto number = property.First(PsKind::kParameterRef) ? IntegerOf(ticket, property) : std::nullopt)
            entries->push_back({kind, here, std::to_string(*number)});
    }
    for (const PsNode& child : property.children)
        if (child.kind == PsKind::kProperty)
            CollectProperty(ticket, child, here, isPrivate, entries);
}

// Adds an 'F' entry naming the feature's first option when the feature or that option is private.
// A private option "Fine" under PageResolution gives {'F', "PageResolution", "Fine"}. Nested
// features extend the path.
void CollectFeature(const PsNode& ticket, const PsNode& feature, const std::string& path,
                    std::vector<DevModePrivateEntry>* entries)
{
    const std::string here = path.empty() ? feature.name.local : path + "/" + feature.name.local;
    const PsNode* option = feature.First(PsKind::kOption);
    if (option && (IsPrivate(feature.name) || IsPrivate(option->name)))
        entries->push_back({'F', here, option->name.local});
    for (const PsNode& child : feature.children) {
        if (child.kind == PsKind::kFeature)
            CollectFeature(ticket, child, here, entries);
        else if (child.kind == PsKind::kProperty || child.kind == PsKind::kScoredProperty)
            CollectProperty(ticket, child, here, false, entries);
    }
    if (option)
        for (const PsNode& child : option->children)
            if (child.kind == PsKind::kProperty || child.kind == PsKind::kScoredProperty)
                CollectProperty(ticket, child, here, IsCarriedKeyword(child.name), entries);
}

} // namespace

// Entries follow the document order of the ticket's top-level children. A parameter init is
// recorded as 'I' only when it is private and has a direct value. Standard ones, such as the copy
// count, reach the public fields instead.
std::vector<DevModePrivateEntry> PrivateEntriesOf(const PsNode& ticket)
{
    std::vector<DevModePrivateEntry> entries;
    for (const PsNode& child : ticket.children) {
        if (child.kind == PsKind::kFeature)
            CollectFeature(ticket, child, "", &entries);
        else if (child.kind == PsKind::kProperty)
            CollectProperty(ticket, child, "", false, &entries);
        else if (child.kind == PsKind::kParameterInit && IsPrivate(child.name))
            if (const PsValue* value = child.Value())
                entries.push_back({'I', child.name.local, ValueText(*value)});
    }
    return entries;
}

HRESULT BuildDevMode(const PrinterDescription& printer, const PsNode& ticket, std::vector<std::uint8_t>* bytes,
                     std::string* error)
{
    // The private part is encoded and measured first, so a refusal leaves *bytes untouched and
    // writes no DEVMODE.
    const std::vector<std::uint8_t> privatePart = EncodeDevModePrivatePart(PrivateEntriesOf(ticket));
    if (privatePart.size() > std::numeric_limits<std::uint16_t>::max()) {
        *error = "the ticket's private settings take " + std::to_string(privatePart.size()) +
                 " bytes, more than the 65535 a device mode can carry";
        return HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER);
    }
    // Value-initialised, so every field the filler does not set stays zero.
    DEVMODE devmode{};
    CDevModeFiller(printer, ticket, &devmode).Fill();
    // The size check above keeps this cast exact.
    devmode.dmDriverExtra = static_cast<std::uint16_t>(privatePart.size());
    // The public DEVMODE comes first and the private bytes follow it: a 300-byte private part
    // gives sizeof(DEVMODE) + 300 bytes.
    bytes->resize(sizeof(DEVMODE) + privatePart.size());
    std::memcpy(bytes->data(), &devmode, sizeof(DEVMODE));
    std::memcpy(bytes->data() + sizeof(DEVMODE), privatePart.data(), privatePart.size());
    return S_OK;
}

} // namespace printschema
