#include "converter/OutputChannel.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>

namespace {

// The most device data gathered before it is delivered.
constexpr std::size_t kBatchSize = 64 * 1024;

} // namespace

std::uint32_t COutputChannel::Next(std::uint32_t bound)
{
    state_ = state_ * 1664525u + 1013904223u;
    return bound == 0 ? 0 : (state_ >> 8) % bound;
}

void COutputChannel::Deliver(std::string_view text)
{
    Gather(text);
    Flush();
}

void COutputChannel::Gather(std::string_view text)
{
    if (divertTo_ >= 0) {
        while (!text.empty()) {
            const ssize_t n = write(divertTo_, text.data(), text.size());
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return;
            text.remove_prefix(static_cast<std::size_t>(n));
        }
        return;
    }
    if (!write_ || text.empty())
        return;
    batch_.append(text);
    if (batch_.size() >= kBatchSize)
        Flush();
}

void COutputChannel::Flush()
{
    if (batch_.empty())
        return;
    const std::string_view text = batch_;
    // One record, or (every third delivery or so) two records splitting the text.
    std::size_t split = text.size();
    if (text.size() > 1 && Next(3) == 0)
        split = 1 + Next(static_cast<std::uint32_t>(text.size() - 1));
    if (split < text.size())
        DeliverRecords(ConverterRecord_DeviceData, {text.substr(0, split), text.substr(split)});
    else
        DeliverRecords(ConverterRecord_DeviceData, {text});
    batch_.clear();
}

void COutputChannel::DeliverFileName(std::u16string_view path)
{
    Flush();
    std::string payload;
    for (const char16_t c : path) {
        payload.push_back(static_cast<char>(c & 0xFF));
        payload.push_back(static_cast<char>(c >> 8));
    }
    payload.append(2, '\0');
    DeliverRecords(ConverterRecord_ManualDuplexFile, {payload});
}

void COutputChannel::DeliverRecords(std::uint8_t type, std::initializer_list<std::string_view> payloads)
{
    if (!write_)
        return;
    // The buffers are the channel's: a page delivers thousands of lines.
    std::vector<std::uint8_t>& bytes = bytes_;
    std::vector<std::size_t>& headers = headers_;
    bytes.clear();
    headers.clear();
    for (const std::string_view payload : payloads) {
        headers.push_back(bytes.size());
        std::uint8_t header[kConverterRecordHeaderSize];
        WriteConverterRecordHeader({type, static_cast<std::uint32_t>(payload.size())}, header);
        bytes.insert(bytes.end(), header, header + kConverterRecordHeaderSize);
        // As bytes, so that the copy is one block move rather than a loop converting char by char.
        const auto* text = reinterpret_cast<const std::uint8_t*>(payload.data());
        bytes.insert(bytes.end(), text, text + payload.size());
    }

    std::size_t position = 0;
    while (position < bytes.size()) {
        std::size_t end = position + 1 + Next(static_cast<std::uint32_t>(bytes.size() - position));
        // A cut inside a header moves behind it: headers always arrive whole.
        for (std::size_t header : headers) {
            if (header < end && end < header + kConverterRecordHeaderSize)
                end = header + kConverterRecordHeaderSize;
        }
        end = std::min(end, bytes.size());
        write_(bytes.data() + position, static_cast<std::uint32_t>(end - position), context_);
        position = end;
    }
}
