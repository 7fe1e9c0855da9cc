// Job options over a job ticket: what the options name wins, member by member; what they do not
// name stays; a property the ticket lacks starts from the printer's default.
#include <gtest/gtest.h>

#include "host/options/TicketOverlay.h"
#include "tests/ticket/TicketFixtures.h"

namespace {

// Hands the body to TicketText, so each test below writes only the features and properties inside
// a ticket.
std::string Ticket(const std::string& body) { return TicketText(body); }

std::string Property(const std::string& name, const std::string& inner)
{
    // The inner markup may itself be Property calls, which is how the watermark tests nest
    // PageWatermarkData, then WatermarkSettings, then the leaf values.
    return "<psf:Property name=\"drv:" + name + "\">" + inner + "</psf:Property>";
}

std::string StringProperty(const std::string& name, const std::string& value)
{
    // An empty value still gives a Value element with no text, which the defaults test uses for
    // its blank Text.
    return Property(name, "<psf:Value xsi:type=\"xsd:string\">" + value + "</psf:Value>");
}

// The text of a value found by an XPath over the merged ticket (prefixes as the writer gives them).
std::string ValueAt(const std::string& ticket, const std::string& xpath)
{
    auto dom = LoadDom(ticket);
    CTicketDocument document("PrintTicket", kPrivateKeywordNamespace, dom.Get());
    // "absent" is preset, so a lookup that never writes the text returns that marker instead of an
    // empty string.
    std::string text = "absent";
    document.GetValueText(xpath, &text);
    return text;
}

class TicketOverlayTest : public TicketTest {};

TEST_F(TicketOverlayTest, OptionsWinMemberByMemberAndTheRestStays)
{
    // The job ticket holds 2 pages per sheet with a nested PresentationDirection sub-feature, and
    // a watermark with both Text and Angle.
    const std::string job = Ticket(
        "<psf:Feature name=\"psk:JobNUpAllDocumentsContiguously\"><psf:Option><psf:ScoredProperty name=\"psk:PagesPerSheet\">"
        "<psf:Value xsi:type=\"xsd:integer\">2</psf:Value></psf:ScoredProperty></psf:Option>"
        "<psf:Feature name=\"psk:PresentationDirection\"><psf:Option name=\"psk:BottomLeft\"/></psf:Feature></psf:Feature>" +
        Property("PageWatermarkData", Property("WatermarkSettings", StringProperty("Text", "SECRET") + StringProperty("Angle", "45"))));
    // The options name only pages per sheet (4, with no sub-feature) and the watermark's Angle, so
    // everything else must come from the job ticket.
    const std::string options = Ticket(
        "<psf:Feature name=\"psk:JobNUpAllDocumentsContiguously\"><psf:Option><psf:ScoredProperty name=\"psk:PagesPerSheet\">"
        "<psf:Value xsi:type=\"xsd:integer\">4</psf:Value></psf:ScoredProperty></psf:Option></psf:Feature>" +
        Property("PageWatermarkData", Property("WatermarkSettings", StringProperty("Angle", "30"))));
    std::string merged, error;
    // The empty third argument means no printer defaults take part in this merge.
    ASSERT_EQ(S_OK, joboptions::ApplyOptionsTicket(job, options, "", &merged, &error)) << error;
    EXPECT_EQ(ValueAt(merged, "//psf:Feature[@name='psk:JobNUpAllDocumentsContiguously']/psf:Option/psf:ScoredProperty"), "4");
    auto dom = LoadDom(merged);
    CTicketDocument document("PrintTicket", kPrivateKeywordNamespace, dom.Get());
    std::string direction;
    bool isPrivate = false;
    // The sub-feature still reads BottomLeft although the options restate the parent feature
    // without it: the merge replaces members one at a time, not whole features.
    EXPECT_EQ(S_OK, document.GetSubFeatureOptionName(document.pskPrefix, "JobNUpAllDocumentsContiguously", document.pskPrefix,
                                                     "PresentationDirection", &direction, &isPrivate));
    EXPECT_EQ(direction, "BottomLeft");
    // The inputs wrote drv:Text and drv:Angle, but the merged ticket's writer names these
    // properties xc:. Text keeps SECRET from the job, and Angle takes 30 over 45.
    EXPECT_EQ(ValueAt(merged, "//psf:Property[@name='xc:Text']"), "SECRET");
    EXPECT_EQ(ValueAt(merged, "//psf:Property[@name='xc:Angle']"), "30");
}

// Over a document's or page's own ticket: what it states of the options' features gives way;
// what it does not state stays out (it inherits the job ticket's); a page always gets the
// options' orientation.
TEST_F(TicketOverlayTest, OptionsWinOverWhatAPartsTicketStates)
{
    const auto feature = [](const std::string& name, const std::string& option) {
        return "<psf:Feature name=\"psk:" + name + "\"><psf:Option name=\"psk:" + option + "\"/></psf:Feature>";
    };
    // The options state paper size ISOA5 and Landscape orientation; each row shows which of them
    // reach a part's ticket.
    const std::string options = Ticket(feature("PageMediaSize", "ISOA5") + feature("PageOrientation", "Landscape"));
    struct Row {
        std::string part;  // the part's own ticket; empty: none
        bool page;
        std::string media, orientation, collate;
    };
    // Row by row: a document with Letter and Uncollated gets ISOA5, keeps Uncollated and gets no
    // orientation; a page with Letter gets ISOA5 plus Landscape; a document stating Portrait gets
    // Landscape; a document stating only Collate keeps it; a page with no ticket gets only
    // Landscape.
    const Row rows[] = {
        {Ticket(feature("PageMediaSize", "NorthAmericaLetter") + feature("DocumentCollate", "Uncollated")), false, "ISOA5",
         "absent", "Uncollated"},
        {Ticket(feature("PageMediaSize", "NorthAmericaLetter")), true, "ISOA5", "Landscape", "absent"},
        {Ticket(feature("PageOrientation", "Portrait")), false, "absent", "Landscape", "absent"},
        {Ticket(feature("DocumentCollate", "Uncollated")), false, "absent", "absent", "Uncollated"},
        {"", true, "absent", "Landscape", "absent"},
    };
    for (const Row& row : rows) {
        std::string merged, error;
        ASSERT_EQ(S_OK, joboptions::ApplyOptionsToPartTicket(row.part, options, row.page, &merged, &error)) << error;
        const auto option = [&](const std::string& name) {
            // An empty result stands for no ticket at all, so every feature reads as absent.
            if (merged.empty())
                return std::string("absent");
            auto dom = LoadDom(merged);
            CTicketDocument document("PrintTicket", kPrivateKeywordNamespace, dom.Get());
            std::string value;
            bool isPrivate = false;
            return document.GetOptionName(document.pskPrefix, name, &value, &isPrivate) == S_OK ? value : std::string("absent");
        };
        EXPECT_EQ(option("PageMediaSize"), row.media) << row.part;
        EXPECT_EQ(option("PageOrientation"), row.orientation) << row.part;
        EXPECT_EQ(option("DocumentCollate"), row.collate) << row.part;
    }
    // Nothing stated and nothing to add: the part's ticket as it was, byte for byte.
    std::string merged, error;
    // The page states only Collate, and the options bring only a paper size, which the page does
    // not state; with no orientation to add, nothing changes.
    const std::string collate = Ticket(feature("DocumentCollate", "Uncollated"));
    ASSERT_EQ(S_OK, joboptions::ApplyOptionsToPartTicket(collate, Ticket(feature("PageMediaSize", "ISOA5")), true, &merged, &error));
    EXPECT_EQ(merged, collate);
}

TEST_F(TicketOverlayTest, AnotherOptionReplacesTheTicketsOption)
{
    const std::string job = Ticket("<psf:Feature name=\"psk:JobDuplexAllDocumentsContiguously\"><psf:Option name=\"psk:OneSided\"/>"
                                   "</psf:Feature>");
    const std::string options = Ticket("<psf:Feature name=\"psk:JobDuplexAllDocumentsContiguously\">"
                                       "<psf:Option name=\"psk:TwoSidedLongEdge\"/></psf:Feature>");
    std::string merged, error;
    ASSERT_EQ(S_OK, joboptions::ApplyOptionsTicket(job, options, "", &merged, &error)) << error;
    // No trace of OneSided may remain, which shows the options' option replaces the ticket's
    // rather than sitting beside it.
    EXPECT_EQ(merged.find("OneSided"), std::string::npos) << merged;
    EXPECT_NE(merged.find("psk:TwoSidedLongEdge"), std::string::npos) << merged;
}

TEST_F(TicketOverlayTest, APropertyTheTicketLacksStartsFromThePrintersDefault)
{
    // The printer's defaults give Type, an empty Text and FontName; the options name only Text.
    const std::string defaults = Ticket(Property("PageWatermarkData", Property("WatermarkSettings",
        StringProperty("Type", "Text") + StringProperty("Text", "") + StringProperty("FontName", "Arial"))));
    const std::string options = Ticket(Property("PageWatermarkData", Property("WatermarkSettings", StringProperty("Text", "DRAFT"))));
    std::string merged, error;
    // An empty job ticket makes the merge start from the defaults for the property the options
    // name.
    ASSERT_EQ(S_OK, joboptions::ApplyOptionsTicket("", options, defaults, &merged, &error)) << error;
    // Type and FontName come from the defaults, while Text takes DRAFT over the empty default.
    EXPECT_EQ(ValueAt(merged, "//psf:Property[@name='xc:Type']"), "Text");
    EXPECT_EQ(ValueAt(merged, "//psf:Property[@name='xc:Text']"), "DRAFT");
    EXPECT_EQ(ValueAt(merged, "//psf:Property[@name='xc:FontName']"), "Arial");
}

TEST_F(TicketOverlayTest, AJobTicketThatIsNoTicketIsRefused)
{
    // merged is preset so the test can show a refused merge writes nothing to it.
    std::string merged = "untouched", error;
    EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_INVALID_DATA),
              joboptions::ApplyOptionsTicket("<html/>", Ticket(""), "", &merged, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(merged, "untouched");
}

} // namespace
