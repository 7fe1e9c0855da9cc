/*
 * Buffers device data that arrives in small pieces and writes it to the caller's file descriptor
 * in chunks of up to 256 KiB; a single piece at least that large goes straight to the file.
 * WriteBytes flushes the buffer whenever the next piece would overflow it, and Close flushes what
 * is left once and then frees the buffer. The first write failure is kept as text under a lock,
 * and an atomic flag lets later WriteBytes calls refuse without taking that lock.
 */
#include "host/runner/DeviceWriteStream.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>


ComPtr<CDeviceWriteStream> CDeviceWriteStream::Create(int fd)
{
    ComPtr<CDeviceWriteStream> stream;
    stream.Attach(new CDeviceWriteStream(fd));
    return stream;
}

namespace {

// Enough to make a write of a converter's small records as rare as a page's worth of them.
constexpr std::size_t kBufferSize = 256 * 1024;

} // namespace

// Loops because write may take fewer bytes than asked. An interrupted call is retried, and a zero
// return, which would otherwise loop forever, is reported as EIO.
HRESULT CDeviceWriteStream::WriteThrough(const char* bytes, std::size_t size)
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = write(fd_, bytes + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const int error = n < 0 ? errno : EIO;
            Fail(std::string("cannot write the device data: ") + std::strerror(error));
            return HresultFromErrno(error);
        }
        done += static_cast<std::size_t>(n);
    }
    return S_OK;
}

HRESULT CDeviceWriteStream::WriteBytes(const void* buffer, ULONG size, ULONG* written)
{
    if (written)
        *written = 0;
    if (!buffer && size > 0)
        return E_POINTER;
    if (closed_) {
        Fail("device data arrived after the output was closed");
        return E_FAIL;
    }
    if (failed_.load(std::memory_order_acquire))
        return E_FAIL;
    const char* bytes = static_cast<const char*>(buffer);
    // The buffer is flushed first so the file keeps the order of the bytes: with 200 KiB buffered,
    // a 100 KiB piece would exceed 256 KiB, so the 200 KiB go out before the new piece is placed.
    if (buffer_.size() + size > kBufferSize) {
        if (const HRESULT hr = WriteThrough(buffer_.data(), buffer_.size()); FAILED(hr))
            return hr;
        buffer_.clear();
    }
    // A piece as large as the buffer bypasses it and is written right after the bytes flushed
    // above.
    if (size >= kBufferSize) {
        if (const HRESULT hr = WriteThrough(bytes, size); FAILED(hr))
            return hr;
    } else {
        if (buffer_.capacity() < kBufferSize)
            buffer_.reserve(kBufferSize);
        buffer_.append(bytes, size);
    }
    bytesWritten_ += size;
    if (written)
        *written = size;
    return S_OK;
}

void CDeviceWriteStream::Close()
{
    if (closed_)
        return;
    closed_ = true;
    // The flush is skipped after a failure. If the flush itself fails, that shows only through
    // Failure, since Close returns nothing.
    if (!buffer_.empty() && !failed_.load(std::memory_order_acquire))
        WriteThrough(buffer_.data(), buffer_.size());
    buffer_.clear();
    buffer_.shrink_to_fit();
}


std::string CDeviceWriteStream::Failure() const
{
    std::lock_guard guard(lock_);
    return failure_;
}

void CDeviceWriteStream::Fail(std::string reason)
{
    std::lock_guard guard(lock_);
    if (failure_.empty())
        failure_ = std::move(reason);
    failed_.store(true, std::memory_order_release);
}
