#pragma once
// Profile (INI) files: "[Section]" lines followed by "key=value" lines. Values are kept as they are
// given, so one that holds a line break cannot be stored.
#include <string>
#include <utility>
#include <vector>

#include "platform/com/Hresult.h"

// Sets key in section of the file at path, adding the section or the key at its end when absent and
// creating the file when missing (readable and writable by its owner only). The file is rewritten
// through a sibling and renamed into place, so a reader never sees half of it. E_INVALIDARG for a
// section, key or value holding a line break, or a section holding ']' or a key holding '='; the
// errno of a failed file operation otherwise.
HRESULT WritePrivateProfileStringW(const std::string& section, const std::string& key, const std::string& value,
                                   const std::string& path);

// The key=value pairs of section in file order; false when the file cannot be read. A missing
// section gives an empty list.
bool ReadPrivateProfileSection(const std::string& section, const std::string& path,
                               std::vector<std::pair<std::string, std::string>>* entries);
