// A PRNCORE for the RIP filter's tests: the reference converter's, except that the calls named by
// RefusePrnCoreCall answer 0 (refused) after doing their work.
#include <cstring>
#include <dlfcn.h>
#include <string>

#include "converter/ConverterApi.h"

namespace {

// The call whose result is replaced; an empty string refuses none.
std::string refused;

void* Real(const char* name)
{
    // The static local loads the library once, on the first call; if loading fails, every RealCall
    // returns nullptr.
    static void* const library = dlopen(XPSCHAIN_DRIVER_DIR "/3/libprncore.so", RTLD_NOW | RTLD_LOCAL);
    return library ? dlsym(library, name) : nullptr;
}

template <class Function>
Function RealCall(const char* name)
{
    return reinterpret_cast<Function>(Real(name));
}

// The real call has already run, so only the reported result changes.
std::int32_t Answer(const char* name, std::int32_t result) { return refused == name ? 0 : result; }

} // namespace

#define REFUSING_EXPORT extern "C" __attribute__((visibility("default")))

// Names the call that is to be refused from now on; empty refuses none.
REFUSING_EXPORT void RefusePrnCoreCall(const char* name) { refused = name ? name : ""; }

// The opening calls and GetConvCntFromSPDLCnt pass their results straight through and are never
// refused.
REFUSING_EXPORT void* PrnCtrlOpen(const char* outputName, std::int32_t reserved, const char* encoderPath,
                                  WriteConverterOutputFn write, void* context, const ConverterJobInfo* job,
                                  ConverterPollCallbackFn poll)
{
    return RealCall<PrnCtrlOpenFn>("PrnCtrlOpen")(outputName, reserved, encoderPath, write, context, job, poll);
}

REFUSING_EXPORT void* PrnCtrlXPS2SPDLOpen(ConverterPollCallbackFn poll, void* control)
{
    return RealCall<PrnCtrlXPS2SPDLOpenFn>("PrnCtrlXPS2SPDLOpen")(poll, control);
}

REFUSING_EXPORT void* GetConvCntFromSPDLCnt(void* conversion)
{
    return RealCall<GetConvCntFromSPDLCntFn>("GetConvCntFromSPDLCnt")(conversion);
}

REFUSING_EXPORT std::int32_t DevModeSet(const DEVMODE* devMode, std::uint32_t size, void* control)
{
    return Answer("DevModeSet", RealCall<DevModeSetFn>("DevModeSet")(devMode, size, control));
}

REFUSING_EXPORT std::int32_t PrnCtrlXPS2SPDLClose(void* conversion)
{
    return Answer("PrnCtrlXPS2SPDLClose", RealCall<PrnCtrlXPS2SPDLCloseFn>("PrnCtrlXPS2SPDLClose")(conversion));
}

REFUSING_EXPORT std::int32_t PrnCtrlClose(void* control)
{
    return Answer("PrnCtrlClose", RealCall<PrnCtrlCloseFn>("PrnCtrlClose")(control));
}
