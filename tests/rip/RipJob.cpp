/*
 * Builds one test print job around the RIP filter. PageTicket wraps Print Schema feature markup in
 * a PrintTicket root with its namespaces. The constructor puts an XpsDocument, a sequence and one
 * fixed document ahead of the caller's pages and gives them to a TestPipeline. That pipeline's
 * writer streams into device, whose bytes Calls parses. Run makes the filter and starts it.
 */
#include "tests/rip/RipJob.h"

#include <gtest/gtest.h>

std::string PageTicket(const std::string& features)
{
    return R"(<psf:PrintTicket xmlns:psf="http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework")"
           R"( xmlns:psk="http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords")"
           R"( xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns:xsd="http://www.w3.org/2001/XMLSchema")"
           R"( version="1">)" +
           features + "</psf:PrintTicket>";
}

RipJob::RipJob(std::vector<ComPtr<IUnknown>> pages)
{
    std::vector<ComPtr<IUnknown>> parts = {
        AsPart(MakeTestObject<CTestXpsDocument>().Get()),
        AsPart(MakeTestObject<CTestFixedDocumentSequence>("/FixedDocumentSequence.fdseq").Get()),
        AsPart(MakeTestObject<CTestFixedDocument>("/Documents/1/FixedDocument.fdoc").Get())};
    // The caller's pages follow the three structural parts, in the order given.
    parts.insert(parts.end(), pages.begin(), pages.end());
    pipeline = std::make_unique<TestPipeline>(std::move(parts));
    // The writer shares device with this job, so whatever the filter writes is what Calls and
    // CallsNamed later read.
    pipeline->communicator->writer = static_cast<IUnknown*>(MakeTestObject<CTestWriteStream>(device).Get());
}

HRESULT RipJob::Run()
{
    filter.Attach(new CRipFilter());
    // EXPECT rather than ASSERT: a failed Initialize is recorded, but StartOperation still runs
    // and its result is returned.
    EXPECT_EQ(pipeline->Initialize(filter.Get()), S_OK);
    return filter->StartOperation();
}

std::vector<LoggedCall> RipJob::CallsNamed(const std::string& name) const
{
    std::vector<LoggedCall> out;
    for (auto& call : Calls())
        if (call.Call() == name)
            out.push_back(call);
    return out;
}

ComPtr<IUnknown> Page(int number, const std::string& markup, const std::string& ticket)
{
    const std::string uri = "/Documents/1/Pages/" + std::to_string(number) + ".fpage";
    ComPtr<CTestPrintTicketPart> ticketPart;
    // With an empty ticket, ticketPart stays null and the page has no ticket part; Page(3, m, t)
    // puts t at /Documents/1/Metadata/Page3_PT.xml.
    if (!ticket.empty())
        ticketPart = MakeTicketPart("/Documents/1/Metadata/Page" + std::to_string(number) + "_PT.xml", ticket);
    return AsPart(MakeTestObject<CTestFixedPage>(uri, markup, ticketPart.Get()).Get());
}
