/*
 * Forwards every call to the target consumer, counts the pages it accepted, and records the close
 * and its result.
 */
#include "host/runner/TrackedConsumer.h"

ComPtr<CTrackedConsumer> CTrackedConsumer::Create(IXpsDocumentConsumer* target)
{
    ComPtr<CTrackedConsumer> consumer;
    consumer.Attach(new CTrackedConsumer(target));
    return consumer;
}

HRESULT CTrackedConsumer::SendFixedPage(IFixedPage* page)
{
    const HRESULT hr = target_->SendFixedPage(page);
    if (SUCCEEDED(hr))
        pages_.fetch_add(1, std::memory_order_relaxed);
    return hr;
}

HRESULT CTrackedConsumer::CloseSender()
{
    // The result is kept even when it is a failure; closed_ means only that the filter did call
    // CloseSender.
    closeResult_ = target_->CloseSender();
    closed_ = true;
    return closeResult_;
}
