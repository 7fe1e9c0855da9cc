/*
 * Builds the factory around a desktop and, when asked for IPrintAsyncNotify, hands out that
 * desktop through its own QueryInterface; every other interface, and a factory without a desktop,
 * ends in E_NOINTERFACE.
 */
#include "platform/desktop/PrintClassFactory.h"

ComPtr<CPrintClassFactory> CPrintClassFactory::Create(CUserDesktop* desktop)
{
    ComPtr<CPrintClassFactory> factory;
    factory.Attach(new CPrintClassFactory(desktop));
    return factory;
}

HRESULT CPrintClassFactory::GetPrintClassObject(const char*, REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (iid != IPrintAsyncNotify::kIid || !desktop_)
        return E_NOINTERFACE;
    return desktop_->QueryInterface(iid, object);
}
