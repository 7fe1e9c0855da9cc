#pragma once
// String resources of a module: the names a language module holds under numeric ids. A language
// module is a shared library exporting, with C linkage, the function named by
// kStringTableExport that gives its table; docs/language-modules.md tells how one is made.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/module/Module.h"

// One string of a module's table: its id and its UTF-8 text.
struct ModuleStringEntry {
    std::uint32_t id;
    const char* text;
};

// The export: const ModuleStringEntry* XpsChainStringTable(std::size_t* count).
using ModuleStringTableFunction = const ModuleStringEntry* (*)(std::size_t* count);
inline constexpr char kStringTableExport[] = "XpsChainStringTable";

// The string of id in module into *text, whole: names are never cut. The number of bytes of the
// text; 0 (and *text untouched) when the module has no table or no such id, or the text is empty.
int LoadStringW(HMODULE module, std::uint32_t id, std::string* text);
