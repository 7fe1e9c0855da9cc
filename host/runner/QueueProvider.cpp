/*
 * The receiving end of the queue: each GetXpsPart pops the next part, with anything raised turned
 * into a failure result.
 */
#include "host/runner/QueueProvider.h"

#include "platform/com/XDException.h"

ComPtr<IXpsDocumentProvider> CQueueProvider::Create(std::shared_ptr<CPartQueue> queue)
{
    ComPtr<IXpsDocumentProvider> provider;
    provider.Attach(new CQueueProvider(std::move(queue)));
    return provider;
}

HRESULT CQueueProvider::GetXpsPart(IUnknown** part)
{
    return GuardResult([&] { return queue_->Pop(part); });
}
