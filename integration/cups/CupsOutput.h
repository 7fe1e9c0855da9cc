#pragma once
// What the CUPS filter writes, and what it leaves to the filters CUPS runs after it. The device
// data of xpschain's own printers goes to the printer as it is. For any other queue the filter
// writes a page-managed PDF (application/vnd.cups-pdf): the chain has already laid out the sheets
// (N-up, booklet, posters, mirror, scaling), and the comment lines that pdftopdf writes tell the
// filters after it so: pdftops then applies none of this again and leaves copies and two-sided
// printing to pstops and the printer, which read them from the job's options and these lines.
#include <functional>
#include <string>
#include <vector>

#include "host/render/ContainedRenderer.h"
#include "host/runner/PipelineRunner.h"
#include "integration/cups/CupsFilterArguments.h"

enum class CupsOutput { kDevice, kPdf };

struct CupsOutputPlan {
    CupsOutput output = CupsOutput::kDevice;
    // Comment lines at the top of the PDF, as pdftopdf writes them.
    std::vector<std::string> pdfHeaderLines;
    // A later filter makes the job's copies from the PDF's NumCopies (pstops, for PostScript printers).
    bool copiesMadeLater = false;
    // Why two-sided printing will not be what the job's layout needs; empty when it will be.
    std::string sidesWarning;
    // The printer takes the PDF itself: its job control before and after it (empty: none).
    std::string jobControlBegin, jobControlEnd;
};

// The plan for a job's output; own: the job's own options (not the queue's defaults); ppdPath: the
// queue's PPD (empty: none). FINAL_CONTENT_TYPE (the type the printer takes) tells which filters
// come after a PDF.
CupsOutputPlan PlanCupsOutput(CupsOutput output, const CupsFilterArguments& job,
                              const std::vector<std::pair<std::string, std::string>>& own, const std::string& ppdPath);

// Runs the job into request.outputFd as planned; progress as CPipelineRunner::Run. A PDF's sheets
// are drawn by renderer; userTicketXml is the job's user ticket. The outcome's pages are the sheet
// sides written.
JobOutcome RunCupsOutput(CPipelineRunner& runner, CContainedRenderer& renderer, JobRequest& request,
                         const CupsOutputPlan& plan, const std::string& userTicketXml,
                         const std::function<void(std::uint64_t)>& progress);
