#pragma once
// The printer's imageable area by paper: asked from the printer's capabilities once per paper and
// orientation in a job, since nothing else of a ticket moves it. Lives in the filter object.
#include <string>
#include <tuple>
#include <vector>

#include "framework/ImageableSizeRecord.h"
#include "framework/PageMediaSizeRecord.h"
#include "framework/PrintTicketStore.h"

class CImageableAreaCache {
public:
    // The imageable area for ticket, whose paper is paper (as read from it). A paper the ticket
    // does not name is always asked for; failures are not kept.
    HRESULT Get(CPrintTicketStore* store, const std::string& privateNamespace, CXmlDocument* ticket,
                const PageMediaSizeRecord& paper, bool paperNamed, ImageableSizeRecord* area);

private:
    using Key = std::tuple<std::string, bool, std::int32_t, std::int32_t, std::uint32_t>;
    std::vector<std::pair<Key, ImageableSizeRecord>> known_;
};
