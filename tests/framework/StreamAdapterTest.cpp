// The stream adapters that hand pipeline streams to the XML loader.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "platform/com/ReadStreamAdapter.h"
#include "platform/com/SequentialReadAdapter.h"
#include "platform/com/ComPtr.h"
#include "tests/support/TestObject.h"
#include "tests/support/TestStreams.h"

namespace {

// Wraps a test read stream over the text in a CReadStreamAdapter. A failed Create is recorded as
// an expectation failure, not a fatal one, and the test goes on with the returned pointer.
ComPtr<IStream> AdapterOver(const std::string& text)
{
    ComPtr<IStream> adapter;
    EXPECT_EQ(CReadStreamAdapter::Create(CTestReadStream::Make(text).Get(), adapter.Put()), S_OK);
    return adapter;
}

// Makes one Read call into a buffer of size bytes, then trims to the count reported. A short read
// near the end gives a shorter string, and a read at the end gives an empty one.
std::string ReadText(ISequentialStream* stream, ULONG size)
{
    std::string text(size, '\0');
    ULONG read = 0;
    EXPECT_EQ(stream->Read(text.data(), size, &read), S_OK);
    text.resize(read);
    return text;
}

TEST(ReadStreamAdapter, ReadsAndSeeksTheSource)
{
    ComPtr<IStream> adapter = AdapterOver("hello world");
    EXPECT_EQ(ReadText(adapter.Get(), 5), "hello");
    std::uint64_t position = 0;
    // Eleven bytes minus five from the end gives offset 6, the start of "world", whatever the
    // current position.
    EXPECT_EQ(adapter->Seek(-5, STREAM_SEEK_END, &position), S_OK);
    EXPECT_EQ(position, 6u);
    EXPECT_EQ(ReadText(adapter.Get(), 100), "world");
    // Reading past the end is not an error: S_OK with zero bytes.
    EXPECT_EQ(ReadText(adapter.Get(), 100), "");
}

TEST(ReadStreamAdapter, RefusesMissingBuffersAndReadsNothingForZeroBytes)
{
    ComPtr<IStream> adapter = AdapterOver("abc");
    char buffer[4];
    // Starting at 7 shows that the zero-byte read really writes 0 into the count.
    ULONG read = 7;
    EXPECT_EQ(adapter->Read(nullptr, 3, &read), E_POINTER);
    EXPECT_EQ(adapter->Read(buffer, 3, nullptr), E_POINTER);
    EXPECT_EQ(adapter->Read(buffer, 0, &read), S_OK);
    EXPECT_EQ(read, 0u);
    // The refused calls and the zero-byte read consumed nothing, so the stream still starts at
    // "abc".
    EXPECT_EQ(ReadText(adapter.Get(), 3), "abc");
}

TEST(ReadStreamAdapter, StatGivesTheSizeWithoutMovingTheStream)
{
    ComPtr<IStream> adapter = AdapterOver("hello world");
    // Reading six bytes first lets the later read of "world" show that Stat left the position at
    // 6.
    EXPECT_EQ(ReadText(adapter.Get(), 6), "hello ");
    STATSTG stat;
    ASSERT_EQ(adapter->Stat(&stat, STATFLAG_DEFAULT), S_OK);
    EXPECT_EQ(std::u16string(stat.pwcsName, SysStringLen(stat.pwcsName)), u"PrintReadStream");
    // With STATFLAG_DEFAULT the name comes back as a BSTR the caller must free.
    SysFreeString(stat.pwcsName);
    EXPECT_EQ(stat.type, STGTY_STREAM);
    EXPECT_EQ(stat.cbSize, 11u);
    EXPECT_EQ(stat.grfMode, 0x20u);
    EXPECT_EQ(stat.grfLocksSupported, 1u);
    EXPECT_EQ(stat.clsid, CLSID{});
    EXPECT_EQ(ReadText(adapter.Get(), 100), "world");

    // With STATFLAG_NONAME no name is allocated, so there is nothing to free, and the size is
    // still given.
    ASSERT_EQ(adapter->Stat(&stat, STATFLAG_NONAME), S_OK);
    EXPECT_EQ(stat.pwcsName, nullptr);
    EXPECT_EQ(stat.cbSize, 11u);
}

TEST(ReadStreamAdapter, ReadFailuresOfTheSourceArePassedOn)
{
    ComPtr<CTestReadStream> source = MakeTestObject<CTestReadStream>("0123456789");
    // Configures the source to fail with E_ACCESSDENIED. The 16-byte read below reaches that
    // failure, and the adapter returns the same HRESULT.
    source->failAt = 4;
    source->failure = E_ACCESSDENIED;
    ComPtr<IStream> adapter;
    ASSERT_EQ(CReadStreamAdapter::Create(source.Get(), adapter.Put()), S_OK);
    char buffer[16];
    ULONG read = 0;
    EXPECT_EQ(adapter->Read(buffer, sizeof(buffer), &read), E_ACCESSDENIED);
}

TEST(ReadStreamAdapter, EveryOtherOperationIsNotImplemented)
{
    ComPtr<IStream> adapter = AdapterOver("abc");
    // Each call is wrapped in a std::function so that one loop can check that all eight return
    // E_NOTIMPL.
    const std::function<HRESULT()> operations[] = {
        [&] { return adapter->Write("x", 1, nullptr); },
        [&] { return adapter->SetSize(1); },
        [&] { return adapter->CopyTo(adapter.Get(), 1, nullptr, nullptr); },
        [&] { return adapter->Commit(0); },
        [&] { return adapter->Revert(); },
        [&] { return adapter->LockRegion(0, 1, 1); },
        [&] { return adapter->UnlockRegion(0, 1, 1); },
        [&] {
            // Clone is given a real out pointer, so its result doesn't rest on a null argument.
            IStream* clone = nullptr;
            return adapter->Clone(&clone);
        },
    };
    for (const auto& operation : operations)
        EXPECT_EQ(operation(), E_NOTIMPL);
}

TEST(ReadStreamAdapter, ANullSourceIsRefused)
{
    ComPtr<IStream> adapter;
    EXPECT_EQ(CReadStreamAdapter::Create(nullptr, adapter.Put()), E_POINTER);
    // A refused Create leaves the out pointer empty.
    EXPECT_FALSE(adapter);
    ComPtr<ISequentialStream> sequential;
    EXPECT_EQ(CSequentialReadAdapter::Create(nullptr, sequential.Put()), E_POINTER);
}

TEST(SequentialReadAdapter, ReadsTheSourceAndRefusesWrites)
{
    ComPtr<ISequentialStream> adapter;
    ASSERT_EQ(CSequentialReadAdapter::Create(CTestReadStream::Make("ticket text").Get(), adapter.Put()), S_OK);
    EXPECT_EQ(ReadText(adapter.Get(), 6), "ticket");
    EXPECT_EQ(ReadText(adapter.Get(), 100), " text");
    ULONG written = 0;
    EXPECT_EQ(adapter->Write("x", 1, &written), E_NOTIMPL);
    char buffer[2];
    // Like the stream adapter, the sequential adapter refuses a Read that has no count pointer.
    EXPECT_EQ(adapter->Read(buffer, 2, nullptr), E_POINTER);
}

} // namespace
