#pragma once
// Yields the parts of a package read in job order: the package, the sequence, then each document
// followed by its pages. Documents and pages are read when reached; resources and tickets are made
// once and shared by every page that uses them.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/com/ComBase.h"
#include "host/package/MarkupReferences.h"
#include "host/package/PackageArchive.h"
#include "host/package/PackageErrorSource.h"
#include "host/package/PartIterator.h"
#include "host/package/Relationships.h"
#include "host/package/XpsNames.h"
#include "platform/com/ComPtr.h"
#include "platform/pipeline/XpsDocumentFlow.h"

// A generous bound on the parts one page may name, directly and through its resource
// dictionaries: far above any real page, it keeps a hostile web of dictionaries from holding the
// job for long.
inline constexpr std::size_t kMaxPageReferences = 1u << 20;
// Pages up to this size are inflated whole for the resource scan and handed to their first reader;
// larger ones are scanned as a stream and inflated again when read. The pages in flight bound the
// memory this takes.
inline constexpr std::uint64_t kPageReadWhole = 1u << 20;

class CPackageProvider final : public CComBase<IXpsDocumentProvider>, public IPackageErrorSource {
public:
    explicit CPackageProvider(std::shared_ptr<CPackageArchive> archive) : archive_(std::move(archive)) {}

    // Reads the package relationships and the FixedDocumentSequence; a failure fills *error.
    HRESULT Start(PackageError* error);

    // After a failure every further call gives the same failure.
    HRESULT GetXpsPart(IUnknown** part) override;
    PackageError FirstError() const override { return archive_->Diagnostics().First(); }
    // The namespace family of the job, from its FixedDocumentSequence; known once Start succeeded.
    xps_names::XpsFamily Family() const { return openXps_ ? xps_names::XpsFamily::OpenXps : xps_names::XpsFamily::Xps; }
    // The pages the FixedDocuments name, counted once Start succeeded; 0 when they cannot be
    // counted (the reading of the pages tells why).
    std::uint64_t PageCount() const { return pageCount_; }

private:
    ComPtr<IUnknown> NextPart();
    // The PageContent elements of every FixedDocument, without recording a failure.
    std::uint64_t CountPages();
    ComPtr<IUnknown> MakeDocument(const std::string& name);
    ComPtr<IUnknown> MakePage(const std::string& name);
    // The resources of a page from the parts it names (resolved), with what its resource
    // dictionaries name in turn; a page naming more than kMaxPageReferences parts fails.
    PageResourceList PageResources(const std::string& page, std::vector<MarkupReference> named);
    ComPtr<IUnknown> Resource(const std::string& name, ResourceKind kind);
    ComPtr<IPartPrintTicket> Ticket(const std::string& referrer, const std::string& name);
    // The ticket among the relationships of a part; null when it has none.
    ComPtr<IPartPrintTicket> TicketOf(const std::string& part, const std::vector<Relationship>& relationships);
    std::vector<Relationship> RelationshipsOf(const std::string& part);
    const std::vector<MarkupReference>& DictionaryReferences(const std::string& name);
    // The Source attributes of the named elements of part, resolved; a part that is missing, not
    // well-formed, or whose root is not the XPS or OpenXPS element root fails. *family (optional)
    // gets the root's namespace.
    std::vector<std::string> ReadReferenceList(const std::string& part, std::string_view root, std::string_view element,
                                               std::string_view* family);
    ComPtr<IPrintReadStream> Open(const std::string& part);
    ResourceKind KindOf(const std::string& name) const;
    [[noreturn]] void Fail(const std::string& part, const std::string& message);

    std::shared_ptr<CPackageArchive> archive_;
    enum class Stage { Package, Sequence, Document, Page, End } stage_ = Stage::Package;
    std::string sequence_;
    ComPtr<IPartPrintTicket> jobTicket_;
    ComPtr<IPartThumbnail> thumbnail_;
    std::vector<std::string> documents_;
    std::size_t document_ = 0;
    std::vector<std::string> pages_;
    std::size_t page_ = 0;
    HRESULT failure_ = S_OK;
    bool openXps_ = false;
    std::size_t pagesMade_ = 0;
    std::uint64_t pageCount_ = 0;

    std::map<std::string, ComPtr<IUnknown>> resources_;                        // by part key
    std::map<std::string, ComPtr<IPartPrintTicket>> tickets_;                  // by part key
    std::map<std::string, std::vector<MarkupReference>> dictionaryReferences_;  // by part key, resolved
};
