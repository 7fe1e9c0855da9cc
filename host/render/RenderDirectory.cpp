/*
 * Makes the job's directory with mkdtemp under $TMPDIR, or /tmp when that is unset or empty, and
 * removes it whole.
 */
#include "host/render/RenderDirectory.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

bool CRenderDirectory::Create(std::string* error)
{
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/xpschain-XXXXXX";
    // mkdtemp fills in the XXXXXX in place, so pattern becomes the path.
    if (!mkdtemp(pattern.data())) {
        *error = "cannot make a directory for the sheets in " + pattern.substr(0, pattern.rfind('/'));
        return false;
    }
    path_ = pattern;
    return true;
}

void CRenderDirectory::Remove()
{
    std::error_code ignored;
    if (!path_.empty())
        std::filesystem::remove_all(path_, ignored);
}
