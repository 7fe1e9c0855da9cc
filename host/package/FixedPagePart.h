#pragma once
// A page: its markup, its print ticket and its resources (fonts, images, colour profiles, resource
// dictionaries), each resource named by its absolute part name.
#include <unordered_map>

#include "host/package/Part.h"
#include "host/package/PartIterator.h"
#include "platform/com/ComPtr.h"

class CFixedPagePart final : public CPart<IFixedPage> {
public:
    // resources hold each part once.
    CFixedPagePart(std::string uri, std::shared_ptr<const CPartContent> markup, ComPtr<IPartPrintTicket> ticket,
                   PageResourceList resources);

    HRESULT GetPrintTicket(IPartPrintTicket** ticket) override;
    // A null ticket removes the page's own ticket.
    HRESULT SetPrintTicket(IPartPrintTicket* ticket) override;
    HRESULT GetPagePart(const char* uri, IUnknown** part) override;
    HRESULT GetWriteStream(IPrintWriteStream** stream) override;
    // A resource of a name the page already has replaces the old one.
    HRESULT SetPagePart(IUnknown* part) override;
    HRESULT DeleteResource(const char* uri) override;
    HRESULT GetXpsPartIterator(IXpsPartIterator** iterator) override;

private:
    // The position of the resource of that name in resources_; resources_.size() when absent.
    std::size_t FindResource(const char* uri) const;
    void IndexResources();

    ComPtr<IPartPrintTicket> ticket_;
    PageResourceList resources_;
    std::unordered_map<std::string, std::size_t> index_;  // position in resources_ by part key, so that pages of many resources stay linear

};
