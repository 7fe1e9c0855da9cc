/*
 * Makes a uniquely named directory under TMPDIR, or /tmp when that is unset or empty, gives tests
 * helpers to write, list and read its files, and deletes it recursively on destruction.
 */
#include "tests/support/ScratchDirectory.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

CScratchDirectory::CScratchDirectory()
{
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/xpschain-test-XXXXXX";
    // mkdtemp rewrites the XXXXXX in place, so pattern holds the real path on success; failure
    // throws, so no object exists without a directory.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a scratch directory");
    path_ = pattern;
}

CScratchDirectory::~CScratchDirectory()
{
    // Removal errors are swallowed so the destructor never throws.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::set<std::string> CScratchDirectory::Names() const
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_))
        names.insert(entry.path().filename().string());
    return names;
}

void CScratchDirectory::Write(const std::string& name, const std::string& content) const
{
    // Binary mode writes the content byte for byte.
    std::ofstream(File(name), std::ios::binary) << content;
}

bool FileExists(const std::string& path) { return std::filesystem::exists(path); }

// A file that cannot be opened yields empty text.
std::string ReadFileText(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}
