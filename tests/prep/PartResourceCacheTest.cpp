// The job's resource cache: a resource becomes one part however many pages use it.
#include <gtest/gtest.h>

#include "prep/resources/PartResourceCache.h"
#include "tests/support/TestConsumer.h"
#include "tests/support/TestParts.h"

namespace {

// A font resource whose part name changes every time it is made again, as an overlay's does.
class CTestFontResource final : public CPartResource {
public:
    // made goes into the part name only, so every instance has the same key but a different name.
    explicit CTestFontResource(int made) : made_(made) {}
    const IID& PartInterface() const override { return IPartFont::kIid; }

    HRESULT writeResult = S_OK;

protected:
    // The cache key, the same for every instance, so a later instance finds the first one's entry.
    std::string Key() const override { return "Arial|400|0"; }
    std::string PartName() const override { return "/Resources/SC_Font_" + std::to_string(made_) + ".odttf"; }
    // Hands out a pointer to the member string and returns writeResult, which lets a test fail the
    // write with content still available.
    HRESULT GetContent(const std::string** content) override
    {
        *content = &content_;
        return writeResult;
    }
    HRESULT DescribePart(IPartBase*) override { return S_OK; }

private:
    const std::string content_ = "font";
    int made_;
};

// Three instances, named SC_Font_0 to SC_Font_2, share one key. One part is sent, the cache holds
// one entry, and its name stays the first one's.
TEST(PartResourceCacheTest, ThreePagesShareOneFontPart)
{
    auto consumer = MakeTestObject<CTestConsumer>();
    CPartResourceCache cache;
    std::vector<ComPtr<CTestFixedPage>> pages;
    for (int i = 0; i < 3; ++i) {
        pages.push_back(MakeTestObject<CTestFixedPage>("/Documents/1/Pages/" + std::to_string(i + 1) + ".fpage"));
        CTestFontResource font(i);
        ASSERT_EQ(S_OK, AddPageResource(&cache, consumer.Get(), pages.back().Get(), &font));
        std::string name;
        ASSERT_EQ(S_OK, GetCachedPartName(&cache, "Arial|400|0", &name));
        EXPECT_EQ("/Resources/SC_Font_0.odttf", name) << "the first part's name everywhere";
    }
    ASSERT_EQ(1u, consumer->Count(SentKind::NewEmptyPart));
    ASSERT_EQ(1u, cache.Size());
    const CachedPart* cached = cache.Find("Arial|400|0");
    ASSERT_NE(nullptr, cached);
    for (const auto& page : pages) {
        ASSERT_EQ(1u, page->resources.size());
        // Each page's resource map points at the same part object the cache holds.
        EXPECT_EQ(static_cast<IUnknown*>(cached->part.Get()), page->resources.begin()->second.Get());
    }
}

// A write that fails returns its code and leaves nothing behind: no cache entry, no page resource,
// and a later lookup gives ResultNotFound.
TEST(PartResourceCacheTest, AFailedWriteKeepsNothing)
{
    auto consumer = MakeTestObject<CTestConsumer>();
    auto page = MakeTestObject<CTestFixedPage>("/Documents/1/Pages/1.fpage");
    CPartResourceCache cache;
    CTestFontResource font(0);
    font.writeResult = E_OUTOFMEMORY;
    EXPECT_EQ(E_OUTOFMEMORY, AddPageResource(&cache, consumer.Get(), page.Get(), &font));
    EXPECT_EQ(0u, cache.Size());
    EXPECT_TRUE(page->resources.empty());
    std::string name;
    EXPECT_EQ(ResultNotFound, GetCachedPartName(&cache, "Arial|400|0", &name));
    // An empty key gives E_INVALIDARG rather than ResultNotFound.
    EXPECT_EQ(E_INVALIDARG, GetCachedPartName(&cache, "", &name));
}

// An entry stored without a part name gives E_FAIL rather than an empty name.
TEST(PartResourceCacheTest, AnEntryWithoutNameIsAFailure)
{
    CPartResourceCache cache;
    cache.Store("key", CachedPart{});
    std::string name;
    EXPECT_EQ(E_FAIL, GetCachedPartName(&cache, "key", &name));
}

} // namespace
