#include "rip/ManualDuplexFileList.h"

#include <sys/stat.h>
#include <unistd.h>

#include "platform/com/Bstr.h"
#include "platform/desktop/ProfileFile.h"
#include "platform/desktop/TempFile.h"

CManualDuplexFileList::~CManualDuplexFileList() { Discard(); }

HRESULT CManualDuplexFileList::Fail(HRESULT hr, std::string text)
{
    if (SUCCEEDED(failure_)) {
        failure_ = hr;
        failureText_ = std::move(text);
    }
    return hr;
}

void CManualDuplexFileList::AddNamePiece(std::span<const std::uint8_t> piece, bool recordEnds)
{
    if (FAILED(failure_))
        return;
    // Two bytes per character and a terminator: a longer record cannot hold a name we take.
    if (pendingName_.size() + piece.size() > (kMaxNameBytes + 1) * 2) {
        pendingName_.clear();
        Fail(E_INVALIDARG, "the converter named a manual-duplex file longer than " + std::to_string(kMaxNameBytes) +
                               " bytes");
        return;
    }
    pendingName_.insert(pendingName_.end(), piece.begin(), piece.end());
    if (!recordEnds)
        return;
    std::u16string name;
    for (std::size_t i = 0; i + 1 < pendingName_.size(); i += 2) {
        const char16_t c = static_cast<char16_t>(pendingName_[i] | (pendingName_[i + 1] << 8));
        if (c == u'\0')
            break;
        name.push_back(c);
    }
    pendingName_.clear();
    AddFile(name);
}

HRESULT CManualDuplexFileList::AddFile(std::u16string_view name)
{
    const std::string path = Utf16ToUtf8(name);
    if (name.empty() || path.size() > kMaxNameBytes || Utf8ToUtf16(path) != name ||
        path.find_first_of("\r\n") != std::string::npos)
        return Fail(E_INVALIDARG, "the converter named a manual-duplex file that cannot be listed (empty, too long "
                                  "or not a valid name)");
    if (path_.empty()) {
        // Beside the first file; a name without a directory (or directly below the root) puts the
        // list into the temporary directory.
        const std::size_t slash = path.rfind('/');
        const std::string directory = slash == std::string::npos || slash == 0 ? GetTempPathW() : path.substr(0, slash);
        if (const HRESULT hr = GetTempFileNameW(directory, "vx", &path_); FAILED(hr))
            return Fail(hr, "the manual-duplex file list cannot be made in " + directory);
    }
    files_.push_back(path);
    if (const HRESULT hr = WritePrivateProfileStringW(kSection, std::to_string(files_.size()), path, path_); FAILED(hr))
        return Fail(hr, "the manual-duplex file list " + path_ + " cannot be written");
    return S_OK;
}

void CManualDuplexFileList::Discard()
{
    for (const std::string& file : files_) {
        // Only files: a name the converter gave is never a reason to remove a directory or follow a link.
        struct stat info {};
        if (lstat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode))
            unlink(file.c_str());
    }
    if (!path_.empty())
        unlink(path_.c_str());
    HandOver();
}

void CManualDuplexFileList::HandOver()
{
    path_.clear();
    files_.clear();
    pendingName_.clear();
}
