/*
 * Gives each filter a control object that files its shutdown request and its end with the shared
 * CJobMonitor under that filter's index; errorInfo is not passed on.
 */
#include "host/runner/ManagerControl.h"

#include "platform/com/XDException.h"

ComPtr<IPrintPipelineManagerControl> CManagerControl::Create(std::shared_ptr<CJobMonitor> monitor, std::size_t filter)
{
    ComPtr<IPrintPipelineManagerControl> control;
    control.Attach(new CManagerControl(std::move(monitor), filter));
    return control;
}

// The monitor locks, which may raise; nothing raised may reach the filter.
HRESULT CManagerControl::RequestShutdown(HRESULT reason, IUnknown*)
{
    return GuardResult([&] {
        monitor_->ShutdownRequested(filter_, reason);
        return S_OK;
    });
}

HRESULT CManagerControl::FilterFinished()
{
    return GuardResult([&] {
        monitor_->FilterFinished(filter_);
        return S_OK;
    });
}
