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
        const ComPtr<CDeviceWriteStream> stream = CDeviceWriteStream::Create(fd);
        ULONG written = 7;
        EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_DISK_FULL), stream->WriteBytes("data", 4, &written));
        EXPECT_EQ(0u, written);
        EXPECT_EQ("cannot write the device data: No space left on device", stream->Failure());
        // The first failure is the one kept.
        stream->Close();
        EXPECT_EQ(E_FAIL, stream->WriteBytes("more", 4, &written));
        EXPECT_EQ("cannot write the device data: No space left on device", stream->Failure());
    }
    close(fd);
}

} // namespace
