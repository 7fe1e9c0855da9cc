#pragma once
// A page filter in a pipeline of its own: a job of one document whose parts carry ticket bodies
// (TicketFixtures.h), the filter run over it, and the ticket a part was given read back.
#include <string>
#include <vector>

#include "platform/com/ComPtr.h"
#include "tests/support/TestPipeline.h"
#include "tests/ticket/TicketFixtures.h"

struct FilterTestJob {
    ComPtr<CTestFixedDocumentSequence> sequence;
    ComPtr<CTestFixedDocument> document;
    std::vector<ComPtr<CTestFixedPage>> pages;
};

// One document of pages with markup; a ticket body that is empty gives the part no ticket of its own.
inline FilterTestJob MakeFilterTestJob(const std::string& sequenceTicket, const std::string& documentTicket,
                                       const std::vector<std::string>& pageTickets, const std::string& markup)
{
    const auto ticket = [](const std::string& uri, const std::string& body) {
        return body.empty() ? nullptr : MakeTicketPart(uri, TicketText(body));
    };
    FilterTestJob job;
    job.sequence = MakeTestObject<CTestFixedDocumentSequence>("/FixedDocumentSequence.fdseq",
                                                              ticket("/seq_PT.xml", sequenceTicket).Get());
    job.document = MakeTestObject<CTestFixedDocument>("/Documents/1/FixedDocument.fdoc",
                                                      ticket("/doc_PT.xml", documentTicket).Get());
    for (std::size_t i = 0; i < pageTickets.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        job.pages.push_back(MakeTestObject<CTestFixedPage>("/Documents/1/Pages/" + n + ".fpage", markup,
                                                           ticket("/page" + n + "_PT.xml", pageTickets[i]).Get()));
    }
    return job;
}

// Runs a new Filter over the job in *pipeline; the result of StartOperation.
template <class Filter>
HRESULT RunFilterOnJob(const FilterTestJob& job, TestPipeline* pipeline)
{
    std::vector<ComPtr<IUnknown>> parts = {AsPart(job.sequence.Get()), AsPart(job.document.Get())};
    for (const auto& page : job.pages)
        parts.push_back(AsPart(page.Get()));
    *pipeline = TestPipeline(parts);
    auto filter = MakeTestObject<Filter>();
    const HRESULT hr = pipeline->Initialize(filter.Get());
    return FAILED(hr) ? hr : filter->StartOperation();
}

// The ticket part's text as a DOM, and its name in *uri; null for no part.
inline ComPtr<CXmlDocument> ReadTicketPartDom(IPartPrintTicket* ticket, std::string* uri)
{
    if (!ticket)
        return nullptr;
    ticket->GetUri(uri);
    ComPtr<IPrintReadStream> stream;
    EXPECT_EQ(S_OK, ticket->GetStream(stream.Put()));
    std::string text;
    char buffer[4096];
    ULONG got = 0;
    BOOL end = 0;
    while (SUCCEEDED(stream->ReadBytes(buffer, sizeof buffer, &got, &end)) && got > 0)
        text.append(buffer, got);
    return LoadDom(text);
}
