#pragma once
// What the filters have to tell the user: warnings (the job goes on) and failures (why it ends).
// A plug-in never writes to the terminal itself: the host that runs the job sets a sink and
// decides where each message goes. Without a sink the messages go to standard error.
#include <functional>
#include <string>
#include <string_view>

enum class FilterMessageKind { kWarning, kFailure };

struct FilterMessage {
    FilterMessageKind kind = FilterMessageKind::kWarning;
    std::string filter;  // the deliverable that speaks, "ripfilter"
    std::string text;    // one line
};

using FilterMessageSink = std::function<void(const FilterMessage&)>;

// Sends every later message to sink; an empty sink sends them to standard error again, as
// "<filter>: <text>". Once it returns, no message is still being given to the previous sink.
void SetFilterMessageSink(FilterMessageSink sink);

// From any thread; never raises (a message that cannot be delivered is lost). Line breaks in the
// text become spaces.
void ReportFilterWarning(std::string_view filter, std::string_view text) noexcept;
void ReportFilterFailure(std::string_view filter, std::string_view text) noexcept;
