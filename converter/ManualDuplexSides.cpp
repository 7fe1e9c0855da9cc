/*
 * Tracks which manual-duplex pages are back sides and, for each one, diverts the output channel
 * into a temporary file, keeping its path and descriptor until the side ends. StartPage always
 * ends the previous side first; Finish closes the file and names it in a record; a side still open
 * at destruction is deleted.
 */
#include "converter/ManualDuplexSides.h"

#include <fcntl.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "platform/com/Bstr.h"
#include "platform/desktop/TempFile.h"

namespace {

constexpr char kDuplexModeEntry[] = "JobDuplexAllDocumentsContiguously/DuplexMode";

} // namespace

CManualDuplexSides::~CManualDuplexSides()
{
    if (backSidePath_.empty())
        return;
    close(backSideFd_);
    unlink(backSidePath_.c_str());
}

bool CManualDuplexSides::AsksForManualDuplex(const DEVMODE* devMode, std::uint32_t size)
{
    if (!devMode || size < sizeof(DEVMODE) ||
        (devMode->dmDuplex != DMDUP_VERTICAL && devMode->dmDuplex != DMDUP_HORIZONTAL))
        return false;
    std::vector<DevModePrivateEntry> entries;
    if (!ReadDevModePrivatePart(devMode, size, &entries))
        return false;
    for (const DevModePrivateEntry& entry : entries) {
        if (entry.kind == 'S' && entry.path == kDuplexModeEntry)
            return entry.value == "Manual";
    }
    return false;
}

void CManualDuplexSides::StartPage(const DEVMODE* devMode, std::uint32_t size, COutputChannel& output)
{
    Finish(output);
    // The counter moves only on manual-duplex pages: the first makes it 1 (odd, a front side,
    // nothing diverted), the second makes it 2 (a back side).
    if (!AsksForManualDuplex(devMode, size) || ++manualSides_ % 2 == 1)
        return;
    std::string path;
    if (FAILED(GetTempFileNameW(GetTempPathW(), "xpb", &path)))
        return;
    // Opened without O_CREAT, so the file must already exist; if it cannot be opened it is removed
    // and the page is not diverted.
    const int fd = open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) {
        unlink(path.c_str());
        return;
    }
    backSidePath_ = path;
    backSideFd_ = fd;
    output.DivertTo(fd);
}

void CManualDuplexSides::Finish(COutputChannel& output)
{
    if (backSidePath_.empty())
        return;
    output.EndDiversion();
    close(std::exchange(backSideFd_, -1));
    output.DeliverFileName(Utf8ToUtf16(backSidePath_));
    backSidePath_.clear();
}
