/*
 * Hands the pipeline an XPS package's parts one call at a time, in print order: the package, its
 * FixedDocumentSequence, then each FixedDocument followed by its FixedPages. Start must succeed
 * before GetXpsPart. It finds the sequence through the root relationships and reads the document
 * list, the job ticket and a page count. Each page is built from its relationships and a scan of
 * its markup, followed through resource dictionaries. Tickets, resources and dictionary scans are
 * cached by part key, so parts shared between pages are made once. Failures are recorded in the
 * archive's diagnostics and thrown as CXDException.
 */
#include "host/package/PackageProvider.h"

#include <unordered_set>

#include "host/package/DocumentParts.h"
#include "host/package/FixedPagePart.h"
#include "host/package/FontPart.h"
#include "host/package/MemoryReadStream.h"
#include "host/package/PackageContent.h"
#include "host/package/PartName.h"
#include "host/package/TypedPart.h"
#include "host/package/XmlScanner.h"
#include "host/package/XpsNames.h"
#include "parts/PartReference.h"
#include "platform/com/XDException.h"

namespace {

using namespace xps_names;

// The kind of a resource that only a relationship names: by content type, else by extension.
ResourceKind KindOfType(std::string_view type, const std::string& extension)
{
    // Any content type containing "font" counts as a font. A content type that is set but unknown
    // gives Other without a look at the extension, which is used only when no type is known.
    if (type == kTypeFont || type == kTypeObfuscatedFont || type.find("font") != std::string_view::npos)
        return ResourceKind::Font;
    if (type.starts_with("image/"))
        return ResourceKind::Image;
    if (type == kTypeColorProfile)
        return ResourceKind::ColorProfile;
    if (type == kTypeDictionary)
        return ResourceKind::ResourceDictionary;
    if (!type.empty())
        return ResourceKind::Other;
    // Reached only when the content type is empty. For example, "/Resources/a.icm" with no type
    // gives ColorProfile, and an unlisted extension gives Other.
    static const std::map<std::string, ResourceKind> byExtension = {
        {"ttf", ResourceKind::Font},   {"otf", ResourceKind::Font},   {"odttf", ResourceKind::Font},
        {"ttc", ResourceKind::Font},   {"png", ResourceKind::Image},  {"jpg", ResourceKind::Image},
        {"jpeg", ResourceKind::Image}, {"tif", ResourceKind::Image},  {"tiff", ResourceKind::Image},
        {"wdp", ResourceKind::Image},  {"jxr", ResourceKind::Image},  {"icc", ResourceKind::ColorProfile},
        {"icm", ResourceKind::ColorProfile}, {"dict", ResourceKind::ResourceDictionary}};
    const auto found = byExtension.find(extension);
    return found == byExtension.end() ? ResourceKind::Other : found->second;
}

// Image content types by extension, for packages whose content types do not say.
std::string ImageTypeOf(const std::string& extension)
{
    if (extension == "png")
        return "image/png";
    if (extension == "jpg" || extension == "jpeg")
        return "image/jpeg";
    if (extension == "tif" || extension == "tiff")
        return "image/tiff";
    if (extension == "wdp" || extension == "jxr")
        return "image/vnd.ms-photo";
    return std::string(kTypeOctetStream);
}

} // namespace

void CPackageProvider::Fail(const std::string& part, const std::string& message)
{
    // The recorded diagnostic is what Start later reports as the first failure; the throw unwinds
    // to the GuardResult in Start or GetXpsPart.
    throw CXDException(archive_->Diagnostics().Record(HRESULT_FROM_WIN32(ERROR_INVALID_DATA), part, message));
}

ComPtr<IPrintReadStream> CPackageProvider::Open(const std::string& part)
{
    const PackageEntry* entry = archive_->Find(part);
    if (!entry)
        Fail(part, "is missing from the package");
    ComPtr<IPrintReadStream> stream;
    ThrowIfFailed(archive_->OpenStream(*entry, std::nullopt, stream.Put()));
    return stream;
}

std::vector<Relationship> CPackageProvider::RelationshipsOf(const std::string& part)
{
    std::vector<Relationship> relationships;
    const std::string name = part_name::RelationshipsOf(part);
    // A part without a relationships part simply has no relationships; only one that is present
    // but unreadable is an error.
    if (!archive_->Find(name))
        return relationships;
    std::string why;
    const HRESULT hr = ReadRelationships(Open(name).Get(), part, &relationships, &why);
    if (FAILED(hr)) {
        archive_->Diagnostics().Record(hr, name, why);
        throw CXDException(hr);
    }
    return relationships;
}

std::vector<std::string> CPackageProvider::ReadReferenceList(const std::string& part, std::string_view root, std::string_view element,
                                                           std::string_view* family)
{
    std::vector<std::string> names;
    std::string refused;  // why the handler stopped the scan
    std::string why;
    const HRESULT hr = ScanXml(
        Open(part).Get(),
        [&](const XmlStartTag& tag) {
            if (tag.depth == 0) {
                if (tag.localName != root || (tag.namespaceUri != kXpsNamespace && tag.namespaceUri != kOpenXpsNamespace)) {
                    refused = "the root element is <" + std::string(tag.localName) + ">" +
                              (tag.namespaceUri.empty() ? std::string() : " of " + std::string(tag.namespaceUri)) + ", not the " +
                              std::string(root) + " of XPS or OpenXPS";
                    return HRESULT_FROM_WIN32(ERROR_INVALID_DATA);
                }
                // Only the root tag sets the family, so the sequence's root namespace decides
                // whether Start treats the job as OpenXPS.
                if (family)
                    *family = tag.namespaceUri == kOpenXpsNamespace ? kOpenXpsNamespace : kXpsNamespace;
            }
            // Elements with the wanted name are taken at any depth, not only as children of the
            // root.
            if (tag.localName != element)
                return S_OK;
            ResolvedPartReference name = ResolvePartReference(part, tag.Attribute("Source"));
            // A Source that resolves to anything but a part of the package stops the scan.
            if (name.target != PartReferenceTarget::Part) {
                refused = std::string(element) + " Source \"" + std::string(tag.Attribute("Source")) + "\" is not a part name";
                return HRESULT_FROM_WIN32(ERROR_INVALID_DATA);
            }
            names.push_back(std::move(name.partName));
            return S_OK;
        },
        &why);
    if (FAILED(hr)) {
        // The handler's own reason is preferred, since it says why the scan was stopped; otherwise
        // ScanXml's message is used.
        archive_->Diagnostics().Record(hr, part, refused.empty() ? why : refused);
        throw CXDException(hr);
    }
    return names;
}

std::uint64_t CPackageProvider::CountPages()
{
    // The count is only a hint. Any missing or unreadable document makes it zero instead of
    // failing the job, because the page walk reports such damage itself. PageContent is counted at
    // any depth, and document roots are not checked here.
    std::uint64_t count = 0;
    for (const std::string& document : documents_) {
        const PackageEntry* entry = archive_->Find(document);
        ComPtr<IPrintReadStream> stream;
        std::string ignored;
        if (!entry || FAILED(archive_->OpenStream(*entry, std::nullopt, stream.Put())) ||
            FAILED(ScanXml(stream.Get(), [&](const XmlStartTag& tag) {
                count += tag.localName == "PageContent";
                return S_OK;
            }, &ignored)))
            return 0;
    }
    return count;
}

HRESULT CPackageProvider::Start(PackageError* error)
{
    const HRESULT hr = GuardResult([&] {
        // External relationships are skipped. Only the first fixed-representation relationship
        // sets the sequence, and only the first thumbnail present in the package is kept.
        for (const Relationship& r : RelationshipsOf("/")) {
            if (r.external)
                continue;
            if (sequence_.empty() && IsRelationshipType(r.type, kRelFixedRepresentation))
                sequence_ = r.target;
            else if (!thumbnail_ && r.type == kRelThumbnail && archive_->Find(r.target))
                thumbnail_.Attach(new CThumbnailPart(r.target, std::make_shared<CPackageContent>(archive_, archive_->Find(r.target), std::nullopt),
                                                     archive_->ContentType(r.target)));
        }
        if (sequence_.empty())
            Fail(archive_->Path(), "has no FixedDocumentSequence (no fixed representation relationship in /_rels/.rels)");
        if (!archive_->Find(sequence_))
            Fail(sequence_, "the FixedDocumentSequence is missing from the package");
        std::string_view family;
        documents_ = ReadReferenceList(sequence_, "FixedDocumentSequence", "DocumentReference", &family);
        if (documents_.empty())
            Fail(sequence_, "the FixedDocumentSequence names no FixedDocument: the job has no page");
        openXps_ = family == kOpenXpsNamespace;
        jobTicket_ = TicketOf(sequence_, RelationshipsOf(sequence_));
        // Counted once the documents are known; a zero count is not an error here.
        pageCount_ = CountPages();
        return S_OK;
    });
    // The first recorded diagnostic wins; only a failure that recorded none gets the generic
    // message.
    if (FAILED(hr) && error) {
        *error = archive_->Diagnostics().First();
        if (!error->Failed())
            *error = PackageError{hr, archive_->Path(), "cannot be read"};
    }
    return hr;
}

HRESULT CPackageProvider::GetXpsPart(IUnknown** part)
{
    if (!part)
        return E_POINTER;
    *part = nullptr;
    // Once a call fails, every later call returns that same failure without reading further.
    if (FAILED(failure_))
        return failure_;
    failure_ = GuardResult([&] {
        *part = NextPart().Detach();
        return S_OK;
    });
    // Out of memory gets a diagnostic naming the package itself.
    if (failure_ == E_OUTOFMEMORY)
        archive_->Diagnostics().Record(failure_, archive_->Path(), "out of memory while reading");
    return failure_;
}

ComPtr<IUnknown> CPackageProvider::NextPart()
{
    ComPtr<IUnknown> part;
    // The stages run Package, then Sequence, then alternate Document and Page for each document,
    // then End, which keeps returning null.
    switch (stage_) {
    case Stage::Package:
        part.Attach(static_cast<IXpsDocument*>(new CXpsDocumentPart(thumbnail_)));
        stage_ = Stage::Sequence;
        return part;
    case Stage::Sequence:
        part.Attach(static_cast<IFixedDocumentSequence*>(new CFixedDocumentSequencePart(sequence_, jobTicket_)));
        stage_ = Stage::Document;
        return part;
    case Stage::Document:
        if (document_ >= documents_.size()) {
            // A job whose documents list no page fails only after every document has been walked,
            // when earlier parts were already handed out.
            if (pagesMade_ == 0)
                Fail(sequence_, "its FixedDocuments name no FixedPage: the job has no page");
            stage_ = Stage::End;
            return nullptr;
        }
        stage_ = Stage::Page;
        return MakeDocument(documents_[document_++]);
    case Stage::Page:
        // When a document's pages run out, the next document starts in the same call, so no null
        // is returned between documents.
        if (page_ >= pages_.size()) {
            stage_ = Stage::Document;
            return NextPart();
        }
        ++pagesMade_;
        return MakePage(pages_[page_++]);
    case Stage::End:
        break;
    }
    return nullptr;
}

ComPtr<IUnknown> CPackageProvider::MakeDocument(const std::string& name)
{
    // pages_ and page_ are replaced before the document part is made, so the Page stage walks this
    // document's list next.
    pages_ = ReadReferenceList(name, "FixedDocument", "PageContent", nullptr);
    page_ = 0;
    ComPtr<IUnknown> document;
    document.Attach(static_cast<IFixedDocument*>(new CFixedDocumentPart(name, TicketOf(name, RelationshipsOf(name)))));
    return document;
}

ComPtr<IPartPrintTicket> CPackageProvider::TicketOf(const std::string& part, const std::vector<Relationship>& relationships)
{
    for (const Relationship& r : relationships) {
        if (!r.external && IsRelationshipType(r.type, kRelPrintTicket))
            return Ticket(part, r.target);
    }
    return nullptr;
}

ComPtr<IPartPrintTicket> CPackageProvider::Ticket(const std::string& referrer, const std::string& name)
{
    // Keyed by part key, so a ticket that several parts name is one shared object. operator[]
    // inserts an empty slot, which is filled below.
    auto& slot = tickets_[part_name::Key(name)];
    if (!slot) {
        const PackageEntry* entry = archive_->Find(name);
        if (!entry)
            Fail(referrer, "has a PrintTicket relationship to " + name + ", which is missing from the package");
        slot.Attach(new CPlainPart<IPartPrintTicket>(entry->name, std::make_shared<CPackageContent>(archive_, entry, std::nullopt)));
    }
    return slot;
}

ResourceKind CPackageProvider::KindOf(const std::string& name) const
{
    return KindOfType(archive_->ContentType(name), part_name::Extension(name));
}

ComPtr<IUnknown> CPackageProvider::MakePage(const std::string& name)
{
    if (!archive_->Find(name))
        Fail(name, "the page is missing from the package");
    const std::vector<Relationship> relationships = RelationshipsOf(name);
    std::vector<MarkupReference> named;
    for (const Relationship& r : relationships) {
        // Only required-resource and restricted-font relationships add resources. Their kind comes
        // from the content type or extension, because no markup names them.
        if (!r.external && (IsRelationshipType(r.type, kRelRequiredResource) || IsRelationshipType(r.type, kRelRestrictedFont))) {
            if (!archive_->Find(r.target))
                Fail(name, "has a resource relationship to " + r.target + ", which is missing from the package");
            named.push_back({KindOf(r.target), r.target});
        }
    }
    // A page of usual size is inflated once: the bytes scanned here go to the page's first reader.
    const PackageEntry* entry = archive_->Find(name);
    std::shared_ptr<const std::string> inflated;
    // A page of up to kPageReadWhole bytes is read whole when the read-ahead budget has room; a
    // failed read gives the room back and leaves the page streamed. A larger page, or one that
    // finds the budget full, is scanned from a plain stream.
    if (entry->size <= kPageReadWhole && archive_->ReserveReadAhead(entry->size) &&
        FAILED(archive_->ReadWhole(*entry, std::nullopt, &inflated))) {
        archive_->ReleaseReadAhead(entry->size);
        inflated = nullptr;
    }
    // The content owns the room reserved from here on, also when the page fails below.
    auto content = std::make_shared<CPackageContent>(archive_, entry, std::nullopt, false, inflated);
    ComPtr<IPrintReadStream> markup;
    // The scan gets its own stream over the same bytes, while the content keeps its copy for the
    // page's first reader.
    if (inflated)
        markup.Attach(new CMemoryReadStream(std::move(inflated)));
    else
        markup = Open(name);
    std::vector<MarkupReference> references;
    std::string why;
    const HRESULT hr = ScanMarkupReferences(markup.Get(), MarkupRoot::FixedPage, &references, &why);
    if (FAILED(hr)) {
        archive_->Diagnostics().Record(hr, name, why);
        throw CXDException(hr);
    }
    for (const MarkupReference& reference : references) {
        // References that resolve outside the package are dropped, except a dictionary Source,
        // which must name a part.
        ResolvedPartReference resolved = ResolvePartReference(name, reference.uri);
        if (resolved.target == PartReferenceTarget::Part)
            named.push_back({reference.kind, std::move(resolved.partName)});
        else if (reference.kind == ResourceKind::ResourceDictionary)
            Fail(name, "has a ResourceDictionary Source \"" + reference.uri + "\" that does not name a part of the package");
    }
    ComPtr<IUnknown> page;
    page.Attach(static_cast<IFixedPage*>(new CFixedPagePart(entry->name, std::move(content), TicketOf(name, relationships),
                                                            PageResources(name, std::move(named)))));
    return page;
}

PageResourceList CPackageProvider::PageResources(const std::string& page, std::vector<MarkupReference> named)
{
    // Depth first, in the order named, each part once; a stack rather than recursion, since
    // dictionaries naming dictionaries make chains as long as the package.
    PageResourceList resources;
    std::unordered_set<std::string> seen;  // part keys
    // References are pushed in reverse, so popping from the back visits them in the order named.
    // Named A, B gives pending B, A, and A is visited first. A dictionary's inner references are
    // pushed the same way, so they are visited right after the dictionary.
    std::vector<MarkupReference> pending(std::make_move_iterator(named.rbegin()), std::make_move_iterator(named.rend()));
    std::size_t visits = 0;
    while (!pending.empty()) {
        const MarkupReference reference = std::move(pending.back());
        pending.pop_back();
        // Every pop counts, duplicates included, so a page that repeats one reference many times
        // is bounded as well.
        if (++visits > kMaxPageReferences)
            Fail(page, "names more than " + std::to_string(kMaxPageReferences) +
                           " parts, counting what its resource dictionaries name, and is refused");
        // A part seen before is skipped, which also breaks cycles between dictionaries; the first
        // kind named for a part is the one kept.
        if (!seen.insert(part_name::Key(reference.uri)).second)
            continue;
        if (part_name::IsPackageStructure(reference.uri))
            Fail(page, "names " + reference.uri + " as a resource, but that part belongs to the package's structure");
        const PackageEntry* entry = archive_->Find(reference.uri);
        if (!entry)
            Fail(page, "names " + reference.uri + ", which is missing from the package");
        // Resource returns the part held for the whole provider, so pages naming the same font
        // share one object.
        resources.emplace_back(entry->name, Resource(entry->name, reference.kind));
        if (reference.kind == ResourceKind::ResourceDictionary) {
            const std::vector<MarkupReference>& inner = DictionaryReferences(entry->name);
            pending.insert(pending.end(), inner.rbegin(), inner.rend());
        }
    }
    return resources;
}

const std::vector<MarkupReference>& CPackageProvider::DictionaryReferences(const std::string& name)
{
    const std::string key = part_name::Key(name);
    // Each dictionary is scanned once per provider; later pages reuse the resolved list.
    if (const auto found = dictionaryReferences_.find(key); found != dictionaryReferences_.end())
        return found->second;
    std::vector<MarkupReference> references;
    std::string why;
    const HRESULT hr = ScanMarkupReferences(Open(name).Get(), MarkupRoot::ResourceDictionary, &references, &why);
    if (FAILED(hr)) {
        archive_->Diagnostics().Record(hr, name, why);
        throw CXDException(hr);
    }
    std::vector<MarkupReference> resolved;
    for (const MarkupReference& reference : references) {
        const ResolvedPartReference target = ResolvePartReference(name, reference.uri);
        // References are resolved against the dictionary's own name. Those resolving outside the
        // package are dropped, as is one naming the dictionary itself; longer cycles are broken by
        // the seen set in PageResources.
        if (target.target == PartReferenceTarget::Part && part_name::Key(target.partName) != key)
            resolved.push_back({reference.kind, target.partName});
    }
    return dictionaryReferences_[key] = std::move(resolved);
}

ComPtr<IUnknown> CPackageProvider::Resource(const std::string& name, ResourceKind kind)
{
    // operator[] creates the slot empty, and a Fail below leaves it empty, so a later call for the
    // same name tries again.
    auto& slot = resources_[part_name::Key(name)];
    if (slot)
        return slot;
    const PackageEntry* entry = archive_->Find(name);
    const std::string type = archive_->ContentType(name);
    const std::string extension = part_name::Extension(name);
    // Every kind but Other reads through the archive's shared resource cache.
    auto content = [&](std::optional<FontObfuscationKey> key) { return std::make_shared<CPackageContent>(archive_, entry, key, kind != ResourceKind::Other); };
    switch (kind) {
    case ResourceKind::Font:
        if (type == kTypeObfuscatedFont || (type.empty() && extension == "odttf")) {
            const auto key = FontObfuscationKeyOf(name);
            if (!key)
                Fail(name, "an obfuscated font whose name is not a GUID, so it cannot be restored");
            slot.Attach(static_cast<IPartFont*>(new CFontPart(entry->name, content(key), std::string(kTypeFont), Font_Obfusticate)));
        } else {
            // A font without a content type is given the standard font type.
            slot.Attach(static_cast<IPartFont*>(new CFontPart(entry->name, content(std::nullopt), type.empty() ? std::string(kTypeFont) : type, Font_Normal)));
        }
        break;
    case ResourceKind::Image:
        slot.Attach(static_cast<IPartImage*>(new CImagePart(entry->name, content(std::nullopt), type.empty() ? ImageTypeOf(extension) : type)));
        break;
    case ResourceKind::ColorProfile:
        slot.Attach(static_cast<IPartColorProfile*>(new CPlainPart<IPartColorProfile>(entry->name, content(std::nullopt))));
        break;
    case ResourceKind::ResourceDictionary:
        slot.Attach(static_cast<IPartResourceDictionary*>(new CPlainPart<IPartResourceDictionary>(entry->name, content(std::nullopt))));
        break;
    case ResourceKind::Other:
        slot.Attach(static_cast<IPartBase*>(new CPlainPart<IPartBase>(entry->name, content(std::nullopt))));
        break;
    }
    return slot;
}
