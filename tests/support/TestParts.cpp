/*
 * Implements the in-memory parts' behaviour: property getters and setters for fonts, images and
 * thumbnails, plus the page's resource map, resource iterator and ticket. A page made without
 * markup starts from a built-in empty page. A page's write stream swaps in its new content only
 * when closed, so readers keep seeing the old content until then.
 */
#include "tests/support/TestParts.h"

#include <vector>

namespace {

constexpr char kEmptyPage[] =
    "<FixedPage xmlns=\"http://schemas.microsoft.com/xps/2005/06\" Width=\"816\" Height=\"1056\" xml:lang=\"en-US\"/>";

// Walks a snapshot of a page's resources.
class CTestPartIterator final : public CComBase<IXpsPartIterator> {
public:
    // Copies the map's entries, in key order, so resources added or removed later do not show in
    // this iterator.
    explicit CTestPartIterator(const std::map<std::string, ComPtr<IUnknown>>& resources)
        : items(resources.begin(), resources.end()) {}

    void Reset() override { index = 0; }
    HRESULT Current(std::string* uri, IUnknown** part) override
    {
        if (!uri || !part)
            return E_POINTER;
        // Past the end Current fails instead of handing out null.
        if (index >= items.size())
            return E_FAIL;
        *uri = items[index].first;
        return items[index].second.CopyTo(part);
    }
    // Next never checks bounds; once index reaches the size IsDone is true and Current fails.
    BOOL IsDone() override { return index >= items.size(); }
    void Next() override { ++index; }

private:
    std::vector<std::pair<std::string, ComPtr<IUnknown>>> items;
    std::size_t index = 0;
};

HRESULT CopyText(const std::string& text, std::string* out)
{
    if (!out)
        return E_POINTER;
    *out = text;
    return S_OK;
}

} // namespace

HRESULT CTestFontPart::GetFontProperties(std::string* contentType, EXpsFontOptions* options)
{
    if (!contentType || !options)
        return E_POINTER;
    *contentType = fontContentType;
    *options = fontOptions;
    return S_OK;
}

HRESULT CTestFontPart::SetFontContent(const char* contentType)
{
    if (!contentType)
        return E_POINTER;
    fontContentType = contentType;
    return S_OK;
}

HRESULT CTestFontPart::SetFontOptions(EXpsFontOptions options)
{
    fontOptions = options;
    return S_OK;
}

// A null output gives E_POINTER through CopyText.
HRESULT CTestImagePart::GetImageProperties(std::string* contentType) { return CopyText(imageContentType, contentType); }

HRESULT CTestImagePart::SetImageContent(const char* contentType)
{
    if (!contentType)
        return E_POINTER;
    imageContentType = contentType;
    return S_OK;
}

// Empty markup takes kEmptyPage, so this constructor never leaves a page with empty content.
CTestFixedPage::CTestFixedPage(std::string partUri, std::string markup, IPartPrintTicket* pageTicket)
    : CTestPart(std::move(partUri), markup.empty() ? std::string(kEmptyPage) : std::move(markup)), ticket(pageTicket)
{
}

HRESULT CTestFixedPage::GetPrintTicket(IPartPrintTicket** out) { return CopyHeldPart(ticket, out); }

HRESULT CTestFixedPage::SetPrintTicket(IPartPrintTicket* value)
{
    ticket = value;
    return S_OK;
}

HRESULT CTestFixedPage::GetPagePart(const char* partUri, IUnknown** part)
{
    if (!partUri || !part)
        return E_POINTER;
    *part = nullptr;
    const auto it = resources.find(partUri);
    return it == resources.end() ? ResultNotFound : it->second.CopyTo(part);
}

HRESULT CTestFixedPage::GetWriteStream(IPrintWriteStream** stream)
{
    if (!stream)
        return E_POINTER;
    // As the host's pages: the page keeps its markup for readers until the new markup is complete.
    auto written = std::make_shared<TestContent>();
    auto* writer = new CTestWriteStream(written);
    // The lambda keeps written alive; closing makes it the page's content, while streams from
    // GetStream before that still read the old bytes.
    writer->onClose = [this, written] { content = written; };
    *stream = writer;
    return S_OK;
}

// Keyed by the part's own URI, so a second part with the same URI replaces the first; a part
// without IPartBase or URI leaves the map unchanged and returns that error.
HRESULT CTestFixedPage::SetPagePart(IUnknown* part)
{
    ComPtr<IPartBase> base;
    HRESULT hr = QueryTo(part, &base);
    std::string partUri;
    if (SUCCEEDED(hr))
        hr = base->GetUri(&partUri);
    if (SUCCEEDED(hr))
        resources[partUri] = part;
    return hr;
}

HRESULT CTestFixedPage::DeleteResource(const char* partUri)
{
    if (!partUri)
        return E_POINTER;
    // erase returns how many entries went, so an unknown name gives ResultNotFound.
    return resources.erase(partUri) ? S_OK : ResultNotFound;
}

HRESULT CTestFixedPage::GetXpsPartIterator(IXpsPartIterator** iterator)
{
    if (!iterator)
        return E_POINTER;
    *iterator = new CTestPartIterator(resources);
    return S_OK;
}

HRESULT CTestXpsDocument::GetThumbnail(IPartThumbnail** out) { return CopyHeldPart(thumbnail, out); }

HRESULT CTestXpsDocument::SetThumbnail(IPartThumbnail* value)
{
    thumbnail = value;
    return S_OK;
}
