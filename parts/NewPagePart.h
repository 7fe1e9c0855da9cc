#pragma once
// New page parts that a filter fills with markup of its own (composed sheets, empty sides, filler
// pages): the part and its stream from the consumer, the resources of the pages whose content it
// takes, its ticket, and names that are unique in the job and the same on every run.
#include <string>
#include <string_view>

#include "platform/com/ComPtr.h"
#include "platform/pipeline/XpsDocumentFlow.h"

struct NewPagePart {
    std::string name;
    ComPtr<IFixedPage> page;
    // Fills the page; the page is complete once the stream is closed.
    ComPtr<IPrintWriteStream> stream;
};

// The names of the new parts one filter makes in one job: "<prefix><n><extension>", n counting
// from 0 across every name it gives, so that no two collide and a job gets the same names on
// every run (no clock, no random numbers).
class CNewPartNames {
public:
    // "/LO_NUpPage_" gives "/LO_NUpPage_0.xml", then "/LO_NUpPage_1.xml"...
    std::string Next(std::string_view prefix, std::string_view extension = ".xml");
    // A new job: counting starts again.
    void Reset() { next_ = 0; }

private:
    unsigned next_ = 0;
};

// Asks consumer for a new empty FixedPage named name and its write stream; ticket (optional)
// becomes the page's own print ticket. *part is left empty on failure.
HRESULT MakeNewPagePart(IXpsDocumentConsumer* consumer, const std::string& name, IPartPrintTicket* ticket,
                        NewPagePart* part);

// Gives target every resource of source (fonts, images, colour profiles, dictionaries) that it
// does not already hold under the same name, so that content copied from source finds them.
HRESULT AddPageResources(IFixedPage* target, IFixedPage* source);
