#include "markup/PartMarkup.h"

#include "markup/SaxHandlerBase.h"

#include "platform/com/ComPtr.h"
#include "platform/com/SequentialReadAdapter.h"
#include "platform/com/XDException.h"

namespace {

// "<part name>: <reason>", the form in which a markup failure reaches the user.
void DescribeFailure(IPartBase* part, HRESULT hr, const std::string& reason, std::string* errorMessage)
{
    if (!errorMessage)
        return;
    std::string uri;
    if (FAILED(part->GetUri(&uri)) || uri.empty())
        uri = "(unnamed part)";
    *errorMessage = uri + ": " + (reason.empty() ? FormatHresult(hr) : reason);
}

}  // namespace

HRESULT ParsePartMarkup(IPartBase* part, ISAXContentHandler* handler, std::string* errorMessage)
{
    if (!part || !handler)
        return E_POINTER;
    return GuardResult([&] {
        std::string reason;
        ComPtr<IPrintReadStream> stream;
        HRESULT hr = part->GetStream(stream.Put());
        ComPtr<ISequentialStream> adapter;
        if (SUCCEEDED(hr))
            hr = CSequentialReadAdapter::Create(stream.Get(), adapter.Put());
        if (SUCCEEDED(hr))
            hr = ParseSax(adapter.Get(), handler, errorMessage ? &reason : nullptr);
        if (FAILED(hr)) {
            // A handler of ours writes nothing more once its input failed, and may know better
            // than the parser what went wrong.
            if (auto* base = dynamic_cast<CSaxHandlerBase*>(handler)) {
                base->ParseFailed(hr);
                if (!base->FailureReason().empty())
                    reason = base->FailureReason();
            }
            DescribeFailure(part, hr, reason, errorMessage);
        }
        return hr;
    });
}
