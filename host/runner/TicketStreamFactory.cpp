/*
 * Hands out readers over one ticket text kept in a shared, unchangeable string. Each stream is
 * given the shared pointer rather than a string of its own.
 */
#include "host/runner/TicketStreamFactory.h"

#include "platform/com/XDException.h"
#include "host/package/MemoryReadStream.h"

ComPtr<IPrintReadStreamFactory> CTicketStreamFactory::Create(std::string ticketXml)
{
    ComPtr<IPrintReadStreamFactory> factory;
    factory.Attach(new CTicketStreamFactory(std::move(ticketXml)));
    return factory;
}

CTicketStreamFactory::CTicketStreamFactory(std::string ticketXml)
    : ticket_(std::make_shared<const std::string>(std::move(ticketXml)))
{
}

HRESULT CTicketStreamFactory::GetStream(IPrintReadStream** stream)
{
    if (!stream)
        return E_POINTER;
    *stream = nullptr;
    return GuardResult([&] {
        *stream = new CMemoryReadStream(ticket_);
        return S_OK;
    });
}
