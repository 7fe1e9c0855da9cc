/*
 * Looks up a module's string by id through the table function the module exports, and copies the
 * first matching text into *text.
 */
#include "platform/module/StringResource.h"

#include <cstring>

int LoadStringW(HMODULE module, std::uint32_t id, std::string* text)
{
    if (!text)
        return 0;
    const auto table = reinterpret_cast<ModuleStringTableFunction>(GetProcAddress(module, kStringTableExport));
    if (!table)
        return 0;
    std::size_t count = 0;
    const ModuleStringEntry* entries = table(&count);
    // A null table ends the loop at once, and an entry whose text is null is passed over.
    for (std::size_t i = 0; entries && i < count; ++i) {
        if (entries[i].id == id && entries[i].text) {
            *text = entries[i].text;
            return static_cast<int>(std::strlen(entries[i].text));
        }
    }
    return 0;
}
