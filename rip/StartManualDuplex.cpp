/*
 * This is the exported entry the user's desktop calls with a manual-duplex request's argument
 * text. It parses the text and refuses any program name that is not a plain file name. It then
 * runs that program from the RIP module's directory with the system default language id and the
 * file list, and waits for it to end. Every path, including exceptions, returns the same static
 * empty text.
 */
#include "rip/StartManualDuplex.h"

#include <string>
#include <type_traits>

#include "framework/TraceControl.h"
#include "platform/com/Bstr.h"
#include "platform/desktop/AsyncNotify.h"
#include "platform/desktop/DesktopProcess.h"
#include "rip/ManualDuplexRequest.h"
#include "rip/ModuleDirectory.h"

extern "C" __attribute__((visibility("default"))) const char16_t* StartManualDuplex(const char16_t* text)
{
    // Being static, the returned text stays valid after the call.
    static const char16_t kEmpty[] = u"";
    if (!text)
        return kEmpty;
    try {
        ManualDuplexArguments arguments;
        if (!ParseManualDuplexArguments(text, &arguments) || !IsPlainProgramName(arguments.program)) {
            TraceEvent(kTraceFlagError, "manual duplex: the request's argument text is refused");
            return kEmpty;
        }
        const std::string directory = RipModuleDirectory();
        if (directory.empty())
            return kEmpty;
        const std::string program = directory + Utf16ToUtf8(arguments.program);
        int status = 0;
        const HRESULT hr = RunProgramAndWait(
            program, {std::to_string(GetSystemDefaultLangID()), Utf16ToUtf8(arguments.fileList)}, &status);
        if (FAILED(hr))
            TraceEvent(kTraceFlagError, "manual duplex: %s could not be started: %s", program.c_str(),
                       FormatHresult(hr).c_str());
    } catch (...) {
        // Nothing leaves an export; the program did not run.
    }
    return kEmpty;
}

// The build fails if the export's signature ever drifts from CustomUiEntryPoint.
static_assert(std::is_same_v<decltype(&StartManualDuplex), CustomUiEntryPoint>);
