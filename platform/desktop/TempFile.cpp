/*
 * Picks the temporary directory from the environment and creates uniquely named files in it with
 * mkstemps. The descriptor is closed at once, so callers get only the path.
 */
#include "platform/desktop/TempFile.h"

#include <cerrno>
#include <cstdlib>
#include <unistd.h>
#include <vector>

std::string GetTempPathW()
{
    const char* directory = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset, so path is never empty when back() is read.
    std::string path = directory && *directory ? directory : "/tmp";
    if (path.back() != '/')
        path += '/';
    return path;
}

HRESULT GetTempFileNameW(const std::string& directory, const std::string& prefix, std::string* path)
{
    static constexpr char kSuffix[] = ".tmp";
    std::string name = directory;
    if (!name.empty() && name.back() != '/')
        name += '/';
    name += prefix + "XXXXXX" + kSuffix;
    std::vector<char> buffer(name.begin(), name.end());
    buffer.push_back('\0');
    // mkstemps opens with O_EXCL and mode 0600: nobody else can have made or read the file.
    const int fd = mkstemps(buffer.data(), sizeof kSuffix - 1);
    if (fd < 0)
        return HresultFromErrno(errno);
    close(fd);
    *path = buffer.data();
    return S_OK;
}
