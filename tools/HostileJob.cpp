/*
 * Writes small XPS packages, ordinary ZIP archives whose parts are malformed, self-referring or
 * oversized, one kind at a time. Each Maker pairs a kind (name, description, default size) with a
 * function turning a size into a list of entries. Most makers build on Package, a sound one-page
 * package, and then replace or add parts with Set or push_back. WriteHostileJob finds the kind by
 * name and hands its entries to Write, which streams them through CZipWriter at the best zlib
 * compression. HostileJobKinds lists the kinds in Makers' order.
 */
#include "tools/HostileJob.h"

#include <functional>

#include <zlib.h>

#include "host/package/XpsNames.h"
#include "host/package/ZipWriter.h"
#include "tools/GeneratedImage.h"

namespace {

using namespace xps_names;

struct Entry {
    std::string name;     // the ZIP entry name, as written
    std::string content;  // written `repeat` times, so that huge parts need no huge buffer
    // ZipBomb is the only maker here that sets this above 1.
    std::size_t repeat = 1;
};
using Entries = std::vector<Entry>;

// Entry names carry no leading slash; markup and relationship targets refer to the same parts with
// a "/" in front.
constexpr const char* kPage = "Documents/1/Pages/1.fpage";
constexpr const char* kPageRelationships = "Documents/1/Pages/_rels/1.fpage.rels";
constexpr const char* kSequence = "FixedDocumentSequence.fdseq";
constexpr const char* kDocument = "Documents/1/FixedDocument.fdoc";
constexpr const char* kRect = "M 96,96 L 480,96 480,480 96,480 Z";

std::string Ns(bool openXps) { return std::string(openXps ? kOpenXpsNamespace : kXpsNamespace); }

std::string Page(const std::string& body, bool openXps = false)
{
    // Every page has the same fixed size and language; only the namespace and body differ.
    return "<FixedPage xmlns=\"" + Ns(openXps) + "\" Width=\"816\" Height=\"1056\" xml:lang=\"en-US\">" + body + "</FixedPage>";
}

std::string ImagePath(const std::string& source)
{
    // The Viewbox takes the area from 0,0 to 2,2 of the image and maps it onto the Viewport from
    // 96 to 480 on each axis, the same square as kRect.
    return std::string("<Path Data=\"") + kRect + "\"><Path.Fill><ImageBrush ImageSource=\"" + source +
           "\" Viewbox=\"0,0,2,2\" ViewboxUnits=\"Absolute\" Viewport=\"96,96,384,384\" ViewportUnits=\"Absolute\"/></Path.Fill></Path>";
}

std::string Relationships(const std::string& body)
{
    return "<Relationships xmlns=\"" + std::string(kRelationshipsNamespace) + "\">" + body + "</Relationships>";
}

std::string Relationship(const std::string& type, const std::string& target)
{
    // Every relationship gets the Id R0, so a part built here holds one relationship.
    return "<Relationship Id=\"R0\" Type=\"" + type + "\" Target=\"" + target + "\"/>";
}

// A sound one-page package of the family with the page given; the cases change parts of it.
Entries Package(const std::string& page, bool openXps = false)
{
    std::string types = "<Types xmlns=\"" + std::string(kContentTypesNamespace) + "\">";
    // Defaults by extension give content types for every part the makers add, .dict and .png
    // included, so no part needs an Override.
    for (const auto& [extension, type] : {std::pair{"rels", kTypeRelationships}, {"fdseq", kTypeSequence}, {"fdoc", kTypeDocument},
                                          {"fpage", kTypePage}, {"dict", kTypeDictionary}, {"png", std::string_view("image/png")}})
        types += "<Default Extension=\"" + std::string(extension) + "\" ContentType=\"" + std::string(type) + "\"/>";
    types += "</Types>";
    // The page entry comes last, which DuplicateEntry relies on.
    return {
        {"[Content_Types].xml", types},
        {"_rels/.rels", Relationships(Relationship(RelationshipType(Ns(openXps), kRelFixedRepresentation), std::string("/") + kSequence))},
        {kSequence, "<FixedDocumentSequence xmlns=\"" + Ns(openXps) + "\"><DocumentReference Source=\"/" + kDocument +
                        "\"/></FixedDocumentSequence>"},
        {kDocument, "<FixedDocument xmlns=\"" + Ns(openXps) + "\"><PageContent Source=\"/" + kPage + "\"/></FixedDocument>"},
        {kPage, page},
    };
}

void Set(Entries* entries, const std::string& name, std::string content)
{
    // Replaces the first entry of that name in place, keeping its position and repeat; a new name
    // is appended with repeat 1.
    for (Entry& entry : *entries) {
        if (entry.name == name) {
            entry.content = std::move(content);
            return;
        }
    }
    entries->push_back({name, std::move(content)});
}

// Remote dictionaries that each name the next, the page naming the first.
Entries DictionaryChain(std::size_t length)
{
    Entries entries = Package(Page("<FixedPage.Resources><ResourceDictionary Source=\"/Resources/Dictionaries/0.dict\"/>"
                                   "</FixedPage.Resources><Path Data=\"" + std::string(kRect) + "\" Fill=\"{StaticResource b0}\"/>"));
    for (std::size_t i = 0; i < length; ++i) {
        std::string dictionary = "<ResourceDictionary xmlns=\"" + Ns(false) +
                                 "\" xmlns:x=\"http://schemas.microsoft.com/xps/2005/06/resourcedictionary-key\">"
                                 "<SolidColorBrush x:Key=\"b" + std::to_string(i) + "\" Color=\"#FF3060C0\"/>";
        // Only the last dictionary names no next one, so length 3 gives 0 to 1 to 2; with length 0
        // the page names 0.dict but no dictionary part exists.
        if (i + 1 < length)
            dictionary += "<ResourceDictionary Source=\"/Resources/Dictionaries/" + std::to_string(i + 1) + ".dict\"/>";
        dictionary += "</ResourceDictionary>";
        entries.push_back({"Resources/Dictionaries/" + std::to_string(i) + ".dict", std::move(dictionary)});
    }
    return entries;
}

// Remote dictionaries that each name every other: a page naming one reaches them all, over
// size × size references.
Entries DictionaryWeb(std::size_t size)
{
    Entries entries = Package(Page("<FixedPage.Resources><ResourceDictionary Source=\"/Resources/Dictionaries/0.dict\"/>"
                                   "</FixedPage.Resources>"));
    std::string names;
    for (std::size_t i = 0; i < size; ++i)
        names += "<ResourceDictionary Source=\"/Resources/Dictionaries/" + std::to_string(i) + ".dict\"/>";
    // Every dictionary names all of them, itself included, so size 3 means 3 parts each with 3
    // references, 9 in all.
    for (std::size_t i = 0; i < size; ++i)
        entries.push_back({"Resources/Dictionaries/" + std::to_string(i) + ".dict", "<ResourceDictionary xmlns=\"" + Ns(false) + "\">" + names + "</ResourceDictionary>"});
    return entries;
}

// A page whose image is one of the package's own structural parts.
Entries ImageNaming(const std::string& target)
{
    Entries entries = Package(Page(ImagePath(target)));
    // An empty relationships part is added for the page, so the image-is-page-relationships target
    // exists.
    entries.push_back({kPageRelationships, Relationships("")});
    return entries;
}

Entries ManyImages(std::size_t count)
{
    std::string body;
    for (std::size_t i = 0; i < count; ++i)
        body += ImagePath("/Resources/Images/" + std::to_string(i) + ".png");
    Entries entries = Package(Page(body));
    // One 2×2 gradient is stored under count different names, so each image is a separate part.
    const std::string png = MakeGradientPng(2);
    for (std::size_t i = 0; i < count; ++i)
        entries.push_back({"Resources/Images/" + std::to_string(i) + ".png", png});
    return entries;
}

Entries WithPart(const std::string& name, const std::string& content)
{
    Entries entries = Package(Page(""));
    Set(&entries, name, content);
    return entries;
}

Entries SequenceNamingPackageRelationships()
{
    Entries entries = Package(Page(""));
    // The package relationships name their own part as the fixed representation.
    Set(&entries, "_rels/.rels", Relationships(Relationship(RelationshipType(Ns(false), kRelFixedRepresentation), "/_rels/.rels")));
    return entries;
}

// An OpenXPS page in UTF-16 with its byte order mark.
Entries OpenXpsUtf16Page()
{
    const std::string page = "<?xml version=\"1.0\" encoding=\"UTF-16\"?>" + Page("<Path Data=\"" + std::string(kRect) + "\" Fill=\"#FF3060C0\"/>", true);
    std::string utf16 = "\xFF\xFE";
    // Each byte is followed by a zero byte, which after the FF FE byte order mark is little-endian
    // UTF-16 for this all-ASCII page.
    for (char c : page) {
        utf16 += c;
        utf16 += '\0';
    }
    return Package(utf16, true);
}

Entries OpenXpsLateRoot()
{
    // The 70 * 1024 dots put 71680 bytes of comment between the declaration and the root element.
    return Package("<?xml version=\"1.0\" encoding=\"UTF-8\"?><!--" + std::string(70 * 1024, '.') + "-->" +
                       Page("<Path Data=\"" + std::string(kRect) + "\" Fill=\"#FF3060C0\"/>", true),
                   true);
}

Entries DuplicateEntry()
{
    Entries entries = Package(Page("<Path Data=\"" + std::string(kRect) + "\" Fill=\"#FF3060C0\"/>"));
    // Copies the last entry, the page, so both ZIP entries share name and bytes.
    entries.push_back(entries.back());
    return entries;
}

// A page of one path repeated to about size bytes: markup that compresses hundreds of times over.
Entries RepetitivePage(std::size_t size)
{
    const std::string path = "<Path Data=\"M 96,96 L 720,96 720,960 96,960 Z\" Fill=\"#FF3060C0\"/>\n";
    std::string body;
    body.reserve(size);
    // The loop stops before size would be reached, so the body stays under it: each path is 66
    // bytes, and the default 1700000 gives 25757 paths, 1699962 bytes.
    while (body.size() + path.size() < size)
        body += path;
    return Package(Page(body));
}

Entries HugePathData(std::size_t size)
{
    std::string data = "M 0,0";
    data.reserve(size + 16);
    // Each segment adds 6 bytes, so data can pass size by up to 5; the extra 16 reserved covers
    // that.
    while (data.size() < size)
        data += " L 1,1";
    return Package(Page("<Path Data=\"" + data + "\" Fill=\"#FF3060C0\"/>"));
}

// An image of size zero bytes, which deflate squeezes to almost nothing.
Entries ZipBomb(std::size_t size)
{
    constexpr std::size_t kChunk = 1 << 20;
    Entries entries = Package(Page(ImagePath("/Resources/bomb.png")));
    // The repeat count rounds up to whole chunks of 1 MiB: the default 600 << 20 gives 600 chunks,
    // and a size of 1 still writes one full chunk.
    entries.push_back({"Resources/bomb.png", std::string(kChunk, '\0'), (size + kChunk - 1) / kChunk});
    return entries;
}

struct Maker {
    HostileJobKind kind;
    std::function<Entries(std::size_t)> make;
};

const std::vector<Maker>& Makers()
{
    // Built once, its order is the order HostileJobKinds reports; a default size of 0 marks kinds
    // whose maker ignores size.
    static const std::vector<Maker> makers = {
        {{"dictionary-chain", "remote resource dictionaries naming each other in a chain of SIZE", 50000}, DictionaryChain},
        {{"dictionary-web", "SIZE remote resource dictionaries each naming every other", 1100}, DictionaryWeb},
        {{"image-is-content-types", "an ImageBrush whose ImageSource is /[Content_Types].xml", 0},
         [](std::size_t) { return ImageNaming("/[Content_Types].xml"); }},
        {{"image-is-package-relationships", "an ImageBrush whose ImageSource is /_rels/.rels", 0},
         [](std::size_t) { return ImageNaming("/_rels/.rels"); }},
        {{"image-is-page-relationships", "an ImageBrush whose ImageSource is its own page's relationships part", 0},
         [](std::size_t) { return ImageNaming(std::string("/") + kPageRelationships); }},
        {{"many-images", "one page drawing SIZE different images", 100000}, ManyImages},
        {{"sequence-is-a-page", "a FixedDocumentSequence part holding a FixedPage", 0},
         [](std::size_t) { return WithPart(kSequence, Page("")); }},
        {{"sequence-is-package-relationships", "/_rels/.rels named as the fixed representation", 0},
         [](std::size_t) { return SequenceNamingPackageRelationships(); }},
        {{"empty-sequence", "a FixedDocumentSequence naming no document", 0},
         [](std::size_t) { return WithPart(kSequence, "<FixedDocumentSequence xmlns=\"" + Ns(false) + "\"/>"); }},
        {{"foreign-sequence-root", "a FixedDocumentSequence part whose root element is <Foo>", 0},
         [](std::size_t) { return WithPart(kSequence, "<Foo/>"); }},
        {{"foreign-document-root", "a FixedDocument part whose root element is <Foo>", 0},
         [](std::size_t) { return WithPart(kDocument, "<Foo/>"); }},
        {{"openxps-utf16-page", "an OpenXPS job whose page is UTF-16", 0}, [](std::size_t) { return OpenXpsUtf16Page(); }},
        {{"openxps-late-root", "an OpenXPS job whose page has 70 KiB before its root element", 0},
         [](std::size_t) { return OpenXpsLateRoot(); }},
        {{"duplicate-entry", "the page stored twice, byte for byte, as two ZIP entries", 0}, [](std::size_t) { return DuplicateEntry(); }},
        {{"repetitive-page", "a page of SIZE bytes of one path repeated", 1700000}, RepetitivePage},
        {{"huge-path-data", "a Path whose Data attribute is SIZE bytes", 12000000}, HugePathData},
        {{"zip-bomb", "an image of SIZE zero bytes", 600u << 20}, ZipBomb},
    };
    return makers;
}

HRESULT Write(const std::string& path, const Entries& entries, std::string* error)
{
    CZipWriter zip;
    // Once hr fails, every later step is skipped, so the first failure is the one returned.
    HRESULT hr = zip.Open(path, error, Z_BEST_COMPRESSION);
    for (const Entry& entry : entries) {
        if (SUCCEEDED(hr))
            hr = zip.BeginEntry(entry.name, true);
        // A repeat of 0 writes no bytes between BeginEntry and EndEntry.
        for (std::size_t i = 0; i < entry.repeat && SUCCEEDED(hr); ++i)
            hr = zip.Write(entry.content.data(), entry.content.size());
        if (SUCCEEDED(hr))
            hr = zip.EndEntry();
    }
    if (SUCCEEDED(hr))
        return zip.Finish(error);
    // The message from SystemError is filled in only when the caller passed error and nothing has
    // filled it yet.
    if (error && error->empty())
        *error = path + ": cannot be written: " + zip.SystemError();
    return hr;
}

} // namespace

const std::vector<HostileJobKind>& HostileJobKinds()
{
    // Copies the kinds from Makers once, on the first call.
    static const std::vector<HostileJobKind> kinds = [] {
        std::vector<HostileJobKind> list;
        for (const Maker& maker : Makers())
            list.push_back(maker.kind);
        return list;
    }();
    return kinds;
}

HRESULT WriteHostileJob(const std::string& path, std::string_view kind, std::size_t size, std::string* error)
{
    for (const Maker& maker : Makers()) {
        if (maker.kind.name == kind)
            return Write(path, maker.make(size ? size : maker.kind.defaultSize), error);
    }
    if (error)
        *error = "no hostile job of the kind \"" + std::string(kind) + "\"";
    // An unknown kind writes no file and returns E_INVALIDARG.
    return E_INVALIDARG;
}
