#pragma once
// The writer of a chain that ends in device data: the bytes go into the output file through a
// buffer, since a converter hands its output over a few bytes at a time. A failed write is
// remembered, because the filter that writes here does not report one.
#include <atomic>
#include <mutex>
#include <string>

#include "platform/com/ComBase.h"
#include "platform/com/ComPtr.h"
#include "platform/pipeline/PrintStreams.h"

class CDeviceWriteStream final : public CComBase<IPrintWriteStream> {
public:
    // fd stays owned by the caller and must outlive the stream's use.
    static ComPtr<CDeviceWriteStream> Create(int fd);

    // Takes everything or fails with the system error as an HRESULT (a full disk or quota:
    // ERROR_DISK_FULL; the file size limit: ERROR_FILE_TOO_LARGE; others E_FAIL), which may be that
    // of bytes taken earlier and written now; nothing is accepted after Close.
    HRESULT WriteBytes(const void* buffer, ULONG size, ULONG* written) override;
    // Writes what the buffer holds; a failure shows in Failure.
    void Close() override;

    bool Closed() const { return closed_; }
    // The first write failure as a one-line reason naming the system's error; empty when every
    // write went through. Safe from any thread.
    std::string Failure() const;
    std::uint64_t BytesWritten() const { return bytesWritten_; }

private:
    explicit CDeviceWriteStream(int fd) : fd_(fd) {}

    void Fail(std::string reason);
    // Writes size bytes to the file; the system error as an HRESULT when it fails.
    HRESULT WriteThrough(const char* bytes, std::size_t size);

    const int fd_;
    bool closed_ = false;
    mutable std::mutex lock_;
    std::string failure_;
    std::atomic<bool> failed_{false};  // failure_ is set: the writer's check takes no lock
    std::uint64_t bytesWritten_ = 0;  // taken, buffered or in the file
    std::string buffer_;
};
