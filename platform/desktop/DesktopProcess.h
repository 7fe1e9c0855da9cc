#pragma once
// Programs started on the user's desktop, and the desktop's language.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/com/Hresult.h"

using LANGID = std::uint16_t;

// The language of the user's locale (LC_ALL, else LC_MESSAGES, else LANG) as a Windows language
// id: "de_DE.UTF-8" gives 1031. Unset, "C", "POSIX" and languages not in the table give 1033
// (English, United States).
LANGID GetSystemDefaultLangID();

// Starts the program at path (not searched on PATH) with arguments after its own name, inheriting
// the environment, the working directory and the standard streams (with no signal blocked or
// caught), and waits for it to end.
// *exitStatus receives its exit status (128 + N when signal N ended it). The errno of a failed
// start otherwise.
HRESULT RunProgramAndWait(const std::string& path, const std::vector<std::string>& arguments, int* exitStatus);
