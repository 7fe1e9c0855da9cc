/*
 * Adapts the shared part queue to the consumer interface a filter writes to. Every Send pushes its
 * part unchanged and in call order, and CloseSender closes the queue so that the reading side sees
 * the end. The provider of the next filter holds the same queue. GetNewEmptyPart makes parts
 * without touching the queue at all.
 */
#include "host/runner/QueueConsumer.h"

#include "host/package/PartFactory.h"
#include "platform/com/XDException.h"

ComPtr<IXpsDocumentConsumer> CQueueConsumer::Create(std::shared_ptr<CPartQueue> queue)
{
    ComPtr<IXpsDocumentConsumer> consumer;
    consumer.Attach(new CQueueConsumer(std::move(queue)));
    return consumer;
}

// The queue allocates and locks, either of which may raise; nothing raised may reach the filter.
HRESULT CQueueConsumer::Push(IUnknown* part)
{
    return GuardResult([&] { return queue_->Push(part); });
}

// All five Send methods go through Push, so the queue never sees what kind of part it holds.
HRESULT CQueueConsumer::SendXpsUnknown(IUnknown* part) { return Push(part); }
HRESULT CQueueConsumer::SendXpsDocument(IXpsDocument* document) { return Push(document); }
HRESULT CQueueConsumer::SendFixedDocumentSequence(IFixedDocumentSequence* sequence) { return Push(sequence); }
HRESULT CQueueConsumer::SendFixedDocument(IFixedDocument* document) { return Push(document); }
HRESULT CQueueConsumer::SendFixedPage(IFixedPage* page) { return Push(page); }
HRESULT CQueueConsumer::CloseSender()
{
    // Closing can raise like pushing, and is guarded the same way.
    return GuardResult([&] { return queue_->Close(); });
}

HRESULT CQueueConsumer::GetNewEmptyPart(const char* uri, REFIID iid, void** part, IPrintWriteStream** stream)
{
    // The empty part is not queued here; it reaches the next filter only once it is sent.
    return CreateEmptyPart(uri, iid, part, stream);
}
