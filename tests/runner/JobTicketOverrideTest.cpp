// The job settings of --job-ticket put over the package's own job ticket.
#include <gtest/gtest.h>

#include "host/runner/JobTicketOverride.h"

namespace {

// Ticket wraps the body in a PrintTicket root whose framework and keyword namespaces are bound to
// the prefixes psf and k.
std::string Ticket(const std::string& body)
{
    return R"(<psf:PrintTicket xmlns:psf="http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework" )"
           R"(xmlns:k="http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords" version="1">)" +
           body + "</psf:PrintTicket>";
}

// Feature builds one feature holding one option, both named in the k keyword namespace.
std::string Feature(const std::string& name, const std::string& option)
{
    return "<psf:Feature name=\"k:" + name + "\"><psf:Option name=\"k:" + option + "\"/></psf:Feature>";
}

// A feature in the --job-ticket text replaces the package feature of the same name, and package
// features it does not name stay. With an empty package ticket, the result is the given ticket's
// features.
TEST(JobTicketOverride, TheGivenFeaturesWinAndThePackagesOthersStay)
{
    std::string merged, error;
    ASSERT_EQ(MergeJobTicket(Ticket(Feature("JobDuplexAllDocumentsContiguously", "OneSided") + Feature("PageOrientation", "Landscape")),
                             Ticket(Feature("JobDuplexAllDocumentsContiguously", "TwoSidedLongEdge")), &merged, &error),
              S_OK)
        << error;
    EXPECT_NE(merged.find("TwoSidedLongEdge"), std::string::npos) << merged;
    EXPECT_EQ(merged.find("OneSided"), std::string::npos) << merged;
    EXPECT_NE(merged.find("Landscape"), std::string::npos) << merged;
    ASSERT_EQ(MergeJobTicket("", Ticket(Feature("JobDuplexAllDocumentsContiguously", "TwoSidedShortEdge")), &merged, &error), S_OK);
    EXPECT_NE(merged.find("TwoSidedShortEdge"), std::string::npos) << merged;
}

TEST(JobTicketOverride, WhatIsNotAPrintTicketIsRefused)
{
    // The three texts are a root outside the framework namespace, text that is not XML, and a
    // capabilities root. Each is refused by IsPrintTicketText with a reason, and MergeJobTicket
    // refuses it in either argument.
    for (const std::string& text : {std::string("<PrintTicket/>"), std::string("not xml"),
                                   std::string(R"(<psf:PrintCapabilities xmlns:psf="http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework"/>)")}) {
        std::string error, merged;
        EXPECT_FALSE(IsPrintTicketText(text, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
        EXPECT_TRUE(FAILED(MergeJobTicket("", text, &merged, &error))) << text;
        EXPECT_TRUE(FAILED(MergeJobTicket(text, Ticket(""), &merged, &error))) << "a package ticket that is not one: " << text;
    }
}

}  // namespace
