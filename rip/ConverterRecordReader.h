#pragma once
// Reassembles the ConverterOutputRecords that the converter delivers through WriteConverterOutput:
// a payload may be spread over several calls (the open record carries over between calls), a
// header is never split. Bytes too few for a header at the end of a call are dropped.
#include <algorithm>
#include <cstdint>
#include <span>

#include "converter/ConverterApi.h"

struct ConverterRecordReader {
    // Payload bytes still expected of the current record; 0 when none is open.
    std::uint32_t recordRemaining = 0;
    // Type of the current record.
    std::uint8_t recordType = 0;

    // Hands every payload piece of bytes to sink(type, piece) in stream order; a piece never
    // crosses a record boundary and is never empty. Inline: it runs for every call of the
    // converter's output function, a few for every line the converter writes.
    template <class Sink>
    void Consume(std::span<const std::uint8_t> bytes, Sink&& sink)
    {
        while (!bytes.empty()) {
            if (recordRemaining == 0) {
                if (bytes.size() < kConverterRecordHeaderSize)
                    return;
                const ConverterOutputRecordHeader header = ReadConverterRecordHeader(bytes.data());
                recordType = header.type;
                recordRemaining = header.length;
                bytes = bytes.subspan(kConverterRecordHeaderSize);
                if (bytes.empty())
                    return;
            }
            const std::size_t k = std::min<std::size_t>(recordRemaining, bytes.size());
            if (k > 0)
                sink(recordType, bytes.first(k));
            recordRemaining -= static_cast<std::uint32_t>(k);
            bytes = bytes.subspan(k);
        }
    }
};
