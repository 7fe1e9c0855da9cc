/*
 * Builds a new XPS package from parts sent one at a time. Each page is written with its resources,
 * print ticket and relationships as it arrives. Each document's markup is written when the next
 * document starts or the sender closes, and the sequence, root relationships and content types
 * only at close. Every Send method runs through Guarded, so the first failure, recorded by Fail,
 * is returned by every later call. taken_ holds the key of every name handed out, shared_ keeps
 * one entry per written resource, and defaults_ and overrides_ collect content types.
 */
#include "host/package/XpsPackageWriter.h"

#include <cstring>
#include <functional>
#include <unordered_set>

#include "platform/com/XDException.h"
#include "host/package/PartFactory.h"
#include "host/package/PartName.h"
#include "host/package/XpsNames.h"

namespace {

using namespace xps_names;

constexpr HRESULT kIllegalMethodCall = MakeHresult(0x8000000E);
// Parts are copied and compared in chunks of this many bytes.
constexpr ULONG kChunk = 65536;

// Reads up to size bytes, as many as the stream has; fewer only at its end.
ULONG ReadFull(IPrintReadStream* stream, std::uint8_t* buffer, ULONG size, const std::function<void(HRESULT)>& fail)
{
    ULONG done = 0;
    while (done < size) {
        ULONG read = 0;
        BOOL end = 0;
        // fail is called on a read error; the callers here pass a lambda that throws through Fail,
        // so the loop does not go on after it. A zero read stops the loop as well as the end flag,
        // so a stream that never sets end cannot spin.
        if (const HRESULT hr = stream->ReadBytes(buffer + done, size - done, &read, &end); FAILED(hr))
            fail(hr);
        done += read;
        if (end || read == 0)
            break;
    }
    return done;
}

std::string EscapeAttribute(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    // Every attribute written here is in double quotes, so these four characters are all that is
    // escaped.
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string TypeByExtension(const std::string& extension)
{
    static const std::map<std::string, std::string_view> types = {
        {"fpage", kTypePage},       {"fdoc", kTypeDocument},     {"fdseq", kTypeSequence},
        {"dict", kTypeDictionary},  {"icc", kTypeColorProfile},  {"icm", kTypeColorProfile},
        {"ttf", kTypeFont},         {"otf", kTypeFont},          {"odttf", kTypeObfuscatedFont},
        {"png", "image/png"},       {"jpg", "image/jpeg"},       {"jpeg", "image/jpeg"},
        {"tif", "image/tiff"},      {"tiff", "image/tiff"},      {"wdp", "image/vnd.ms-photo"},
        {"jxr", "image/vnd.ms-photo"}, {"xml", kTypePrintTicket}};
    // extension comes in lower case from part_name::Extension, so "PNG" finds "png"; an unknown
    // one such as "bin" gives application/octet-stream.
    const auto found = types.find(extension);
    return std::string(found == types.end() ? kTypeOctetStream : found->second);
}

// The part's name; E_INVALIDARG for a part that is not one.
std::string UriOf(IUnknown* part)
{
    ComPtr<IPartBase> base;
    ThrowIfFailed(QueryTo(part, &base));
    std::string uri;
    ThrowIfFailed(base->GetUri(&uri));
    return uri;
}

} // namespace

HRESULT CXpsPackageWriter::Open(const std::string& path, PackageError* error)
{
    std::string why;
    const HRESULT hr = zip_.Open(path, &why);
    if (FAILED(hr)) {
        diagnostics_.Record(hr, path, "cannot be created: " + why);
        if (error)
            *error = diagnostics_.First();
        // Setting failure_ makes every later Guarded call return hr without touching the ZIP.
        failure_ = hr;
    }
    return hr;
}

void CXpsPackageWriter::Fail(HRESULT hr, const std::string& part, const std::string& message)
{
    // Records the message and throws; Guarded turns the exception back into an HRESULT and keeps
    // it in failure_.
    throw CXDException(diagnostics_.Record(hr, part, message));
}

template <class Body>
HRESULT CXpsPackageWriter::Guarded(const char* what, Body&& body)
{
    // The first failure sticks: later calls return it without running body, and after close they
    // are refused.
    if (FAILED(failure_))
        return failure_;
    if (closed_)
        return kIllegalMethodCall;
    const HRESULT hr = GuardResult(body);
    if (FAILED(hr)) {
        diagnostics_.Record(hr, "", std::string(what) + " failed");  // kept only when nothing more precise came first
        failure_ = hr;
    }
    return hr;
}

std::string CXpsPackageWriter::UniqueName(const std::string& wanted, const char* fallback)
{
    // An empty or invalid wanted name takes fallback; the key is reserved at once, so a later call
    // cannot be given it.
    std::string name = part_name::IsValid(wanted) ? wanted : std::string(fallback);
    if (taken_.insert(part_name::Key(name)).second)
        return name;
    const std::size_t slash = name.rfind('/');
    std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot < slash)
        dot = name.size();
    // A taken name gets "-2", "-3" and so on before its extension: "/Documents/1/Pages/1.fpage"
    // becomes "/Documents/1/Pages/1-2.fpage"; a dot before the last slash is no extension, so
    // "/a.b/c" becomes "/a.b/c-2".
    for (unsigned n = 2;; ++n) {
        std::string candidate = name.substr(0, dot) + "-" + std::to_string(n) + name.substr(dot);
        if (taken_.insert(part_name::Key(candidate)).second)
            return candidate;
    }
}

void CXpsPackageWriter::RegisterType(const std::string& name, const std::string& contentType)
{
    const std::string extension = part_name::Extension(name);
    if (!extension.empty()) {
        // The first type seen for an extension becomes its Default; a later part with that
        // extension but another type, or a part with no extension, gets an Override instead. After
        // an .xml print ticket, an .xml part of another type is listed by name.
        const auto [slot, added] = defaults_.emplace(extension, contentType);
        if (added || slot->second == contentType)
            return;
    }
    overrides_.emplace_back(name, contentType);
}

void CXpsPackageWriter::WriteContent(const std::string& name, IPartBase* part, const std::string& contentType,
                                     const std::optional<FontObfuscationKey>& key, WrittenPart* written)
{
    ComPtr<IPrintReadStream> stream;
    HRESULT hr = part->GetStream(stream.Put());
    // ResultNotAvailable gets its own message, naming an unclosed write stream as the cause.
    if (hr == ResultNotAvailable)
        Fail(hr, name, "was sent before the stream filling it was closed");
    if (FAILED(hr))
        Fail(hr, name, "its content cannot be read");
    EXpsCompressionOptions compression = Compression_Normal;
    // A failing GetPartCompression leaves compression at Compression_Normal, so the entry is
    // compressed.
    part->GetPartCompression(&compression);
    // ZIP entry names drop the leading slash of the part name.
    if (FAILED(hr = zip_.BeginEntry(std::string_view(name).substr(1), compression != Compression_NotCompressed)))
        Fail(hr, name, "cannot be written: " + zip_.SystemError());
    std::uint64_t offset = 0;
    std::vector<std::uint8_t> buffer(kChunk);
    for (;;) {
        ULONG read = 0;
        BOOL end = 0;
        if (FAILED(hr = stream->ReadBytes(buffer.data(), kChunk, &read, &end)))
            Fail(hr, name, "its content cannot be read");
        if (written && offset + read <= kKeepObjectFrom)
            written->bytes.append(reinterpret_cast<const char*>(buffer.data()), read);
        if (key)
            ApplyFontObfuscation(*key, offset, buffer.data(), read);
        offset += read;
        if (read && FAILED(hr = zip_.Write(buffer.data(), read)))
            Fail(hr, name, "cannot be written: " + zip_.SystemError());
        if (end || read == 0)
            break;
    }
    if (FAILED(hr = zip_.EndEntry()))
        Fail(hr, name, "cannot be written: " + zip_.SystemError());
    // The type is registered only after the entry is complete.
    RegisterType(name, contentType);
    // A part larger than kKeepObjectFrom keeps its object instead of its bytes, and SameContent
    // re-reads it from there.
    if (written && offset > kKeepObjectFrom) {
        written->bytes.clear();
        ThrowIfFailed(QueryTo(part, &written->identity));
    }
}

bool CXpsPackageWriter::SameContent(const std::string& name, const WrittenPart& written, IPartBase* part)
{
    // Both lambdas throw through Fail; a stream that cannot be opened is reported as
    // ResultNotAvailable whatever GetStream returned.
    const auto fail = [&](HRESULT hr) { Fail(hr, name, "its content cannot be read"); };
    const auto open = [&](IPartBase* source) {
        ComPtr<IPrintReadStream> stream;
        if (FAILED(source->GetStream(stream.Put())))
            fail(ResultNotAvailable);
        return stream;
    };
    const ComPtr<IPrintReadStream> stream = open(part);
    std::vector<std::uint8_t> buffer(kChunk);
    if (!written.identity) {
        // One byte more than kept shows a longer part.
        buffer.resize(written.bytes.size() + 1);
        // With 10 bytes kept, a read of 11, or of fewer than 10, cannot equal them; only the same
        // 10 bytes followed by the end match.
        const ULONG read = ReadFull(stream.Get(), buffer.data(), static_cast<ULONG>(buffer.size()), fail);
        return std::string_view(reinterpret_cast<const char*>(buffer.data()), read) == written.bytes;
    }
    ComPtr<IPartBase> first;
    ThrowIfFailed(QueryTo(written.identity.Get(), &first));
    const ComPtr<IPrintReadStream> firstStream = open(first.Get());
    std::vector<std::uint8_t> firstBuffer(kChunk);
    // Larger parts are read side by side a chunk at a time; a length or byte difference ends with
    // false, and a short chunk read equally from both means both ended together.
    for (;;) {
        const ULONG read = ReadFull(stream.Get(), buffer.data(), kChunk, fail);
        const ULONG firstRead = ReadFull(firstStream.Get(), firstBuffer.data(), kChunk, fail);
        if (read != firstRead || std::memcmp(buffer.data(), firstBuffer.data(), read) != 0)
            return false;
        if (read < kChunk)
            return true;
    }
}

void CXpsPackageWriter::WriteText(const std::string& name, const std::string& contentType, const std::string& text)
{
    HRESULT hr = zip_.BeginEntry(std::string_view(name).substr(1), true);
    if (SUCCEEDED(hr))
        hr = zip_.Write(text.data(), text.size());
    if (SUCCEEDED(hr))
        hr = zip_.EndEntry();
    if (FAILED(hr))
        Fail(hr, name, "cannot be written: " + zip_.SystemError());
    // An empty type registers nothing; it is passed only for [Content_Types].xml, which does not
    // list itself.
    if (!contentType.empty())
        RegisterType(name, contentType);
}

void CXpsPackageWriter::WriteRelationships(const std::string& source, const std::vector<RelationshipRecord>& relationships)
{
    // Without relationships no part is written at all.
    if (relationships.empty())
        return;
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Relationships xmlns=\"";
    xml += kRelationshipsNamespace;
    xml += "\">";
    for (std::size_t i = 0; i < relationships.size(); ++i) {
        // Ids follow the list order: R0, R1 and so on.
        xml += "<Relationship Id=\"R" + std::to_string(i) + "\" Type=\"" + EscapeAttribute(relationships[i].type) +
               "\" Target=\"" + EscapeAttribute(relationships[i].target) + "\"/>";
    }
    xml += "</Relationships>";
    const std::string name = part_name::RelationshipsOf(source);
    // The name is reserved so UniqueName cannot later hand it to another part.
    taken_.insert(part_name::Key(name));
    WriteText(name, std::string(kTypeRelationships), xml);
}

std::string CXpsPackageWriter::ContentTypeOf(IUnknown* part, const std::string& name, std::optional<FontObfuscationKey>* key)
{
    std::string type;
    ComPtr<IPartFont> font;
    ComPtr<IPartImage> image;
    ComPtr<IPartThumbnail> thumbnail;
    ComPtr<IUnknown> other;
    // The first interface the part answers to decides. A font, image or thumbnail gives its own
    // type, and a print ticket, colour profile or dictionary gives a fixed one. An empty type
    // falls back to the extension.
    if (SUCCEEDED(QueryTo(part, &font))) {
        EXpsFontOptions options = Font_Normal;
        ThrowIfFailed(font->GetFontProperties(&type, &options));
        if (options == Font_Obfusticate) {
            *key = FontObfuscationKeyOf(name);
            if (!*key)
                Fail(E_INVALIDARG, name, "the font asks for obfuscation but its file name is not a GUID");
            return std::string(kTypeObfuscatedFont);
        }
        if (type == kTypeObfuscatedFont)
            Fail(E_INVALIDARG, name, "the font claims obfuscated content without asking for obfuscation");
    } else if (SUCCEEDED(QueryTo(part, &image))) {
        ThrowIfFailed(image->GetImageProperties(&type));
    } else if (SUCCEEDED(QueryTo(part, &thumbnail))) {
        ThrowIfFailed(thumbnail->GetThumbnailProperties(&type));
    } else if (SUCCEEDED(part->QueryInterface(IPartPrintTicket::kIid, other.PutVoid()))) {
        return std::string(kTypePrintTicket);
    } else if (SUCCEEDED(part->QueryInterface(IPartColorProfile::kIid, other.PutVoid()))) {
        return std::string(kTypeColorProfile);
    } else if (SUCCEEDED(part->QueryInterface(IPartResourceDictionary::kIid, other.PutVoid()))) {
        return std::string(kTypeDictionary);
    }
    return type.empty() ? TypeByExtension(part_name::Extension(name)) : type;
}

std::string CXpsPackageWriter::WriteShared(IUnknown* part, const std::string& user)
{
    const std::string name = UriOf(part);
    if (!part_name::IsValid(name))
        Fail(E_INVALIDARG, name, "is not a valid part name");
    if (part_name::IsPackageStructure(name))
        Fail(E_INVALIDARG, user, "names " + name + " as a resource, but that part belongs to the package's structure");
    ComPtr<IUnknown> identity;
    ThrowIfFailed(QueryTo(part, &identity));
    ComPtr<IPartBase> base;
    ThrowIfFailed(QueryTo(part, &base));
    // Resources are keyed by Key, so "/A.png" and "/a.png" are one resource; the first object sent
    // under a key is the one written.
    const std::string key = part_name::Key(name);
    if (const auto found = shared_.find(key); found != shared_.end()) {
        // The same object sent again, as by several pages, is written once.
        if (found->second.identity.Get() == identity.Get())
            return name;
        // Another object of the same name: the same bytes are the same resource.
        if (!SameContent(name, found->second, base.Get()))
            Fail(E_INVALIDARG, name, "two different parts of this name were sent");
        return name;
    }
    // A new resource whose key a page, document or other generated name already holds is refused
    // rather than renamed.
    if (!taken_.insert(key).second)
        Fail(E_INVALIDARG, name, "a resource has the name of another part of the package");
    std::optional<FontObfuscationKey> obfuscation;
    const std::string contentType = ContentTypeOf(part, name, &obfuscation);
    WrittenPart written;
    WriteContent(name, base.Get(), contentType, obfuscation, &written);
    // Recorded only after the content is written, so a failed write leaves no entry.
    shared_.emplace(key, std::move(written));
    return name;
}

void CXpsPackageWriter::CheckNamesOnce()
{
    std::unordered_set<std::string> names;
    // Compares every entry the ZIP holds by key, so "Pages/1.fpage" and "pages/1.FPAGE", distinct
    // to ZIP, count as one part and fail.
    for (const std::string_view entry : zip_.EntryNames()) {
        const std::string name = "/" + std::string(entry);
        if (!names.insert(part_name::Key(name)).second)
            Fail(E_FAIL, name, "would be written twice into the package, which would then not be one");
    }
}

// Not run through Guarded, so it answers S_OK even after a failure or close.
HRESULT CXpsPackageWriter::SendXpsUnknown(IUnknown* part)
{
    // Parts the chain does not know (story fragments, signatures) have no place in the regenerated
    // package: nothing refers to them any more.
    return part ? S_OK : E_POINTER;
}

HRESULT CXpsPackageWriter::SendXpsDocument(IXpsDocument* document)
{
    if (!document)
        return E_POINTER;
    return Guarded("writing the package thumbnail", [&] {
        ComPtr<IPartThumbnail> thumbnail;
        // A document without a thumbnail, or whose GetThumbnail fails, is written without one; "/"
        // names the package as the thumbnail's user in messages.
        if (SUCCEEDED(document->GetThumbnail(thumbnail.Put())) && thumbnail)
            thumbnail_ = WriteShared(thumbnail.Get(), "/");
        return S_OK;
    });
}

HRESULT CXpsPackageWriter::SendFixedDocumentSequence(IFixedDocumentSequence* sequence)
{
    if (!sequence)
        return E_POINTER;
    return Guarded("writing the FixedDocumentSequence", [&] {
        // Only the first sequence sent names the sequence part; a later one can still change its
        // print ticket.
        if (sequence_.empty()) {
            std::string uri;
            sequence->GetUri(&uri);
            sequence_ = UniqueName(uri, "/FixedDocumentSequence.fdseq");
        }
        ComPtr<IPartPrintTicket> ticket;
        if (SUCCEEDED(sequence->GetPrintTicket(ticket.Put())) && ticket)
            sequenceTicket_ = WriteShared(ticket.Get(), sequence_);
        return S_OK;
    });
}

void CXpsPackageWriter::StartDocument(const std::string& name, IPartPrintTicket* ticket)
{
    // Writes the document before this one, so each document's markup lists exactly the pages sent
    // after its start.
    FinishDocument();
    // The name is reserved now, though the markup is written only when the document finishes.
    current_ = DocumentRecord{UniqueName(name, "/Documents/1/FixedDocument.fdoc"), {}, {}};
    if (ticket)
        current_.ticket = WriteShared(ticket, current_.name);
    inDocument_ = true;
}

void CXpsPackageWriter::FinishDocument()
{
    if (!inDocument_)
        return;
    inDocument_ = false;
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<FixedDocument xmlns=\"" + Family() + "\">";
    // Pages are listed in the order they were written.
    for (const std::string& page : current_.pages)
        xml += "<PageContent Source=\"" + EscapeAttribute(page) + "\"/>";
    xml += "</FixedDocument>";
    WriteText(current_.name, std::string(kTypeDocument), xml);
    if (!current_.ticket.empty())
        WriteRelationships(current_.name, {{RelationshipType(Family(), kRelPrintTicket), current_.ticket}});
    // documents_ feeds the DocumentReference list at close.
    documents_.push_back(current_.name);
    current_ = {};
}

HRESULT CXpsPackageWriter::SendFixedDocument(IFixedDocument* document)
{
    if (!document)
        return E_POINTER;
    return Guarded("writing a FixedDocument", [&] {
        std::string uri;
        document->GetUri(&uri);
        ComPtr<IPartPrintTicket> ticket;
        // A failing GetPrintTicket is treated as no ticket.
        if (FAILED(document->GetPrintTicket(ticket.Put())))
            ticket.Reset();
        StartDocument(uri, ticket.Get());
        return S_OK;
    });
}

void CXpsPackageWriter::WritePage(IFixedPage* page)
{
    // A page sent before any FixedDocument starts one under the fallback name.
    if (!inDocument_)
        StartDocument({}, nullptr);
    std::string uri;
    ThrowIfFailed(page->GetUri(&uri));
    const std::string name = UniqueName(uri, "/Documents/1/Pages/1.fpage");
    // Resources first: a failing resource fails the page before its markup is out.
    std::vector<std::string> resources;
    ComPtr<IXpsPartIterator> iterator;
    ThrowIfFailed(page->GetXpsPartIterator(iterator.Put()));
    for (iterator->Reset(); !iterator->IsDone(); iterator->Next()) {
        std::string resourceUri;
        ComPtr<IUnknown> resource;
        ThrowIfFailed(iterator->Current(&resourceUri, resource.Put()));
        // A null resource from the iterator is skipped.
        if (resource)
            resources.push_back(WriteShared(resource.Get(), name));
    }
    std::string ticket;
    ComPtr<IPartPrintTicket> pageTicket;
    if (SUCCEEDED(page->GetPrintTicket(pageTicket.Put())) && pageTicket)
        ticket = WriteShared(pageTicket.Get(), name);
    // The page's markup is not shared: no WrittenPart is kept, so pages are never compared or
    // merged.
    WriteContent(name, page, std::string(kTypePage), std::nullopt);
    std::vector<RelationshipRecord> relationships;
    for (const std::string& resource : resources)
        relationships.push_back({RelationshipType(Family(), kRelRequiredResource), resource});
    if (!ticket.empty())
        relationships.push_back({RelationshipType(Family(), kRelPrintTicket), ticket});
    WriteRelationships(name, relationships);
    // The page joins the document only once it and its relationships are written.
    current_.pages.push_back(name);
}

HRESULT CXpsPackageWriter::SendFixedPage(IFixedPage* page)
{
    if (!page)
        return E_POINTER;
    return Guarded("writing a FixedPage", [&] {
        WritePage(page);
        return S_OK;
    });
}

HRESULT CXpsPackageWriter::CloseSender()
{
    // A second close after success returns S_OK; after a failure, Guarded returns the stored
    // failure.
    if (closed_ && SUCCEEDED(failure_))
        return S_OK;
    const HRESULT hr = Guarded("finishing the package", [&] {
        FinishDocument();
        // Without any sequence sent, one is still written under the fallback name.
        if (sequence_.empty())
            sequence_ = UniqueName({}, "/FixedDocumentSequence.fdseq");
        std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<FixedDocumentSequence xmlns=\"" + Family() + "\">";
        for (const std::string& document : documents_)
            xml += "<DocumentReference Source=\"" + EscapeAttribute(document) + "\"/>";
        xml += "</FixedDocumentSequence>";
        WriteText(sequence_, std::string(kTypeSequence), xml);
        if (!sequenceTicket_.empty())
            WriteRelationships(sequence_, {{RelationshipType(Family(), kRelPrintTicket), sequenceTicket_}});
        std::vector<RelationshipRecord> root = {{RelationshipType(Family(), kRelFixedRepresentation), sequence_}};
        if (!thumbnail_.empty())
            root.push_back({std::string(kRelThumbnail), thumbnail_});
        // "/" gives the package's own relationships part, /_rels/.rels.
        WriteRelationships("/", root);

        // Content types come last because every earlier write has registered its type by now.
        std::string types = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Types xmlns=\"";
        types += kContentTypesNamespace;
        types += "\">";
        for (const auto& [extension, type] : defaults_)
            types += "<Default Extension=\"" + EscapeAttribute(extension) + "\" ContentType=\"" + EscapeAttribute(type) + "\"/>";
        for (const auto& [name, type] : overrides_)
            types += "<Override PartName=\"" + EscapeAttribute(name) + "\" ContentType=\"" + EscapeAttribute(type) + "\"/>";
        types += "</Types>";
        WriteText("/[Content_Types].xml", {}, types);
        // Checked after every entry is in and before Finish, so a package with a repeated part is
        // never finished.
        CheckNamesOnce();
        std::string why;
        if (const HRESULT finished = zip_.Finish(&why); FAILED(finished))
            Fail(finished, "", "the package cannot be finished: " + why);
        return S_OK;
    });
    // closed_ is set whatever the result, so later Send calls no longer run their bodies.
    closed_ = true;
    return hr;
}

HRESULT CXpsPackageWriter::GetNewEmptyPart(const char* uri, REFIID iid, void** part, IPrintWriteStream** stream)
{
    // Not guarded: new parts can be made even after close or failure.
    return CreateEmptyPart(uri, iid, part, stream);
}
