#pragma once
// The markup of pages held back until the end of a job, kept in a temporary file instead of
// memory: a filter's new page holds its markup in memory, and a reversed job of 2000 sheet sides
// would hold all of them at once. Stowing a page moves its markup into the file and leaves the
// page empty; restoring writes it back, just before the page is sent on. The file lies in the
// temporary directory ($TMPDIR, else /tmp) without a name, so it goes when the process ends.
#include <cstdint>
#include <cstdio>
#include <memory>

#include "platform/pipeline/XpsParts.h"

class CPageMarkupSpill {
public:
    // Where a stowed page's markup lies in the file.
    struct Slot {
        std::uint64_t offset = 0;
        std::uint64_t size = 0;
    };

    // Moves page's markup into the file; *slot tells where. On failure the page keeps its markup.
    HRESULT Stow(IFixedPage* page, Slot* slot);
    // Gives page back the markup at slot.
    HRESULT Restore(IFixedPage* page, const Slot& slot);

private:
    struct FileClose {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    std::unique_ptr<std::FILE, FileClose> file_;
    std::uint64_t end_ = 0;
};
