// The ticket store with the real PrintTicket provider and the built-in default printer.
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/PrintTicketStore.h"
#include "tests/framework/RecordingFilter.h"
#include "tests/support/TestPipeline.h"

namespace {

// Print schema framework namespace. It is the psf prefix in the tickets DeltaTicket writes and the
// psf prefix Queryable gives XPath, so the two must stay the same string.
constexpr char kFramework[] = "http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework";

// A delta ticket with the given features, each "Feature=Option" in the keyword namespace.
std::string DeltaTicket(std::initializer_list<std::pair<const char*, const char*>> features)
{
    // The header declares both psf and psk, so every feature and option written below uses the psk
    // prefix.
    std::string xml = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<psf:PrintTicket xmlns:psf=\"") + kFramework +
                      "\" xmlns:psk=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords\" version=\"1\">";
    // Each pair adds one Feature holding one Option. For example, {"PageOrientation", "Landscape"}
    // gives Feature psk:PageOrientation with Option psk:Landscape. An empty list gives a ticket
    // with no features, as used before initialisation.
    for (const auto& [feature, option] : features)
        xml += std::string("<psf:Feature name=\"psk:") + feature + "\"><psf:Option name=\"psk:" + option + "\"/></psf:Feature>";
    return xml + "</psf:PrintTicket>";
}

// The user's default ticket carrying both standard N-up features, 2 pages per sheet.
std::string UserTicketWithNUp()
{
    std::string ticket = DefaultUserTicket();
    // The last "</" is the root's end tag, so DocumentNUp becomes the root's last child. If no
    // such tag is found, the ticket is returned unchanged. The job-level N-up feature is expected
    // to be in DefaultUserTicket already, as the test asserts.
    const std::size_t end = ticket.rfind("</");
    const char* nup =
        "<psf:Feature name=\"psk:DocumentNUp\"><psf:Option><psf:ScoredProperty name=\"psk:PagesPerSheet\">"
        "<psf:Value xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
        "xsi:type=\"xsd:integer\">2</psf:Value></psf:ScoredProperty></psf:Option></psf:Feature>";
    if (end != std::string::npos)
        ticket.insert(end, nup);
    return ticket;
}

// A copy of ticket that XPath can query with the psf prefix, without touching the store's own.
ComPtr<CXmlDocument> Queryable(CXmlDocument* ticket)
{
    // Working on a clone keeps the selection namespace off the store's own document. A failed
    // clone is recorded by the EXPECT and yields a null copy.
    ComPtr<CXmlDocument> copy;
    EXPECT_EQ(CPrintTicketStore::CloneTicket(ticket, copy.Put()), S_OK);
    if (copy)
        copy->SetSelectionNamespaces({{"psf", kFramework}});
    return copy;
}

std::string FeatureXPath(const std::string& feature)
{
    // Compares only the part after the colon, so any prefix matches. For example,
    // "psk:DocumentNUp" matches "DocumentNUp". substring-after gives an empty string for a name
    // with no colon, so an unprefixed name never matches.
    return "/psf:PrintTicket/psf:Feature[substring-after(@name, ':') = '" + feature + "']";
}

bool HasFeature(CXmlDocument* ticket, const std::string& feature)
{
    XmlNode node;
    // Only S_OK counts as found; any other answer reads as absent.
    return Queryable(ticket)->SelectSingleNode(FeatureXPath(feature), &node) == S_OK;
}

// Every top-level feature with its option's local name.
std::map<std::string, std::string> Options(CXmlDocument* ticket)
{
    ComPtr<CXmlDocument> copy = Queryable(ticket);
    std::vector<XmlNode> features;
    // Only direct children of the root are listed, so nested features are ignored.
    EXPECT_EQ(copy->SelectNodes("/psf:PrintTicket/psf:Feature", &features), S_OK);
    std::map<std::string, std::string> options;
    for (const XmlNode& feature : features) {
        std::string name;
        std::string option;
        XmlNode optionNode;
        feature.GetAttribute("name", &name);
        if (copy->SelectSingleNode(feature, "psf:Option", &optionNode) == S_OK)
            optionNode.GetAttribute("name", &option);
        // find returns npos for a name without a colon, and npos + 1 wraps to 0, so such a name is
        // kept whole. A feature with no Option child maps to "". A repeated feature name keeps the
        // last option.
        options[name.substr(name.find(':') + 1)] = option.substr(option.find(':') + 1);
    }
    return options;
}

std::string Text(CXmlDocument* ticket)
{
    std::string text;
    // Tickets are compared by this serialised text, so two tickets are equal only if their saved
    // XML is identical.
    EXPECT_EQ(ticket->Save(&text), S_OK);
    return text;
}

// "/PT_<tag>_<digits>_<digits>.xml"
bool IsTicketPartName(const std::string& uri, const std::string& tag)
{
    const std::string prefix = "/PT_" + tag + "_";
    const std::string suffix = ".xml";
    // Rejects a URI too short to hold anything between prefix and suffix, which also guarantees
    // numbers below is not empty.
    if (uri.size() <= prefix.size() + suffix.size() || uri.compare(0, prefix.size(), prefix) != 0 ||
        uri.compare(uri.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    // For "/PT_LO_1_0.xml" with tag "LO", the prefix "/PT_LO_" and the suffix ".xml" leave "1_0".
    const std::string numbers = uri.substr(prefix.size(), uri.size() - prefix.size() - suffix.size());
    const std::size_t underscore = numbers.find('_');
    const auto digits = [](const std::string& text) {
        return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
    };
    // The text splits at the first underscore, and both sides must be non-empty digit runs. "1_0"
    // passes. "1_" and "1_2_3" fail, because the second side of "1_2_3" is "2_3", which contains a
    // non-digit.
    return underscore != std::string::npos && digits(numbers.substr(0, underscore)) && digits(numbers.substr(underscore + 1));
}

class PrintTicketStoreTest : public testing::Test {
protected:
    void Open(const std::string& userTicket)
    {
        // A fatal assertion in a helper returns only from the helper, so tests calling Open
        // continue even if it failed.
        ASSERT_EQ(store.Initialize(CTestReadStream::Make(userTicket).Get(), kDefaultPrinterName), S_OK);
    }
    CXmlDocument* Ticket(TicketScope scope)
    {
        CXmlDocument* ticket = nullptr;
        // A failed lookup is recorded and returns null; tests that then use the pointer stop
        // there.
        EXPECT_EQ(store.GetScopeTicket(scope, &ticket), S_OK);
        return ticket;
    }
    static ComPtr<CTestFixedDocument> Document(const char* uri, const std::string& ticketXml = {})
    {
        // An empty ticketXml means the document has no ticket part at all, not an empty one.
        return MakeTestObject<CTestFixedDocument>(uri, ticketXml.empty() ? nullptr : MakeTicketPart("/t.xml", ticketXml).Get());
    }

    CPrintTicketStore store;
};

TEST_F(PrintTicketStoreTest, LevelsWithoutTicketsAreCopiesOfTheBaseWithoutNUp)
{
    ComPtr<CXmlDocument> user;
    ASSERT_EQ(CXmlDocument::Create(user.Put()), S_OK);
    // The input is parsed first to prove both N-up features are really present, so their absence
    // later is the store's doing.
    ASSERT_EQ(user->LoadXml(UserTicketWithNUp()), S_OK);
    ASSERT_TRUE(HasFeature(user.Get(), "JobNUpAllDocumentsContiguously"));
    ASSERT_TRUE(HasFeature(user.Get(), "DocumentNUp"));
    Open(UserTicketWithNUp());

    EXPECT_EQ(store.UpdateJobTicket(MakeTestObject<CTestFixedDocumentSequence>("/seq.fdseq").Get()), S_OK);
    EXPECT_EQ(store.UpdateDocumentTicket(Document("/doc.fdoc").Get()), S_OK);
    EXPECT_EQ(store.UpdatePageTicket(MakeTestObject<CTestFixedPage>("/1.fpage").Get()), S_OK);

    // No part carried a ticket, so all three levels must report being derived rather than read
    // from a part.
    EXPECT_FALSE(store.JobTicketFromPart() || store.DocumentTicketFromPart() || store.PageTicketFromPart());
    const std::string job = Text(Ticket(TicketScope::Job));
    // Document and page are text copies of the job, which has both N-up features removed but keeps
    // PageMediaSize.
    EXPECT_EQ(Text(Ticket(TicketScope::Document)), job);
    EXPECT_EQ(Text(Ticket(TicketScope::Page)), job);
    for (const TicketScope scope : {TicketScope::Job, TicketScope::Document, TicketScope::Page}) {
        EXPECT_FALSE(HasFeature(Ticket(scope), "JobNUpAllDocumentsContiguously"));
        EXPECT_FALSE(HasFeature(Ticket(scope), "DocumentNUp"));
        EXPECT_TRUE(HasFeature(Ticket(scope), "PageMediaSize"));
    }
}

TEST_F(PrintTicketStoreTest, APageTicketReplacesOnlyItsFeature)
{
    Open(DefaultUserTicket());
    ASSERT_EQ(store.UpdateJobTicket(MakeTestObject<CTestFixedDocumentSequence>("/seq.fdseq").Get()), S_OK);
    ASSERT_EQ(store.UpdateDocumentTicket(Document("/doc.fdoc").Get()), S_OK);
    // The page ticket changes only PageOrientation. The document level keeps the default user
    // ticket's Portrait.
    auto page = MakeTestObject<CTestFixedPage>("/1.fpage", "", MakeTicketPart("/1.xml", DeltaTicket({{"PageOrientation", "Landscape"}})).Get());

    EXPECT_EQ(store.UpdatePageTicket(page.Get()), S_OK);

    EXPECT_TRUE(store.PageTicketFromPart());
    std::map<std::string, std::string> pageOptions = Options(Ticket(TicketScope::Page));
    std::map<std::string, std::string> documentOptions = Options(Ticket(TicketScope::Document));
    EXPECT_EQ(pageOptions["PageOrientation"], "Landscape");
    EXPECT_EQ(documentOptions["PageOrientation"], "Portrait");
    // Every other feature of the document keeps its option (validation may add the printer's
    // defaults for features the document lacks).
    documentOptions.erase("PageOrientation");
    // operator[] inserts "" for a feature the page lacks, so a dropped feature shows up as a
    // mismatch here.
    for (const auto& [feature, option] : documentOptions)
        EXPECT_EQ(pageOptions[feature], option) << feature;
}

// A page whose own ticket states no orientation takes that of its shape when it is wider than high.
TEST_F(PrintTicketStoreTest, APageWithoutAnOrientationOfItsOwnTakesThatOfItsShape)
{
    // Builds a FixedPage root with only Width and Height, the shape the store reads.
    const auto markup = [](int width, int height) {
        return "<FixedPage xmlns=\"http://schemas.microsoft.com/xps/2005/06\" Width=\"" + std::to_string(width) +
               "\" Height=\"" + std::to_string(height) + "\"/>";
    };
    struct Row {
        std::string markup;
        std::string pageTicket;     // the page's own ticket; empty: none
        std::string documentTicket;  // the document's; empty: none
        const char* orientation;
    };
    // One row per case. Wider than high gives Landscape, even with a page ticket that sets only
    // PageMediaSize. A document's ReversePortrait on a wide page becomes ReverseLandscape. An
    // explicit page orientation wins. A tall page keeps the document's Landscape. Square or
    // unreadable sizes stay Portrait.
    const Row rows[] = {
        {markup(1056, 816), "", "", "Landscape"},
        {markup(1056, 816), DeltaTicket({{"PageMediaSize", "ISOA4"}}), "", "Landscape"},
        {markup(1056, 816), "", DeltaTicket({{"PageOrientation", "ReversePortrait"}}), "ReverseLandscape"},
        // What a ticket says stays.
        {markup(1056, 816), DeltaTicket({{"PageOrientation", "Portrait"}}), "", "Portrait"},
        {markup(816, 1056), "", DeltaTicket({{"PageOrientation", "Landscape"}}), "Landscape"},
        {markup(816, 1056), "", "", "Portrait"},
        {markup(816, 816), "", "", "Portrait"},
        {"<FixedPage xmlns=\"http://schemas.microsoft.com/xps/2005/06\" Width=\"wide\" Height=\"1\"/>", "", "", "Portrait"},
    };
    Open(DefaultUserTicket());
    ASSERT_EQ(store.UpdateJobTicket(MakeTestObject<CTestFixedDocumentSequence>("/seq.fdseq").Get()), S_OK);
    for (const Row& row : rows) {
        // Each row sets its own document ticket on the same store, so one row's document does not
        // leak into the next.
        ASSERT_EQ(store.UpdateDocumentTicket(Document("/doc.fdoc", row.documentTicket).Get()), S_OK);
        const auto page = MakeTestObject<CTestFixedPage>(
            "/1.fpage", row.markup, row.pageTicket.empty() ? nullptr : MakeTicketPart("/1.xml", row.pageTicket).Get());
        EXPECT_EQ(store.UpdatePageTicket(page.Get()), S_OK);
        EXPECT_EQ(Options(Ticket(TicketScope::Page))["PageOrientation"], row.orientation) << row.markup << row.pageTicket;
        // The same page again keeps its ticket.
        EXPECT_EQ(store.UpdatePageTicket(page.Get()), S_OK);
        EXPECT_EQ(Options(Ticket(TicketScope::Page))["PageOrientation"], row.orientation) << row.markup << row.pageTicket;
    }
}

// Pages of one document, none with a ticket: each takes the orientation of its own shape.
TEST_F(PrintTicketStoreTest, PagesOfOneDocumentTakeTheOrientationOfTheirShapesInTurn)
{
    // Every page has the same URI and differs only in shape. The rows alternate so a landscape
    // page is followed by a portrait one, which must not inherit the turn.
    const auto page = [](int width, int height) {
        return MakeTestObject<CTestFixedPage>("/p.fpage", "<FixedPage xmlns=\"http://schemas.microsoft.com/xps/2005/06\" Width=\"" +
                                                              std::to_string(width) + "\" Height=\"" + std::to_string(height) + "\"/>");
    };
    Open(DefaultUserTicket());
    ASSERT_EQ(store.UpdateJobTicket(MakeTestObject<CTestFixedDocumentSequence>("/seq.fdseq").Get()), S_OK);
    ASSERT_EQ(store.UpdateDocumentTicket(Document("/doc.fdoc").Get()), S_OK);
    const std::pair<std::pair<int, int>, const char*> rows[] = {
        {{816, 1056}, "Portrait"}, {{816, 1056}, "Portrait"}, {{1056, 816}, "Landscape"},
        {{1056, 816}, "Landscape"}, {{816, 1056}, "Portrait"},
    };
    for (const auto& [size, orientation] : rows) {
        CXmlDocument* ticket = nullptr;
        ASSERT_EQ(store.UpdatePageTicket(page(size.first, size.second).Get()), S_OK);
        ASSERT_EQ(store.GetScopeTicket(TicketScope::Page, &ticket), S_OK);
        EXPECT_EQ(Options(ticket)["PageOrientation"], orientation) << size.first << " x " << size.second;
    }
}

TEST_F(PrintTicketStoreTest, ASecondDocumentWithoutTicketCopiesTheJobNotTheFirstDocument)
{
    Open(DefaultUserTicket());
    ASSERT_EQ(store.UpdateJobTicket(MakeTestObject<CTestFixedDocumentSequence>("/seq.fdseq").Get()), S_OK);
    ASSERT_EQ(store.UpdateDocumentTicket(Document("/1.fdoc", DeltaTicket({{"PageOrientation", "Landscape"}})).Get()), S_OK);
    // Read before any UpdatePageTicket: the page level is already derived from the new document.
    ASSERT_EQ(Options(Ticket(TicketScope::Page))["PageOrientation"], "Landscape");

    EXPECT_EQ(store.UpdateDocumentTicket(Document("/2.fdoc").Get()), S_OK);

    EXPECT_FALSE(store.DocumentTicketFromPart());
    EXPECT_EQ(Text(Ticket(TicketScope::Document)), Text(Ticket(TicketScope::Job)));
    // The first document's page ticket went with it.
    EXPECT_EQ(Options(Ticket(TicketScope::Page))["PageOrientation"], "Portrait");
}

TEST_F(PrintTicketStoreTest, ASecondDocumentWithItsOwnTicketDropsThePreviousPageTicket)
{
    Open(DefaultUserTicket());
    ASSERT_EQ(store.UpdateJobTicket(MakeTestObject<CTestFixedDocumentSequence>("/seq.fdseq").Get()), S_OK);
    ASSERT_EQ(store.UpdateDocumentTicket(Document("/1.fdoc", DeltaTicket({{"PageOrientation", "Landscape"}})).Get()), S_OK);
    ASSERT_EQ(store.UpdatePageTicket(MakeTestObject<CTestFixedPage>("/1.fpage").Get()), S_OK);
    // The plain page inherits Landscape from the first document's ticket.
    ASSERT_EQ(Options(Ticket(TicketScope::Page))["PageOrientation"], "Landscape");

    EXPECT_EQ(store.UpdateDocumentTicket(Document("/2.fdoc", DeltaTicket({{"PageOrientation", "ReverseLandscape"}})).Get()),
              S_OK);

    EXPECT_TRUE(store.DocumentTicketFromPart());
    // No new page update was made. The document change alone rebuilt the page level from the new
    // document's ticket.
    EXPECT_EQ(Options(Ticket(TicketScope::Page))["PageOrientation"], "ReverseLandscape");
}

TEST_F(PrintTicketStoreTest, ThePageTicketBeforeAnyPageIsMadeFromTheDocument)
{
    Open(DefaultUserTicket());
    ASSERT_EQ(store.UpdateJobTicket(MakeTestObject<CTestFixedDocumentSequence>("/seq.fdseq").Get()), S_OK);
    ASSERT_EQ(store.UpdateDocumentTicket(Document("/1.fdoc", DeltaTicket({{"PageOrientation", "Landscape"}})).Get()), S_OK);

    CXmlDocument* page = Ticket(TicketScope::Page);

    ASSERT_NE(page, nullptr);
    // A separate object from the document's ticket, equal in text, so an edit to one cannot show
    // in the other.
    EXPECT_NE(page, Ticket(TicketScope::Document));
    EXPECT_EQ(Text(page), Text(Ticket(TicketScope::Document)));
    EXPECT_EQ(Options(page)["PageOrientation"], "Landscape");
}

// A page is given the ticket object of the page before only when making it again would give the
// same: the same document ticket, the same own ticket, nobody's edit, nobody else's reference.
TEST_F(PrintTicketStoreTest, APageKeepsThePageTicketBeforeOnlyWhenItWouldBeMadeTheSame)
{
    Open(DefaultUserTicket());
    ASSERT_EQ(store.UpdateJobTicket(MakeTestObject<CTestFixedDocumentSequence>("/seq.fdseq").Get()), S_OK);
    ASSERT_EQ(store.UpdateDocumentTicket(Document("/doc.fdoc").Get()), S_OK);
    const auto plainPage = [] { return MakeTestObject<CTestFixedPage>("/p.fpage"); };
    const auto pageWith = [](const char* orientation) {
        return MakeTestObject<CTestFixedPage>("/p.fpage", "",
                                              MakeTicketPart("/p.xml", DeltaTicket({{"PageOrientation", orientation}})).Get());
    };
    const auto update = [&](const ComPtr<CTestFixedPage>& page) {
        EXPECT_EQ(store.UpdatePageTicket(page.Get()), S_OK);
        return Ticket(TicketScope::Page);
    };

    CXmlDocument* first = update(plainPage());
    const std::uint64_t firstId = first->ContentId();
    // A second plain page gets the very same object with an unchanged ContentId, because nothing
    // would make the result differ.
    EXPECT_EQ(update(plainPage()), first);
    EXPECT_EQ(first->ContentId(), firstId);

    // An edit of the page's ticket is not handed to the next page.
    ASSERT_EQ(first->SetAttribute(first->DocumentElement(), "version", "", "2"), S_OK);
    CXmlDocument* afterEdit = update(plainPage());
    EXPECT_NE(afterEdit->ContentId(), firstId);
    EXPECT_EQ(Text(afterEdit), Text(Ticket(TicketScope::Document)));

    // A ticket a filter keeps stays the page's it was.
    const ComPtr<CXmlDocument> held(afterEdit);
    const std::string heldText = Text(held.Get());
    CXmlDocument* afterHold = update(plainPage());
    EXPECT_NE(afterHold, held.Get());
    ASSERT_EQ(afterHold->SetAttribute(afterHold->DocumentElement(), "version", "", "3"), S_OK);
    EXPECT_EQ(Text(held.Get()), heldText);

    // Own tickets: the same text keeps the merged ticket, another text or none makes a new one.
    CXmlDocument* landscape = update(pageWith("Landscape"));
    EXPECT_EQ(Options(landscape)["PageOrientation"], "Landscape");
    const std::uint64_t landscapeId = landscape->ContentId();
    // The same own-ticket text keeps the merged ticket's ContentId. Other text, or no ticket,
    // builds a new one.
    EXPECT_EQ(update(pageWith("Landscape"))->ContentId(), landscapeId);
    EXPECT_EQ(Options(update(pageWith("ReverseLandscape")))["PageOrientation"], "ReverseLandscape");
    EXPECT_EQ(Options(update(plainPage()))["PageOrientation"], "Portrait");
    // Returning to Landscape after a plain page still reads the page's own ticket rather than
    // reusing anything stale.
    EXPECT_TRUE(store.UpdatePageTicket(pageWith("Landscape").Get()) == S_OK && store.PageTicketFromPart());
    EXPECT_EQ(Options(Ticket(TicketScope::Page))["PageOrientation"], "Landscape");

    // A new document ticket makes the pages' anew.
    const std::uint64_t before = update(plainPage())->ContentId();
    ASSERT_EQ(store.UpdateDocumentTicket(Document("/doc2.fdoc").Get()), S_OK);
    // A new document ticket forces a new page ticket even for an otherwise identical plain page.
    EXPECT_NE(update(plainPage())->ContentId(), before);
}

TEST_F(PrintTicketStoreTest, ATicketThatDoesNotParseFailsAndTheLevelKeepsItsTicket)
{
    Open(DefaultUserTicket());
    ASSERT_EQ(store.UpdateJobTicket(MakeTestObject<CTestFixedDocumentSequence>("/seq.fdseq").Get()), S_OK);
    ASSERT_EQ(store.UpdateDocumentTicket(Document("/1.fdoc", DeltaTicket({{"PageOrientation", "Landscape"}})).Get()), S_OK);

    // An unclosed root does not parse. UpdateDocumentTicket returns E_FAIL and the document level
    // keeps /1.fdoc's Landscape.
    EXPECT_EQ(store.UpdateDocumentTicket(Document("/2.fdoc", "<psf:PrintTicket").Get()), E_FAIL);

    EXPECT_EQ(Options(Ticket(TicketScope::Document))["PageOrientation"], "Landscape");
}

TEST_F(PrintTicketStoreTest, NothingIsAvailableBeforeInitialisation)
{
    CXmlDocument* ticket = nullptr;
    // Every entry point answers ResultNotAvailable before Initialize, and GetScopeTicket leaves
    // its out pointer null.
    EXPECT_EQ(store.EnsureScopeTickets(TicketScope::Page), ResultNotAvailable);
    EXPECT_EQ(store.GetScopeTicket(TicketScope::Job, &ticket), ResultNotAvailable);
    EXPECT_EQ(ticket, nullptr);
    EXPECT_EQ(store.UpdateJobTicket(MakeTestObject<CTestFixedDocumentSequence>("/seq.fdseq").Get()), ResultNotAvailable);
    ComPtr<CXmlDocument> delta;
    ASSERT_EQ(CXmlDocument::Create(delta.Put()), S_OK);
    // A featureless delta that loads cleanly, so the failures below come from the uninitialised
    // store, not from the input.
    ASSERT_EQ(delta->LoadXml(DeltaTicket({})), S_OK);
    EXPECT_EQ(store.MergeIntoScope(TicketScope::Document, delta.Get()), ResultNotAvailable);
    ComPtr<CXmlDocument> merged;
    EXPECT_EQ(store.MergeAndValidate(delta.Get(), delta.Get(), merged.Put()), ResultNotAvailable);
}

TEST_F(PrintTicketStoreTest, InitialisationNeedsAStreamAndAKnownPrinter)
{
    // Arguments are checked first: a null stream gives E_POINTER and an empty name gives
    // E_INVALIDARG. An unknown printer gives the Win32 invalid-printer-name code, and an
    // unparsable user ticket gives E_FAIL.
    EXPECT_EQ(store.Initialize(nullptr, kDefaultPrinterName), E_POINTER);
    EXPECT_EQ(store.Initialize(CTestReadStream::Make(DefaultUserTicket()).Get(), ""), E_INVALIDARG);
    EXPECT_EQ(store.Initialize(CTestReadStream::Make(DefaultUserTicket()).Get(), "No Such Printer"),
              HRESULT_FROM_WIN32(ERROR_INVALID_PRINTER_NAME));
    EXPECT_EQ(store.Initialize(CTestReadStream::Make("not a ticket").Get(), kDefaultPrinterName), E_FAIL);
}

TEST_F(PrintTicketStoreTest, PrintCapabilitiesFollowTheTicket)
{
    Open(DefaultUserTicket());
    ComPtr<CXmlDocument> capabilities;
    ASSERT_EQ(store.GetPrintCapabilities(Ticket(TicketScope::Job), capabilities.Put()), S_OK);
    // Capabilities are returned as a document whose root local name is PrintCapabilities.
    EXPECT_EQ(capabilities->DocumentElement().LocalName(), "PrintCapabilities");
}

TEST_F(PrintTicketStoreTest, WriteTicketPartNamesThePartAfterTheTag)
{
    Open(DefaultUserTicket());
    auto consumer = MakeTestObject<CTestConsumer>();
    ComPtr<IPartPrintTicket> part;

    ASSERT_EQ(store.WriteTicketPart(consumer.Get(), Ticket(TicketScope::Job), "LO", part.Put()), S_OK);

    std::string uri;
    ASSERT_EQ(part->GetUri(&uri), S_OK);
    EXPECT_TRUE(IsTicketPartName(uri, "LO")) << uri;
    // Exactly one part is created through the consumer, with the same URI as the returned part.
    ASSERT_EQ(consumer->records.size(), 1u);
    EXPECT_EQ(consumer->records[0].kind, SentKind::NewEmptyPart);
    EXPECT_EQ(consumer->records[0].uri, uri);
    auto* written = static_cast<CTestPrintTicketPart*>(part.Get());
    // The part is closed before it is handed out, and holds the ticket's full saved text.
    EXPECT_TRUE(written->Closed());
    EXPECT_EQ(written->Content(), Text(Ticket(TicketScope::Job)));
}

// Ticket part names come from the job's own progress, not from a clock or a random sequence:
// unique within the job, and the same for every run of it.
TEST(PrintTicketStoreNames, TicketPartNamesAreUniqueInAJobAndTheSameInEveryRun)
{
    // Each run uses a fresh store and consumer, so the second run repeats the first only if names
    // depend on nothing outside the job.
    const auto run = [] {
        CPrintTicketStore store;
        EXPECT_EQ(store.Initialize(CTestReadStream::Make(DefaultUserTicket()).Get(), kDefaultPrinterName), S_OK);
        auto consumer = MakeTestObject<CTestConsumer>();
        std::vector<std::string> names;
        const auto write = [&](TicketScope scope) {
            CXmlDocument* ticket = nullptr;
            EXPECT_EQ(store.GetScopeTicket(scope, &ticket), S_OK);
            ComPtr<IPartPrintTicket> part;
            EXPECT_EQ(store.WriteTicketPart(consumer.Get(), ticket, "LO", part.Put()), S_OK);
            std::string uri;
            // A missing part still pushes an empty name, so positions keep lining up with the
            // expected list.
            if (part) {
                EXPECT_EQ(part->GetUri(&uri), S_OK);
            }
            names.push_back(uri);
        };
        EXPECT_EQ(store.UpdateJobTicket(MakeTestObject<CTestFixedDocumentSequence>("/seq.fdseq").Get()), S_OK);
        write(TicketScope::Job);
        write(TicketScope::Job);
        EXPECT_EQ(store.UpdateDocumentTicket(MakeTestObject<CTestFixedDocument>("/doc.fdoc").Get()), S_OK);
        write(TicketScope::Document);
        for (const char* page : {"/1.fpage", "/2.fpage"}) {
            EXPECT_EQ(store.UpdatePageTicket(MakeTestObject<CTestFixedPage>(page, "<FixedPage/>").Get()), S_OK);
            write(TicketScope::Page);
        }
        return names;
    };
    const std::vector<std::string> first = run();
    // In these names the first number rises with each Update call (job 1, document 2, pages 3 and
    // 4), and the second counts writes since that update: the two job writes give 1_0 and 1_1.
    EXPECT_EQ(first, (std::vector<std::string>{"/PT_LO_1_0.xml", "/PT_LO_1_1.xml", "/PT_LO_2_0.xml", "/PT_LO_3_0.xml",
                                               "/PT_LO_4_0.xml"}));
    EXPECT_EQ(run(), first);
}

TEST_F(PrintTicketStoreTest, WriteTicketPartHandsOutNoHalfWrittenPart)
{
    Open(DefaultUserTicket());
    auto consumer = MakeTestObject<CTestConsumer>();
    // Makes writes to the new part fail partway through the ticket's content.
    consumer->newPartWritesFailAfter = 10;
    ComPtr<IPartPrintTicket> part;

    EXPECT_EQ(store.WriteTicketPart(consumer.Get(), Ticket(TicketScope::Job), "SC", part.Put()), E_FAIL);

    // On failure the out pointer stays empty, while the one part already created was closed.
    EXPECT_FALSE(part);
    ASSERT_EQ(consumer->records.size(), 1u);
    EXPECT_TRUE(static_cast<CTestPrintTicketPart*>(static_cast<IPartPrintTicket*>(consumer->records[0].part.Get()))->Closed());
    // No consumer gives ResultNotAvailable, and a null ticket gives E_POINTER.
    EXPECT_EQ(store.WriteTicketPart(nullptr, Ticket(TicketScope::Job), "SC", part.Put()), ResultNotAvailable);
    EXPECT_EQ(store.WriteTicketPart(consumer.Get(), nullptr, "SC", part.Put()), E_POINTER);
}

TEST(PrintTicketStoreInTheLoop, TheDefaultHooksKeepTheJobAndDocumentTickets)
{
    // Only the sequence carries a ticket, setting Landscape. The document has none.
    TestPipeline pipeline({AsPart(MakeTestObject<CTestFixedDocumentSequence>(
                               "/seq.fdseq", MakeTicketPart("/job.xml", DeltaTicket({{"PageOrientation", "Landscape"}})).Get()).Get()),
                           AsPart(MakeTestObject<CTestFixedDocument>("/doc.fdoc").Get())});
    auto filter = MakeTestObject<CRecordingFilter>();
    ASSERT_EQ(pipeline.Initialize(filter.Get()), S_OK);

    ASSERT_EQ(filter->StartOperation(), S_OK);

    // With no hooks of its own the filter still fills the store: the job level comes from the
    // part.
    EXPECT_TRUE(filter->TicketStore().JobTicketFromPart());
    EXPECT_FALSE(filter->TicketStore().DocumentTicketFromPart());
    CXmlDocument* document = nullptr;
    ASSERT_EQ(filter->TicketStore().GetScopeTicket(TicketScope::Document, &document), S_OK);
    // The document level, made from the job rather than from a part, carries the job's Landscape.
    EXPECT_EQ(Options(document)["PageOrientation"], "Landscape");
}

} // namespace
