#pragma once
// The files the converter writes for manual duplex printing, listed in a profile file that the
// manual-duplex program reads: section "FileList", keys 1, 2, 3 … in arrival order, each holding a
// path as the converter gave it. The list is made when the first name arrives, beside that file
// (in the temporary directory for a name without a directory), readable by the job's user only.
// Until it is handed over, the list and the files it names belong to the job: a job that does not
// hand them over removes them.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/com/Hresult.h"

class CManualDuplexFileList {
public:
    // The longest name taken, in bytes of UTF-8.
    static constexpr std::size_t kMaxNameBytes = 4095;
    static constexpr char kSection[] = "FileList";

    CManualDuplexFileList() = default;
    CManualDuplexFileList(const CManualDuplexFileList&) = delete;
    CManualDuplexFileList& operator=(const CManualDuplexFileList&) = delete;
    // Discards what was not handed over.
    ~CManualDuplexFileList();

    // One piece of a file name record's payload (UTF-16, little-endian, ending at a NUL or at the
    // end of the record); the name is listed when the record ends. A failure is kept (Failure) and
    // later pieces are ignored.
    void AddNamePiece(std::span<const std::uint8_t> piece, bool recordEnds);
    // Lists one name: empty names, names longer than kMaxNameBytes, names holding a line break or
    // an unpaired surrogate are refused with E_INVALIDARG, and a list that cannot be made or
    // written gives the errno's result.
    HRESULT AddFile(std::u16string_view name);

    // The first failure of AddNamePiece, S_OK when none; FailureText says why, for the user.
    HRESULT Failure() const { return failure_; }
    const std::string& FailureText() const { return failureText_; }

    bool Empty() const { return path_.empty(); }
    // The list's path; empty until the first name arrives.
    const std::string& Path() const { return path_; }
    std::size_t FileCount() const { return files_.size(); }

    // Removes the list and the regular files it names; the object is empty afterwards.
    void Discard();
    // The manual-duplex program owns the list and the files from now on.
    void HandOver();

private:
    HRESULT Fail(HRESULT hr, std::string text);

    std::string path_;
    std::vector<std::string> files_;
    std::vector<std::uint8_t> pendingName_;
    HRESULT failure_ = S_OK;
    std::string failureText_;
};
