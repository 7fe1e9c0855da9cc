/*
 * Derives paths from the running program's own file name: its directory, and the printers
 * directory below the examples directory relative to it.
 */
#include "host/runner/ProgramPaths.h"

#include "platform/module/Module.h"
#include "xpschain/BuildInfo.h"

std::string ShippedPrintersDirectory()
{
    // The build macro is a string literal, joined to its neighbours at compile time.
    return ProgramDirectory() + "/" XPSCHAIN_EXAMPLES_DIR_FROM_PROGRAM "/printers";
}

std::string ProgramDirectory()
{
    const std::string program = GetModuleFileNameW(nullptr);
    const std::size_t slash = program.rfind('/');
    // With no slash, the current directory "." is used.
    return slash == std::string::npos ? std::string(".") : program.substr(0, slash);
}
