#pragma once
// A layout job through the part loop of the layout filter, for the engine's tests: tickets made
// from short bodies, pages that draw their number, and what the filter sent.
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "framework/TicketDocument.h"
#include "platform/com/ComPtr.h"
#include "platform/printticket/PrintTicketProvider.h"
#include "platform/xml/XmlDocument.h"
#include "tests/support/TestPipeline.h"

// A PrintTicket around body, with the Print Schema prefixes and xc for the private namespace.
std::string Ticket(const std::string& body);
std::string Duplex(const char* option = "TwoSidedLongEdge");
std::string NUp(int pages);
// NUp(pages) with the presentation direction and border line given.
std::string NUpWith(int pages, const char* direction, const char* border);
// JobSettingData with the members given as name/value pairs.
std::string JobSettingData(std::initializer_list<std::pair<const char*, const char*>> members);
// An A4 page drawing one line whose end holds number.
std::string PageMarkup(int number);

struct JobSpec {
    std::string jobTicket;                 // body; empty: the sequence has no ticket
    std::vector<std::string> pageTickets;  // one body per page; empty: no ticket
    int documents = 1;                     // the pages are shared out evenly
    int landscapeRotation = 0;             // the LandscapeRotation property; 0: not given
    std::string documentTicket = {};       // body for every document; empty: no ticket
};

std::vector<ComPtr<IUnknown>> MakeJob(const JobSpec& spec);

struct JobRun {
    HRESULT result = E_FAIL;
    std::vector<std::string> sentPages;      // names of the pages sent, in order
    std::vector<std::string> sentDocuments;
    std::vector<ComPtr<IFixedPage>> pages;
    std::vector<std::string> newParts;       // names asked for with GetNewEmptyPart
    ComPtr<IFixedDocumentSequence> sequence;
};

// printerName: the PrinterName property; empty: the built-in printer.
JobRun RunJob(const JobSpec& spec, const std::string& printerName = {});

std::string ContentOf(IPartBase* part);
// The markup of a sent page.
std::string MarkupOf(IFixedPage* page);

template <class Holder>
std::string TicketText(Holder* holder)
{
    ComPtr<IPartPrintTicket> ticket;
    if (FAILED(holder->GetPrintTicket(ticket.Put())) || !ticket)
        return {};
    return ContentOf(ticket.Get());
}

// Reads a record from the ticket text with reader.
template <class Record, class Reader>
Record ReadTicket(const std::string& text, Reader reader)
{
    ComPtr<CXmlDocument> dom;
    EXPECT_EQ(CXmlDocument::Create(dom.Put()), S_OK);
    EXPECT_EQ(dom->LoadXml(text), S_OK);
    CTicketDocument document("PrintTicket", kPrivateKeywordNamespace, dom.Get());
    Record record;
    EXPECT_EQ(reader(document, &record), S_OK);
    return record;
}
