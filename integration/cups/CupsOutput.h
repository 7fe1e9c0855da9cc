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
};

// The plan for a job's output; ppdPath is the queue's PPD (empty: none). FINAL_CONTENT_TYPE (the
// type the printer takes) tells which filters come after a PDF.
CupsOutputPlan PlanCupsOutput(CupsOutput output, const CupsFilterArguments& job, const std::string& ppdPath);

// Runs the job into standard output (request.outputFd) as planned; progress as CPipelineRunner::Run.
JobOutcome RunCupsOutput(CPipelineRunner& runner, JobRequest& request, const CupsOutputPlan& plan,
                         const std::function<void(std::uint64_t)>& progress);
