// The device data writer keeps the system's reason for a failed write.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "host/runner/DeviceWriteStream.h"

namespace {

// /dev/full takes nothing: every write fails as on a full disk.
TEST(DeviceWriteStreamTest, AFullDiskIsReportedAsSuch)
{
    const int fd = open("/dev/full", O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        GTEST_SKIP() << "no /dev/full";
    {
        // A few bytes wait in the buffer: the failure shows when they are written, at Close.
        const ComPtr<CDeviceWriteStream> stream = CDeviceWriteStream::Create(fd);
        ULONG written = 7;
        EXPECT_EQ(S_OK, stream->WriteBytes("data", 4, &written));
        EXPECT_EQ(4u, written);
        EXPECT_EQ("", stream->Failure());
        stream->Close();
        EXPECT_EQ("cannot write the device data: No space left on device", stream->Failure());
        EXPECT_EQ(E_FAIL, stream->WriteBytes("more", 4, &written));
        EXPECT_EQ(0u, written);
    }
    {
        // What does not fit the buffer is written at once, and fails at once; the first failure is
        // the one kept.
        const ComPtr<CDeviceWriteStream> stream = CDeviceWriteStream::Create(fd);
        const std::string page(1 << 20, 'x');
        ULONG written = 7;
        EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_DISK_FULL), stream->WriteBytes(page.data(), static_cast<ULONG>(page.size()), &written));
        EXPECT_EQ(0u, written);
        EXPECT_EQ(E_FAIL, stream->WriteBytes("more", 4, &written));
        stream->Close();
        EXPECT_EQ("cannot write the device data: No space left on device", stream->Failure());
    }
    close(fd);
}

// Bytes taken in many small writes reach the file whole and in order once the stream closes.
TEST(DeviceWriteStreamTest, SmallWritesReachTheFileInOrder)
{
    char path[] = "/tmp/device-write-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    std::string expected;
    {
        const ComPtr<CDeviceWriteStream> stream = CDeviceWriteStream::Create(fd);
        for (int i = 0; i < 100000; ++i) {
            const std::string record = std::to_string(i) + ",";
            expected += record;
            ASSERT_EQ(S_OK, stream->WriteBytes(record.data(), static_cast<ULONG>(record.size()), nullptr));
        }
        const std::string big(300 * 1024, 'b');
        expected += big;
        ASSERT_EQ(S_OK, stream->WriteBytes(big.data(), static_cast<ULONG>(big.size()), nullptr));
        stream->Close();
        EXPECT_EQ("", stream->Failure());
    }
    std::string got(expected.size() + 1, '\0');
    const ssize_t n = pread(fd, got.data(), got.size(), 0);
    close(fd);
    unlink(path);
    ASSERT_EQ(static_cast<ssize_t>(expected.size()), n);
    got.resize(static_cast<std::size_t>(n));
    EXPECT_TRUE(got == expected);
}

} // namespace
