// The host's objects seen from a filter: an allocation that fails inside one of their methods
// comes back as E_OUTOFMEMORY instead of an exception crossing into the plug-in.
#include <cstdlib>
#include <memory>
#include <new>

#include <gtest/gtest.h>

#include "host/runner/PartQueue.h"
#include "host/runner/PropertyBag.h"
#include "host/runner/QueueConsumer.h"
#include "host/runner/QueueProvider.h"
#include "host/runner/TrackedProvider.h"
#include "platform/com/Variant.h"
#include "tests/support/TestParts.h"

namespace {
// Set on a thread while its allocations are to fail.
thread_local bool allocationsFail = false;

class CFailingAllocations {
public:
    CFailingAllocations() { allocationsFail = true; }
    ~CFailingAllocations() { allocationsFail = false; }
};
} // namespace

// The program's allocator, so that a test can make it fail on its own thread. Every form of new
// and delete is replaced, so that each block is taken and given back by the same pair whichever
// form a library calls (the address sanitizer checks the pairs). The compiler does not see that
// the replaced new and delete are a pair of malloc and free.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
void* Allocate(std::size_t size)
{
    if (allocationsFail)
        return nullptr;
    return std::malloc(size ? size : 1);
}

void* AllocateOrThrow(std::size_t size)
{
    if (void* block = Allocate(size))
        return block;
    throw std::bad_alloc();
}
} // namespace

void* operator new(std::size_t size) { return AllocateOrThrow(size); }
void* operator new[](std::size_t size) { return AllocateOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }

namespace {

ComPtr<IFixedPage> Page()
{
    return ComPtr<IFixedPage>(MakeTestObject<CTestFixedPage>("/Documents/1/Pages/1.fpage", "").Get());
}

TEST(HostAllocationTest, SendingAPartThatCannotBeQueuedFails)
{
    auto queue = std::make_shared<CPartQueue>(1000);
    const ComPtr<IXpsDocumentConsumer> consumer = CQueueConsumer::Create(queue);
    const ComPtr<IFixedPage> page = Page();
    // The queue allocates now and then as it grows: send until it has to.
    HRESULT sent = S_OK;
    std::size_t queued = 0;
    {
        CFailingAllocations failing;
        while (queued < 500 && (sent = consumer->SendFixedPage(page.Get())) == S_OK)
            ++queued;
    }
    EXPECT_EQ(E_OUTOFMEMORY, sent);
    // Nothing half-queued: the link still works and gives back every part it took.
    EXPECT_EQ(S_OK, consumer->SendFixedPage(page.Get()));
    EXPECT_EQ(S_OK, consumer->CloseSender());
    const ComPtr<IXpsDocumentProvider> provider = CQueueProvider::Create(queue);
    std::size_t taken = 0;
    for (;;) {
        ComPtr<IUnknown> part;
        ASSERT_EQ(S_OK, provider->GetXpsPart(part.Put()));
        if (!part)
            break;
        ++taken;
    }
    EXPECT_EQ(queued + 1, taken);
}

TEST(HostAllocationTest, APartThatCannotBeNotedIsNotHandedOut)
{
    auto queue = std::make_shared<CPartQueue>(4);
    ASSERT_EQ(S_OK, queue->Push(Page().Get()));
    const ComPtr<CTrackedProvider> provider = CTrackedProvider::Create(CQueueProvider::Create(queue).Get());
    ComPtr<IUnknown> part;
    HRESULT taken = S_OK;
    {
        CFailingAllocations failing;
        taken = provider->GetXpsPart(part.Put());
    }
    EXPECT_EQ(E_OUTOFMEMORY, taken);
    EXPECT_FALSE(part);
    EXPECT_EQ(0u, provider->Progress().pages);
}

TEST(HostAllocationTest, APropertyThatCannotBeStoredFails)
{
    const ComPtr<CPropertyBag> bag = CPropertyBag::Create();
    CVariant value;
    value.vt = VT_I4;
    value.lVal = 600;
    HRESULT added = S_OK;
    {
        CFailingAllocations failing;
        added = bag->AddProperty("OutputResolutionForTheWholeJob", &value);
    }
    EXPECT_EQ(E_OUTOFMEMORY, added);
    CVariant read;
    EXPECT_EQ(ResultNotFound, bag->GetProperty("OutputResolutionForTheWholeJob", &read));
}

} // namespace
