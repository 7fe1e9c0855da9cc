#pragma once
// How the reference converter hands its output to the RIP filter: the log lines of a page's markup
// are gathered and delivered when the page's root element ends (or every 64 KiB), every other line
// at once with what was gathered before it, so that a page's device data is written by the time
// its last call returns; a page gives thousands of short markup lines, and a call of the output
// function for each costs more than the line. What is delivered becomes one or two device data
// records, and the record bytes go out in several calls of the output function, cut at points
// drawn from a fixed pseudo-random sequence. The cuts vary from delivery to delivery but repeat
// from job to job, and never fall inside a record header, so the receiver's reassembly is
// exercised on every job.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "converter/ConverterApi.h"

class COutputChannel {
public:
    COutputChannel(WriteConverterOutputFn write, void* context) : write_(write), context_(context) {}

    // Delivers text as device data before returning, after what was gathered, or writes it to the
    // file of a diversion; a failing output function is not retried.
    void Deliver(std::string_view text);
    // Adds text to what is gathered, delivered by Flush or once 64 KiB are together; a diversion
    // takes it at once.
    void Gather(std::string_view text);
    // Delivers what is gathered.
    void Flush();
    // Names a file for manual duplex: one record of the path in UTF-16 with a terminator, after
    // the device data gathered before it.
    void DeliverFileName(std::u16string_view path);
    // From now on Deliver writes to fd (a back side for manual duplex; the caller keeps it) until
    // EndDiversion; what was gathered before goes to the RIP filter first.
    void DivertTo(int fd)
    {
        Flush();
        divertTo_ = fd;
    }
    void EndDiversion() { divertTo_ = -1; }
    // The buffer the channel's log lines borrow (CJsonLine).
    std::string& LineBuffer() { return lineBuffer_; }

private:
    // Sends the records of payloads, of one type, cut into calls as described above.
    void DeliverRecords(std::uint8_t type, std::initializer_list<std::string_view> payloads);
    // The next value of a linear congruential sequence, in [0, bound).
    std::uint32_t Next(std::uint32_t bound);

    WriteConverterOutputFn write_;
    void* context_;
    int divertTo_ = -1;
    std::uint32_t state_ = 0x2545F491u;
    std::string batch_;                 // gathered log lines, not yet delivered
    std::vector<std::uint8_t> bytes_;   // the records being delivered
    std::vector<std::size_t> headers_;  // where their headers start
    std::string lineBuffer_;
};
