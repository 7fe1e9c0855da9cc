#pragma once
// The print system's class factory that filters find in the property "PrintClassFactory": it hands
// out the user's desktop as IPrintAsyncNotify.
#include "platform/com/ComBase.h"
#include "platform/com/ComPtr.h"
#include "platform/desktop/UserDesktop.h"
#include "platform/pipeline/PipelineFilter.h"

class CPrintClassFactory final : public CComBase<IPrintClassObjectFactory> {
public:
    static ComPtr<CPrintClassFactory> Create(CUserDesktop* desktop);

    // IPrintAsyncNotify: the desktop; any other interface gives E_NOINTERFACE. E_POINTER for a null
    // object.
    HRESULT GetPrintClassObject(const char* printerName, REFIID iid, void** object) override;

private:
    explicit CPrintClassFactory(CUserDesktop* desktop) : desktop_(desktop) {}

    ComPtr<CUserDesktop> desktop_;
};
