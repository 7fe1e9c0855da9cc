/*
 * Builds small XPS jobs for the layout filter's tests, runs them and reads back what came out.
 * Ticket wraps a feature body in a PrintTicket root, and Duplex, NUp, NUpWith and JobSettingData
 * produce those bodies. MakeJob turns a JobSpec into the ordered list of parts. RunJob feeds that
 * list to a TestPipeline, starts a CLayoutFilter and sorts what the consumer received into a
 * JobRun. ContentOf and MarkupOf then read the bytes of the sent parts, so tests can inspect page
 * markup and tickets.
 */
#include "tests/layout/LayoutJobRun.h"

#include <gtest/gtest.h>

#include "layout/LayoutFilter.h"
#include "platform/printticket/PrintSchemaNames.h"

std::string Ticket(const std::string& body)
{
    // The xc prefix is bound to kPrivateKeywordNamespace, so bodies from JobSettingData and the
    // BorderLine feature of NUpWith resolve. The body is pasted in verbatim and not escaped; an
    // empty body gives an empty ticket root.
    return std::string("<psf:PrintTicket xmlns:psf=\"") + printschema::kFrameworkNs + "\" xmlns:psk=\"" +
           printschema::kKeywordsNs + "\" xmlns:xsi=\"" + printschema::kXsiNs + "\" xmlns:xsd=\"" + printschema::kXsdNs +
           "\" xmlns:xc=\"" + kPrivateKeywordNamespace + "\" version=\"1\">" + body + "</psf:PrintTicket>";
}

std::string Duplex(const char* option)
{
    // The option goes straight after "psk:", so callers pass the bare keyword: "TwoSidedLongEdge"
    // becomes psk:TwoSidedLongEdge.
    return std::string("<psf:Feature name=\"psk:JobDuplexAllDocumentsContiguously\"><psf:Option name=\"psk:") + option +
           "\"/></psf:Feature>";
}

std::string NUp(int pages)
{
    // NUpWith edits this text. It replaces the literal "psk:RightBottom" and cuts off the final
    // closing tag, so any change here must keep both of those.
    return "<psf:Feature name=\"psk:JobNUpAllDocumentsContiguously\"><psf:Option><psf:ScoredProperty name=\"psk:PagesPerSheet\">"
           "<psf:Value xsi:type=\"xsd:integer\">" + std::to_string(pages) +
           "</psf:Value></psf:ScoredProperty></psf:Option><psf:Feature name=\"psk:PresentationDirection\">"
           "<psf:Option name=\"psk:RightBottom\"/></psf:Feature></psf:Feature>";
}

std::string JobSettingData(std::initializer_list<std::pair<const char*, const char*>> members)
{
    std::string body = "<psf:Property name=\"xc:JobSettingData\">";
    // Each pair becomes one nested string-valued property, with no escaping. An empty list yields
    // an empty JobSettingData property.
    for (const auto& [name, value] : members)
        body += std::string("<psf:Property name=\"xc:") + name + "\"><psf:Value xsi:type=\"xsd:string\">" + value +
                "</psf:Value></psf:Property>";
    return body + "</psf:Property>";
}

std::string PageMarkup(int number)
{
    // The page number becomes the x of the line's end; page 3 draws "M 0,0 L 3,1". This lets a
    // test tell which source page a sent page came from.
    return R"(<FixedPage xmlns="http://schemas.microsoft.com/xps/2005/06" Width="793.7" Height="1122.5"><Path Data="M 0,0 L )" +
           std::to_string(number) + R"(,1" Stroke="#FF000000"/></FixedPage>)";
}

std::vector<ComPtr<IUnknown>> MakeJob(const JobSpec& spec)
{
    std::vector<ComPtr<IUnknown>> parts;
    // The parts go in reading order: the package, then the sequence, then each document's fdoc
    // followed by its pages.
    parts.push_back(AsPart(MakeTestObject<CTestXpsDocument>().Get()));
    auto sequence = MakeTestObject<CTestFixedDocumentSequence>("/FixedDocumentSequence.fdseq");
    if (!spec.jobTicket.empty())
        sequence->ticket = MakeTicketPart("/Metadata/Job_PT.xml", Ticket(spec.jobTicket)).Get();
    parts.push_back(AsPart(sequence.Get()));
    // This is a ceiling division, and documents must not be zero. For 5 pages over 2 documents,
    // perDocument is 3, so document 1 holds pages 1–3 and document 2 holds pages 4–5. For 4 pages
    // over 3 documents, perDocument is 2, so only two documents are made. With no page tickets the
    // loop never runs and no document part is added.
    const std::size_t perDocument = (spec.pageTickets.size() + spec.documents - 1) / spec.documents;
    for (std::size_t i = 0; i < spec.pageTickets.size(); ++i) {
        const std::size_t document = i / perDocument + 1;
        // A document part is pushed just before its first page, each time the index reaches a
        // multiple of perDocument.
        if (i % perDocument == 0) {
            const std::string documentName = "/Documents/" + std::to_string(document) + "/FixedDocument.fdoc";
            auto fixedDocument = MakeTestObject<CTestFixedDocument>(documentName);
            if (!spec.documentTicket.empty())
                fixedDocument->ticket = MakeTicketPart(documentName + ".pt.xml", Ticket(spec.documentTicket)).Get();
            parts.push_back(AsPart(fixedDocument.Get()));
        }
        // Page numbers run across documents: page 4 of the 5-over-2 example is
        // /Documents/2/Pages/4.fpage.
        const std::string name = "/Documents/" + std::to_string(document) + "/Pages/" + std::to_string(i + 1) + ".fpage";
        // An empty body leaves ticket null, so that page carries no ticket.
        ComPtr<CTestPrintTicketPart> ticket;
        if (!spec.pageTickets[i].empty())
            ticket = MakeTicketPart(name + ".pt.xml", Ticket(spec.pageTickets[i]));
        parts.push_back(AsPart(MakeTestObject<CTestFixedPage>(name, PageMarkup(static_cast<int>(i + 1)), ticket.Get()).Get()));
    }
    return parts;
}

JobRun RunJob(const JobSpec& spec, const std::string& printerName)
{
    TestPipeline pipeline(MakeJob(spec));
    // The properties are set only when given, so the filter sees them absent rather than set to 0
    // or an empty name.
    if (spec.landscapeRotation != 0)
        pipeline.propertyBag->SetInteger("LandscapeRotation", spec.landscapeRotation);
    if (!printerName.empty())
        pipeline.propertyBag->SetString("PrinterName", printerName);
    auto filter = MakeTestObject<CLayoutFilter>();
    JobRun run;
    // EXPECT rather than ASSERT keeps the run going after a failed Initialize. The run's result
    // then holds StartOperation's own HRESULT.
    EXPECT_EQ(pipeline.Initialize(filter.Get()), S_OK);
    run.result = filter->StartOperation();
    // The consumer's records are in send order, so sentPages and pages stay parallel and ordered.
    // The QueryInterface result for the sequence is not checked; run.sequence stays null if it
    // fails.
    for (const SentRecord& record : pipeline.consumer->records) {
        if (record.kind == SentKind::Page) {
            run.sentPages.push_back(record.uri);
            ComPtr<IFixedPage> page;
            EXPECT_EQ(record.part->QueryInterface(IFixedPage::kIid, page.PutVoid()), S_OK);
            run.pages.push_back(page);
        } else if (record.kind == SentKind::Document) {
            run.sentDocuments.push_back(record.uri);
        } else if (record.kind == SentKind::NewEmptyPart) {
            run.newParts.push_back(record.uri);
        } else if (record.kind == SentKind::Sequence) {
            record.part->QueryInterface(IFixedDocumentSequence::kIid, run.sequence.PutVoid());
        }
    }
    // Any shutdown request raised during the run counts as a test failure.
    EXPECT_TRUE(pipeline.managerControl->ShutdownRequests().empty());
    return run;
}

std::string ContentOf(IPartBase* part)
{
    ComPtr<IPrintReadStream> stream;
    EXPECT_EQ(part->GetStream(stream.Put()), S_OK);
    std::string text;
    // Reading goes in 4096-byte chunks until the end flag is set or a read returns nothing. A
    // failed read stops the loop and returns the text gathered so far, with no failure recorded.
    char buffer[4096];
    for (;;) {
        ULONG read = 0;
        BOOL end = 0;
        if (FAILED(stream->ReadBytes(buffer, sizeof buffer, &read, &end)))
            break;
        text.append(buffer, read);
        if (end || read == 0)
            break;
    }
    return text;
}

std::string MarkupOf(IFixedPage* page)
{
    ComPtr<IPartBase> base;
    EXPECT_EQ(page->QueryInterface(IPartBase::kIid, base.PutVoid()), S_OK);
    // If the page does not expose IPartBase, the expectation fails and the markup is empty.
    return base ? ContentOf(base.Get()) : std::string();
}

std::string NUpWith(int pages, const char* direction, const char* border)
{
    std::string feature = NUp(pages);
    // 15 is the length of "psk:RightBottom". The find relies on NUp always containing it.
    feature.replace(feature.find("psk:RightBottom"), 15, std::string("psk:") + direction);
    // The outer closing tag is dropped so the BorderLine feature nests inside the N-up feature,
    // then the tag is put back. For example, border "SolidLine" gives the option xc:SolidLine.
    return feature.substr(0, feature.size() - std::string("</psf:Feature>").size()) + "<psf:Feature name=\"xc:BorderLine\"><psf:Option name=\"xc:" + border +
           "\"/></psf:Feature></psf:Feature>";
}
