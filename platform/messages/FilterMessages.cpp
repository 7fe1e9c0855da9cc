#include "platform/messages/FilterMessages.h"

#include <cstdio>
#include <mutex>

namespace {

// Messages are delivered under the lock: a sink is never called after it was replaced, and lines
// of two filters never interleave.
std::mutex sinkLock;
FilterMessageSink& Sink()
{
    static FilterMessageSink sink;
    return sink;
}

void Report(FilterMessageKind kind, std::string_view filter, std::string_view text) noexcept
{
    try {
        FilterMessage message{kind, std::string(filter), std::string(text)};
        for (char& c : message.text) {
            if (c == '\n' || c == '\r')
                c = ' ';
        }
        std::lock_guard guard(sinkLock);
        if (Sink())
            Sink()(message);
        else
            std::fprintf(stderr, "%s: %s\n", message.filter.c_str(), message.text.c_str());
    } catch (...) {
        // Out of memory or a sink that raised: the message is lost, the filter goes on.
    }
}

} // namespace

void SetFilterMessageSink(FilterMessageSink sink)
{
    std::lock_guard guard(sinkLock);
    Sink() = std::move(sink);
}

void ReportFilterWarning(std::string_view filter, std::string_view text) noexcept
{
    Report(FilterMessageKind::kWarning, filter, text);
}

void ReportFilterFailure(std::string_view filter, std::string_view text) noexcept
{
    Report(FilterMessageKind::kFailure, filter, text);
}
