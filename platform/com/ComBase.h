#pragma once
// The base of every COM object: an interlocked reference count and the one interface the object
// answers besides IUnknown.
#include <atomic>
#include <cstdint>

#include "platform/com/Unknown.h"

// The live objects of the module (a plug-in, the host, this library) whose code made them. The
// counter is hidden, so every module that includes this header keeps a count of its own: a
// plug-in may be unloaded once its own objects are gone, whatever the host still holds.
[[gnu::visibility("hidden")]] inline std::atomic<std::int32_t>& ModuleObjectCounter()
{
    static std::atomic<std::int32_t> liveObjects{0};
    return liveObjects;
}

// DllCanUnloadNow answers S_OK only at zero.
[[gnu::visibility("hidden")]] inline std::int32_t ModuleLiveObjectCount() { return ModuleObjectCounter().load(); }

template <class Interface>
class CComBase : public Interface {
public:
    // A null out gives E_POINTER; IUnknown and the object's own interface are answered, anything
    // else clears *object and gives E_NOINTERFACE.
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        if (iid == IUnknown::kIid || iid == interfaceId) {
            *object = static_cast<Interface*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return static_cast<ULONG>(++referenceCount); }
    ULONG Release() override
    {
        const std::int32_t count = --referenceCount;
        if (count == 0)
            delete this;
        return static_cast<ULONG>(count);
    }

protected:
    CComBase() : interfaceId(IidOf<Interface>()) { ++ModuleObjectCounter(); }
    CComBase(const CComBase&) = delete;
    CComBase& operator=(const CComBase&) = delete;
    virtual ~CComBase() { --ModuleObjectCounter(); }

    std::atomic<std::int32_t> referenceCount{1};
    // Set by the most derived constructor when it answers a more derived interface.
    IID interfaceId;
};

// The live objects made by this library's own code (stream adapters, memory streams), which a
// module's count does not see.
std::int32_t PlatformLiveObjectCount();
