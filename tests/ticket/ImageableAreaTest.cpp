// The printer's imageable areas by paper, as the preparation and layout filters keep them: an area
// and the printer's word that it has none are kept, any other failure is asked again.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "tickets/ImageableArea.h"

namespace {

PageMediaSizeRecord Paper(std::int32_t width, std::int32_t height, std::uint32_t orientation)
{
    PageMediaSizeRecord paper;
    paper.width = width;
    paper.height = height;
    paper.orientation = orientation;
    return paper;
}

// Kept returns nullopt until Keep is called. It then keeps an area answered S_OK, and it also
// keeps ResultNotFound, the printer's word that there is no area. An E_FAIL answer is not kept, so
// it will be asked again. The same paper with another orientation is looked up separately.
TEST(ImageableAreaCache, KeepsTheAreasAndThePrintersWordOfNoneByPaper)
{
    const PageMediaSizeRecord a4 = Paper(210000, 297000, 1);
    const PageMediaSizeRecord a4Landscape = Paper(210000, 297000, 0);
    // Six distinct values, so a kept copy can be compared field by field.
    const ImageableSizeRecord area{1, 2, 3, 4, 5, 6};
    struct Row {
        const char* name;
        HRESULT answer;
        std::optional<HRESULT> kept;
    } rows[] = {
        {"an area", S_OK, S_OK},
        {"none from the printer", ResultNotFound, ResultNotFound},
        {"a failure of the capabilities", E_FAIL, std::nullopt},
    };
    for (const Row& row : rows) {
        CImageableAreaCache cache;
        ImageableSizeRecord read;
        EXPECT_EQ(cache.Kept(a4, &read), std::nullopt) << row.name << ": nothing asked yet";
        cache.Keep(a4, row.answer, area);
        EXPECT_EQ(cache.Kept(a4, &read), row.kept) << row.name;
        if (row.kept == S_OK) {
            EXPECT_EQ(read, area) << row.name;
        }
        EXPECT_EQ(cache.Kept(a4Landscape, &read), std::nullopt) << row.name << ": another orientation is another paper";
    }
}

// A null store and a null ticket make both Get and QueryImageableArea return E_POINTER without
// querying anything.
TEST(ImageableAreaCache, AsksNothingWithoutAStoreOrATicket)
{
    CImageableAreaCache cache;
    ImageableSizeRecord area;
    const PageMediaSizeRecord paper;
    EXPECT_EQ(cache.Get(nullptr, "", nullptr, &paper, &area), E_POINTER);
    EXPECT_EQ(QueryImageableArea(nullptr, "", nullptr, &area), E_POINTER);
}

}  // namespace
