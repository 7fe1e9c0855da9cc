#pragma once
// Finds the entry a ZIP directory lists twice, which libzip refuses without naming it.
#include <optional>
#include <string>

// The first entry name that the central directory of the ZIP file at path holds a second time;
// nullopt when there is none or the directory cannot be read.
std::optional<std::string> RepeatedZipEntry(const std::string& path);
