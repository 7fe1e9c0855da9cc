// New page parts: names from the job's counter, the part and its stream from the consumer, the
// source pages' resources and the ticket attached.
#include <gtest/gtest.h>

#include "parts/NewPagePart.h"
#include "platform/com/ComBase.h"
#include "tests/support/TestConsumer.h"
#include "tests/support/TestObject.h"
#include "tests/support/TestParts.h"

namespace {

TEST(NewPagePart, NamesCountUpInTheJobAndStartAgainForTheNext)
{
    const auto namesOfOneJob = [] {
        // Each call makes a fresh counter, so equal results from two calls show the numbering
        // lives in the object and starts at 0 for each job.
        CNewPartNames names;
        return std::vector<std::string>{names.Next("/LO_NUpPage_"), names.Next("/LO_Empty_"), names.Next("/LO_NUpPage_")};
    };
    // One counter serves every prefix, so the second NUp page is numbered 2, not 1. The extension
    // is .xml unless one is given.
    const std::vector<std::string> expected = {"/LO_NUpPage_0.xml", "/LO_Empty_1.xml", "/LO_NUpPage_2.xml"};
    EXPECT_EQ(namesOfOneJob(), expected);
    EXPECT_EQ(namesOfOneJob(), expected);  // the same on every run
    CNewPartNames names;
    names.Next("/OD_Filler_");
    // Reset puts the counter back to 0, whatever was handed out before.
    names.Reset();
    EXPECT_EQ(names.Next("/OD_Filler_", ".fpage"), "/OD_Filler_0.fpage");
}

TEST(NewPagePart, TakesThePartItsStreamTheTicketAndTheSourcePagesResources)
{
    auto consumer = MakeTestObject<CTestConsumer>();
    auto ticket = MakeTestObject<CTestPrintTicketPart>("/LO_PT_0.xml", "<psf:PrintTicket/>");
    auto font = MakeTestObject<CTestFontPart>("/Documents/1/Resources/a.odttf", "font");
    auto sharedImage = MakeTestObject<CTestImagePart>("/Resources/shared.png", "png");
    auto otherImage = MakeTestObject<CTestImagePart>("/Documents/2/Resources/b.png", "png");
    auto first = MakeTestObject<CTestFixedPage>("/Documents/1/Pages/1.fpage");
    auto second = MakeTestObject<CTestFixedPage>("/Documents/2/Pages/1.fpage");
    // Each source page maps resource URIs to parts, stored as the interface they are used through.
    // The shared image sits on both pages.
    first->resources[font->uri] = static_cast<IPartFont*>(font.Get());
    first->resources[sharedImage->uri] = static_cast<IPartImage*>(sharedImage.Get());
    second->resources[sharedImage->uri] = static_cast<IPartImage*>(sharedImage.Get());
    second->resources[otherImage->uri] = static_cast<IPartImage*>(otherImage.Get());

    NewPagePart part;
    // Making the part asks the consumer for exactly one new empty part under the given name, and
    // the ticket is attached to the new page.
    ASSERT_EQ(MakeNewPagePart(consumer.Get(), "/LO_NUpPage_0.xml", ticket.Get(), &part), S_OK);
    EXPECT_EQ(part.name, "/LO_NUpPage_0.xml");
    ASSERT_EQ(consumer->records.size(), 1u);
    EXPECT_EQ(consumer->records[0].kind, SentKind::NewEmptyPart);
    EXPECT_EQ(consumer->records[0].uri, "/LO_NUpPage_0.xml");
    ComPtr<IPartPrintTicket> held;
    ASSERT_EQ(part.page->GetPrintTicket(held.Put()), S_OK);
    EXPECT_EQ(held.Get(), ticket.Get());

    // Resources of both source pages are merged into the new page by URI. The image both pages
    // share is added once: three entries, not four.
    ASSERT_EQ(AddPageResources(part.page.Get(), first.Get()), S_OK);
    ASSERT_EQ(AddPageResources(part.page.Get(), second.Get()), S_OK);
    auto* made = static_cast<CTestFixedPage*>(part.page.Get());
    ASSERT_EQ(made->resources.size(), 3u);
    // The stored pointer must be the very interface put in for the shared image, not merely an
    // equal object.
    EXPECT_EQ(made->resources.at("/Resources/shared.png").Get(), static_cast<IUnknown*>(static_cast<IPartImage*>(sharedImage.Get())));
    EXPECT_EQ(made->resources.count("/Documents/1/Resources/a.odttf"), 1u);
    EXPECT_EQ(made->resources.count("/Documents/2/Resources/b.png"), 1u);

    const char markup[] = "<FixedPage/>";
    ULONG written = 0;
    // sizeof counts the terminating zero, hence the minus one. The bytes reach the page's content
    // once the stream is closed.
    ASSERT_EQ(part.stream->WriteBytes(markup, sizeof markup - 1, &written), S_OK);
    part.stream->Close();
    EXPECT_EQ(made->Content(), markup);
}

// A consumer that can make no more parts (the disk is full).
class CFullConsumer final : public CComBase<IXpsDocumentConsumer> {
public:
    HRESULT SendXpsUnknown(IUnknown*) override { return E_NOTIMPL; }
    HRESULT SendXpsDocument(IXpsDocument*) override { return E_NOTIMPL; }
    HRESULT SendFixedDocumentSequence(IFixedDocumentSequence*) override { return E_NOTIMPL; }
    HRESULT SendFixedDocument(IFixedDocument*) override { return E_NOTIMPL; }
    HRESULT SendFixedPage(IFixedPage*) override { return E_NOTIMPL; }
    HRESULT CloseSender() override { return E_NOTIMPL; }
    // Only part creation is reached by the tests below. Its failure code must come back from
    // MakeNewPagePart unchanged.
    HRESULT GetNewEmptyPart(const char*, REFIID, void**, IPrintWriteStream**) override { return HRESULT_FROM_WIN32(112); }
};

TEST(NewPagePart, AConsumerFailureLeavesNoPart)
{
    auto consumer = MakeTestObject<CFullConsumer>();
    NewPagePart part;
    // On failure the out-part keeps its empty name, page and stream, so no half-made part is left
    // for the caller.
    EXPECT_EQ(MakeNewPagePart(consumer.Get(), "/LO_NUpPage_0.xml", nullptr, &part), HRESULT_FROM_WIN32(112));
    EXPECT_TRUE(part.name.empty());
    EXPECT_FALSE(part.page);
    EXPECT_FALSE(part.stream);
    // Null arguments are refused with E_POINTER.
    EXPECT_EQ(MakeNewPagePart(nullptr, "/LO_NUpPage_0.xml", nullptr, &part), E_POINTER);
    EXPECT_EQ(AddPageResources(nullptr, nullptr), E_POINTER);
}

}  // namespace
