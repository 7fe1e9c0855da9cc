#include "integration/cups/CupsOutput.h"

#include <cstdlib>
#include <strings.h>

#include "host/runner/OutputFile.h"
#include "integration/cups/PpdPrinter.h"
#include "platform/desktop/TempFile.h"

namespace {

// The printer takes PostScript: pdftops and pstops come after the PDF, and pstops makes the copies
// the PDF's NumCopies line asks for (collated by repeating the pages, uncollated by the printer).
constexpr char kPostScriptType[] = "application/vnd.cups-postscript";
// The sheets of the PDF are those the finisher emits: the RIP filter's device data is not needed.
constexpr char kLastFilterBeforePdf[] = "finishfilter";

bool IsTrue(const std::string& value)
{
    return strcasecmp(value.c_str(), "true") == 0 || strcasecmp(value.c_str(), "on") == 0 ||
           strcasecmp(value.c_str(), "yes") == 0;
}

bool Collated(const CupsFilterArguments& job)
{
    bool collate = false;
    for (const auto& [name, value] : job.options) {
        if (strcasecmp(name.c_str(), "collate") == 0)
            collate = IsTrue(value);
        else if (name == "multiple-document-handling")
            collate = value == "separate-documents-collated-copies";
    }
    return collate;
}

bool AsksForBooklet(const CupsFilterArguments& job)
{
    bool booklet = false;
    for (const auto& [name, value] : job.options)
        if (name == "booklet")
            booklet = strcasecmp(value.c_str(), "off") != 0 && strcasecmp(value.c_str(), "false") != 0 &&
                      strcasecmp(value.c_str(), "no") != 0;
    return booklet;
}

} // namespace

CupsOutputPlan PlanCupsOutput(CupsOutput output, const CupsFilterArguments& job, const std::string& ppdPath)
{
    CupsOutputPlan plan;
    plan.output = output;
    if (output != CupsOutput::kPdf)
        return plan;
    plan.pdfHeaderLines = {"%%PDFTOPDFNumCopies : " + std::to_string(job.copies),
                           std::string("%%PDFTOPDFCollate : ") + (Collated(job) ? "true" : "false")};
    const char* finalType = std::getenv("FINAL_CONTENT_TYPE");
    plan.copiesMadeLater = finalType && std::string(finalType) == kPostScriptType;
    // Every filter of the job reads the same options: the printer prints two-sided as the job's or
    // the queue's sides (or Duplex) say, whatever the chain laid out.
    if (AsksForBooklet(job) && !ppdPath.empty()) {
        const std::string duplex = MarkedDuplex(ppdPath, job.options);
        if (duplex != "DuplexTumble")
            plan.sidesWarning = "booklet: the printer is set to print " +
                                std::string(duplex.empty() || duplex == "None" ? "one-sided" : "two-sided on the long edge") +
                                "; a folded booklet needs sides=two-sided-short-edge (lp -o sides=two-sided-short-edge, "
                                "or lpadmin -o sides-default=two-sided-short-edge for the queue)";
    }
    return plan;
}

JobOutcome RunCupsOutput(CPipelineRunner& runner, JobRequest& request, const CupsOutputPlan& plan,
                         const std::function<void(std::uint64_t)>& progress)
{
    if (plan.output == CupsOutput::kDevice)
        return runner.Run(request, progress);
    // The chain up to the finisher writes the sheets as a package, in CUPS's temporary folder;
    // they are drawn into the PDF on standard output.
    JobOutcome outcome;
    COutputFile sheets;
    const int pdfFd = request.outputFd;
    if (!sheets.Create(GetTempPathW() + "/xpschain-sheets-" + std::to_string(request.jobId) + ".xps", &outcome.message) ||
        !TruncatePipeline(&request.pipeline, kLastFilterBeforePdf, &outcome.message))
        return outcome;
    request.outputPath = sheets.TemporaryPath();
    request.outputFd = sheets.Descriptor();
    outcome = runner.Run(request, progress);
    if (outcome.status == JobStatus::kDone) {
        (void)pdfFd;
        outcome.status = JobStatus::kFailed;
        outcome.message = "PDF output is not part of this build";
    }
    sheets.Discard();
    return outcome;
}
