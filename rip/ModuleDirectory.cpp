/*
 * Finds the loaded module holding this function's code, then cuts its file name just after the
 * last separator.
 */
#include "rip/ModuleDirectory.h"

#include "platform/module/Module.h"

std::string RipModuleDirectory()
{
    const std::string self =
        GetModuleFileNameW(ModuleHandleFromAddress(reinterpret_cast<const void*>(&RipModuleDirectory)));
    const std::size_t cut = self.find_last_of("/\\:");
    return cut == std::string::npos ? std::string() : self.substr(0, cut + 1);
}
