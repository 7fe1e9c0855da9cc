#include "layout/PageWrapper.h"


#include "framework/MarkupNames.h"
#include "framework/PartMarkup.h"
#include "layout/PlacementText.h"
#include "platform/com/Stream.h"
#include "platform/com/XDException.h"

PageWrapper::PageWrapper(CMarkupWriter& writer, std::string transform)
    : CMarkupCopier(writer, MarkupCopyOptions{.fragment = false, .movedFrom = {}, .stage = RewriteStage::kLayout}),
      transform_(std::move(transform))
{
}

HRESULT PageWrapper::OnStartElement(std::string_view uri, std::string_view localName, std::string_view qName,
                                    SaxAttributes attributes)
{
    if (IsXpsElement(uri, localName, kFixedPageResources))
        return WriteStartTag(kCanvasResources, attributes);
    const bool page = IsXpsElement(uri, localName, kFixedPageElement);
    HRESULT hr = page ? WriteFixedPageStartTag(uri, qName, attributes)
                      : CMarkupCopier::OnStartElement(uri, localName, qName, attributes);
    if (SUCCEEDED(hr) && page && !transform_.empty()) {
        const std::optional<std::string> clip = FixedPageClipText(attributes);
        if (!clip)
            return Fail(E_INVALIDARG, kNoPageSize);
        hr = WriteElementMarkup("<Canvas RenderTransform=\"" + transform_ + "\" Clip=\"" + *clip + "\">");
        canvasOpen_ = SUCCEEDED(hr);
    }
    return hr;
}

HRESULT PageWrapper::OnEndElement(std::string_view uri, std::string_view localName, std::string_view qName)
{
    if (IsXpsElement(uri, localName, kFixedPageResources))
        return WriteEndTag(kCanvasResources);
    if (IsXpsElement(uri, localName, kFixedPageElement)) {
        HRESULT hr = S_OK;
        if (canvasOpen_) {
            canvasOpen_ = false;
            hr = WriteElementMarkup("</Canvas>");
        }
        return FAILED(hr) ? hr : WriteEndTag(kFixedPageElement);
    }
    return CMarkupCopier::OnEndElement(uri, localName, qName);
}

HRESULT WrapPageInPlace(IFixedPage* page, const Gdiplus::Matrix& sheet, std::string* error)
{
    if (!page)
        return E_POINTER;
    return GuardResult([&] {
        ComPtr<IStream> buffer;
        HRESULT hr = CreateStreamOnHGlobal(buffer.Put());
        if (FAILED(hr))
            return hr;
        std::string markup;
        {
            CMarkupWriter writer(buffer.Get());
            ComPtr<PageWrapper> wrapper;
            wrapper.Attach(new PageWrapper(writer, TransformText(sheet)));
            hr = ParsePartMarkup(page, wrapper.Get(), error);
            if (SUCCEEDED(hr))
                hr = writer.Flush();
        }
        if (SUCCEEDED(hr))
            hr = buffer->Seek(0, STREAM_SEEK_SET, nullptr);
        if (SUCCEEDED(hr))
            hr = ReadStreamToEnd(buffer.Get(), &markup);
        ComPtr<IPrintWriteStream> stream;
        if (SUCCEEDED(hr))
            hr = page->GetWriteStream(stream.Put());
        for (std::size_t written = 0; SUCCEEDED(hr) && written < markup.size();) {
            ULONG count = 0;
            hr = stream->WriteBytes(markup.data() + written, static_cast<ULONG>(markup.size() - written), &count);
            if (SUCCEEDED(hr) && count == 0)
                hr = E_FAIL;
            written += count;
        }
        if (SUCCEEDED(hr))
            stream->Close();
        return hr;
    });
}
