#pragma once
// One print job through the RIP filter inside a test: an in-process pipeline around the filter,
// with the real converter libraries of the build and the device data collected.
#include <memory>
#include <string>
#include <vector>

#include "rip/RipFilter.h"
#include "tests/rip/CallLog.h"
#include "tests/support/TestPipeline.h"

// A page of one path on Letter paper.
inline constexpr char kPageMarkup[] =
    R"(<FixedPage xmlns="http://schemas.microsoft.com/xps/2005/06" Width="816" Height="1056">)"
    R"(<Path Data="M 0,0 L 10,10" Fill="#FF000000"/></FixedPage>)";

// A PrintTicket holding features (Print Schema markup with the psf, psk, xsi and xsd prefixes).
std::string PageTicket(const std::string& features);

// XpsDocument, sequence, one document, the given pages.
struct RipJob {
    explicit RipJob(std::vector<ComPtr<IUnknown>> pages);

    // Makes the filter (loading PRNCORE from the current driver directory) and runs the job.
    HRESULT Run();

    std::vector<LoggedCall> Calls() const { return ParseCallLog(device->bytes); }
    std::vector<LoggedCall> CallsNamed(const std::string& name) const;
    std::vector<HRESULT> Shutdowns() const { return pipeline->managerControl->ShutdownRequests(); }

    std::shared_ptr<TestContent> device = std::make_shared<TestContent>();
    std::unique_ptr<TestPipeline> pipeline;
    ComPtr<CRipFilter> filter;
};

// Page number of the document, with its own ticket when one is given.
ComPtr<IUnknown> Page(int number, const std::string& markup = kPageMarkup, const std::string& ticket = {});
