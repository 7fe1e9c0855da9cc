#pragma once
// Temporary files.
#include <string>

#include "platform/com/Hresult.h"

// The directory for temporary files: $TMPDIR when it is set and not empty, else /tmp; with a
// trailing '/'.
std::string GetTempPathW();

// Creates a new file "<directory>/<prefix>XXXXXX.tmp" that no other file had the name of, readable
// and writable by its owner only, and gives its path. directory may end in '/' or not. The errno of
// the failed creation otherwise (a missing or unwritable directory).
HRESULT GetTempFileNameW(const std::string& directory, const std::string& prefix, std::string* path);
