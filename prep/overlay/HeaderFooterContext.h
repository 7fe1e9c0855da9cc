#pragma once
// The header/footer's settings for one page: its record, the page's scaling and job information
// from the ticket, and the job's printer, user and submission time from the pipeline.
#include "framework/TicketDocument.h"
#include "prep/overlay/OverlayContext.h"

// Reads PageHeaderFooter, PageScaling and the job information, in that order; the first failure
// is returned and *context is then not complete. The printer is "PrinterHandle" of the bag; the
// job ("PrintJobId") gives the user and the submission time, else the time is now.
HRESULT ReadHeaderFooterContext(const CTicketDocument& document, IPrintPipelinePropertyBag* propertyBag,
                                OverlayContext* context);
