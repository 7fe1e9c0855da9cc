#include "integration/cups/CupsOutput.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include "host/pdf/BookletSides.h"
#include "host/pdf/SheetsPdf.h"
#include "host/render/RenderDirectory.h"
#include "integration/cups/PpdPrinter.h"

namespace {

// The printer takes PostScript: pdftops and pstops come after the PDF, and pstops makes the copies
// the PDF's NumCopies line asks for (collated by repeating the pages, uncollated by the printer).
constexpr char kPostScriptType[] = "application/vnd.cups-postscript";
// The printer takes the PDF as it is: no filter comes after this one.
constexpr char kPdfType[] = "application/vnd.cups-pdf";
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

bool WriteAll(int fd, const std::string& bytes)
{
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno != EINTR)
            return false;
        done += n > 0 ? static_cast<std::size_t>(n) : 0;
    }
    return true;
}

// Copies the file at path to fd, between before and after; false with *error.
bool CopyTo(const std::string& path, int fd, const std::string& before, const std::string& after, std::string* error)
{
    const int in = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    bool written = in >= 0 && WriteAll(fd, before);
    char buffer[1 << 16];
    ssize_t n = 0;
    while (written && ((n = read(in, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR)))
        written = n < 0 || WriteAll(fd, std::string(buffer, static_cast<std::size_t>(n)));
    written = written && n == 0 && WriteAll(fd, after);
    if (!written)
        *error = "cannot write the PDF to CUPS: " + std::string(std::strerror(errno));
    if (in >= 0)
        close(in);
    return written;
}

bool OptionGiven(const std::vector<std::pair<std::string, std::string>>& options, const char* name)
{
    for (const auto& option : options)
        if (option.first == name)
            return true;
    return false;
}

// The sides the chain lays out for by the job's own options: its sides, else a booklet's short
// edge; empty when the job leaves them to the queue (as every later filter does then too).
std::string LaidOutSides(const std::vector<std::pair<std::string, std::string>>& own)
{
    std::string sides, booklet;
    for (const auto& [name, value] : own) {
        if (name == "sides")
            sides = value;
        else if (name == "Duplex")
            sides = value == "DuplexTumble" ? "two-sided-short-edge" : value == "DuplexNoTumble" ? "two-sided-long-edge" : "one-sided";
        else if (name == "booklet")
            booklet = value;
    }
    if (sides.empty() && !booklet.empty() && strcasecmp(booklet.c_str(), "off") != 0)
        return "two-sided-short-edge";
    return sides;
}

std::string SidesOfDuplex(const std::string& duplex)
{
    return duplex == "DuplexTumble" ? "two-sided-short-edge" : duplex == "DuplexNoTumble" ? "two-sided-long-edge" : "one-sided";
}

} // namespace

CupsOutputPlan PlanCupsOutput(CupsOutput output, const CupsFilterArguments& job,
                              const std::vector<std::pair<std::string, std::string>>& own, const std::string& ppdPath)
{
    CupsOutputPlan plan;
    plan.output = output;
    if (output != CupsOutput::kPdf)
        return plan;
    const char* finalType = std::getenv("FINAL_CONTENT_TYPE");
    plan.copiesMadeLater = finalType && std::string(finalType) == kPostScriptType;
    // Copies no later filter makes are in the PDF itself, which then asks for one.
    plan.pdfHeaderLines = {"%%PDFTOPDFNumCopies : " + std::to_string(plan.copiesMadeLater ? job.copies : 1u),
                           std::string("%%PDFTOPDFCollate : ") + (Collated(job) ? "true" : "false")};
    if (finalType && std::string(finalType) == kPdfType && !ppdPath.empty())
        PdfJobControl(ppdPath, job.options, &plan.jobControlBegin, &plan.jobControlEnd);
    // Every filter of the job reads the same options, and the printer prints two-sided as CUPS
    // marks them on the PPD (a queue's Duplex default holds against the job's sides there), whatever
    // the chain laid out: a booklet needs the short edge from the job's or the queue's sides.
    const std::string laidOut = LaidOutSides(own);
    const std::string duplex = ppdPath.empty() ? std::string() : MarkedDuplex(ppdPath, job.options);
    if (!laidOut.empty() && !duplex.empty() && SidesOfDuplex(duplex) != laidOut) {
        const bool booklet = OptionGiven(own, "booklet") && !OptionGiven(own, "sides") && !OptionGiven(own, "Duplex");
        plan.sidesWarning = std::string(booklet ? "booklet" : "sides=" + laidOut) + ": the printer is set to print " +
                            (duplex == "None" ? "one-sided" : SidesOfDuplex(duplex)) + "; " +
                            (booklet ? "a folded booklet needs sides=two-sided-short-edge (lp -o sides=two-sided-short-edge, "
                                       "or lpadmin -p QUEUE -o Duplex=DuplexTumble)"
                                     : "the queue's Duplex default holds against the job's sides in CUPS's filters "
                                       "(set the queue's default in its PPD instead: lpadmin -p QUEUE -o Duplex=...)");
    }
    return plan;
}

JobOutcome RunCupsOutput(CPipelineRunner& runner, CContainedRenderer& renderer, JobRequest& request,
                         const CupsOutputPlan& plan, const std::string& userTicketXml,
                         const std::function<void(std::uint64_t)>& progress)
{
    if (plan.output == CupsOutput::kDevice)
        return runner.Run(request, progress);
    // The chain up to the finisher writes the sheets as a package into a directory of the job's
    // own (in CUPS's temporary folder); they are drawn into the PDF, which goes to CUPS whole.
    JobOutcome outcome;
    CRenderDirectory directory;
    const int pdfFd = request.outputFd;
    if (!directory.Create(&outcome.message) || !TruncatePipeline(&request.pipeline, kLastFilterBeforePdf, &outcome.message))
        return outcome;
    request.outputPath = directory.Path() + "/sheets.xps";
    request.outputFd = -1;
    if (!AskBookletSides(&request, &outcome.message))
        return outcome;
    outcome = runner.Run(request, progress);
    if (outcome.status != JobStatus::kDone)
        return outcome;
    const std::string pdf = directory.Path() + "/job.pdf";
    std::size_t pages = 0;
    if (!WriteSheetsPdf({request.outputPath, userTicketXml, pdf, directory.Path(), plan.pdfHeaderLines, request.warning},
                        renderer, &pages, &outcome.message)) {
        outcome.status = renderer.Interrupted() ? JobStatus::kInterrupted : JobStatus::kFailed;
        return outcome;
    }
    if (!CopyTo(pdf, pdfFd, plan.jobControlBegin, plan.jobControlEnd, &outcome.message)) {
        outcome.status = JobStatus::kFailed;
        return outcome;
    }
    outcome.pages = pages;
    return outcome;
}
