/*
 * Checks the Gdiplus Matrix against hand-computed elements. Each MatrixCase row holds a name, a
 * builder that applies operations to a fresh identity matrix, and the six expected elements. The
 * rows run as a parameterized suite whose test names come from CaseName. Separate tests cover
 * point transforms, a rotation that isn't a right angle, failing calls, and the identity check.
 * Every element check goes through ElementsOf, in the order m11, m12, m21, m22, dx, dy.
 * GetLastStatus is read after the operations because reading it resets the stored status.
 */
#include "platform/gdiplus/Matrix.h"

#include <array>
#include <cctype>
#include <functional>
#include <limits>
#include <string>

#include <gtest/gtest.h>

using namespace Gdiplus;

namespace {

using Elements = std::array<REAL, 6>;

// A failing GetElements is recorded by EXPECT_EQ, and the result then keeps its zero-initialised
// values.
Elements ElementsOf(const Matrix& matrix)
{
    Elements elements{};
    EXPECT_EQ(Ok, matrix.GetElements(elements.data()));
    return elements;
}

struct MatrixCase {
    const char* name;
    std::function<void(Matrix&)> build;
    Elements expected;  // exact: the values are whole or exactly representable
};

// Hand-computed: a point (x, y) goes to (x·m11 + y·m21 + dx, x·m12 + y·m22 + dy).
const MatrixCase kCases[] = {
    {"identity", [](Matrix&) {}, {1, 0, 0, 1, 0, 0}},
    {"rotate 90", [](Matrix& m) { m.Rotate(90); }, {0, 1, -1, 0, 0, 0}},
    {"rotate -90", [](Matrix& m) { m.Rotate(-90); }, {0, -1, 1, 0, 0, 0}},
    {"rotate 180", [](Matrix& m) { m.Rotate(180); }, {-1, 0, 0, -1, 0, 0}},
    {"rotate 270 is -90", [](Matrix& m) { m.Rotate(270); }, {0, -1, 1, 0, 0, 0}},
    {"rotate 450 is 90", [](Matrix& m) { m.Rotate(450); }, {0, 1, -1, 0, 0, 0}},
    {"scale then translate (append)",
     [](Matrix& m) {
         // Appending applies the operations in call order: (x, y) goes to (2x + 10, 3y + 20).
         m.Scale(2, 3, MatrixOrderAppend);
         m.Translate(10, 20, MatrixOrderAppend);
     },
     {2, 0, 0, 3, 10, 20}},
    {"translate then scale (append) scales the offset",
     [](Matrix& m) {
         // Appending the scale after the translation scales the offset too: (10, 20) becomes (20,
         // 60).
         m.Translate(10, 20, MatrixOrderAppend);
         m.Scale(2, 3, MatrixOrderAppend);
     },
     {2, 0, 0, 3, 20, 60}},
    {"prepend puts the translation first",
     [](Matrix& m) {
         // The default order is prepend, so the translation acts before the scale, giving the same
         // matrix as the previous row.
         m.Scale(2, 3);
         m.Translate(10, 20);
     },
     {2, 0, 0, 3, 20, 60}},
    {"turn a 100 x 50 page to landscape: rotate 90, then move right by its height",
     [](Matrix& m) {
         // Rotating by 90 sends (x, y) to (-y, x), and the shift adds 50 to x. The corner (0, 50)
         // goes to (-50, 0), then to (0, 0).
         m.Rotate(90, MatrixOrderAppend);
         m.Translate(50, 0, MatrixOrderAppend);
     },
     {0, 1, -1, 0, 50, 0}},
    {"half turn about the centre of a 100 x 50 page",
     [](Matrix& m) {
         // A half turn sends (x, y) to (-x, -y). Adding (100, 50) swaps the corners (0, 0) and
         // (100, 50).
         m.Rotate(180, MatrixOrderAppend);
         m.Translate(100, 50, MatrixOrderAppend);
     },
     {-1, 0, 0, -1, 100, 50}},
    {"multiply appends a mirror",
     [](Matrix& m) {
         // The translation acts first and the mirror after it: -(x + 5) + 100 = -x + 95.
         m.Translate(5, 0);
         const Matrix mirror(-1, 0, 0, 1, 100, 0);
         m.Multiply(&mirror, MatrixOrderAppend);
     },
     {-1, 0, 0, 1, 95, 0}},
    {"multiply prepends a mirror",
     [](Matrix& m) {
         // The mirror acts first and the translation after it: -x + 100 + 5 = -x + 105.
         m.Translate(5, 0);
         const Matrix mirror(-1, 0, 0, 1, 100, 0);
         m.Multiply(&mirror, MatrixOrderPrepend);
     },
     {-1, 0, 0, 1, 105, 0}},
    {"invert a scale and translation",
     [](Matrix& m) {
         // The inverse of x -> 2x + 10 is 0.5x - 5, and the inverse of y -> 4y + 20 is 0.25y - 5.
         m.SetElements(2, 0, 0, 4, 10, 20);
         m.Invert();
     },
     {0.5f, 0, 0, 0.25f, -5, -5}},
};

class MatrixTable : public testing::TestWithParam<MatrixCase> {};

TEST_P(MatrixTable, GivesTheHandComputedElements)
{
    Matrix matrix;
    GetParam().build(matrix);
    EXPECT_EQ(GetParam().expected, ElementsOf(matrix));
    // The status is Ok only if none of the builder's operations failed.
    EXPECT_EQ(Ok, matrix.GetLastStatus());
}

// Test names may hold only letters, digits and underscores, so every other character becomes '_':
// "rotate 90" becomes "rotate_90". The cast keeps std::isalnum away from negative char values.
std::string CaseName(const testing::TestParamInfo<MatrixCase>& param)
{
    std::string name;
    for (const char c : std::string(param.param.name))
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Table, MatrixTable, testing::ValuesIn(kCases), CaseName);

TEST(Matrix, TransformsPointsInTheOrderOfItsOperations)
{
    Matrix matrix;
    matrix.Rotate(90, MatrixOrderAppend);
    matrix.Translate(50, 0, MatrixOrderAppend);
    PointF corners[] = {{0, 0}, {100, 0}, {100, 50}, {0, 50}};
    // For example, (100, 0) rotates to (0, 100), then moves right by 50 to (50, 100).
    ASSERT_EQ(Ok, matrix.TransformPoints(corners, 4));
    // The 100 x 50 page now covers 50 x 100, its top-left corner at the top right.
    const PointF expected[] = {{50, 0}, {50, 100}, {0, 100}, {0, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(expected[i].X, corners[i].X) << i;
        EXPECT_EQ(expected[i].Y, corners[i].Y) << i;
    }
}

TEST(Matrix, RotatesOtherAnglesInSinglePrecision)
{
    Matrix matrix;
    matrix.Rotate(30);
    const Elements e = ElementsOf(matrix);
    // cos 30° ≈ 0.8660254 and sin 30° = 0.5. EXPECT_FLOAT_EQ allows a few units in the last place
    // where these single-precision values may not match exactly.
    EXPECT_FLOAT_EQ(0.8660254f, e[0]);
    EXPECT_FLOAT_EQ(0.5f, e[1]);
    EXPECT_FLOAT_EQ(-0.5f, e[2]);
    EXPECT_FLOAT_EQ(0.8660254f, e[3]);
}

TEST(Matrix, RecordsFailuresWithoutChangingTheMatrix)
{
    // The determinant is 0·0 − 0·0 = 0, so this matrix has no inverse.
    Matrix matrix(0, 0, 0, 0, 1, 1);
    EXPECT_EQ(InvalidParameter, matrix.Invert());
    EXPECT_EQ((Elements{0, 0, 0, 0, 1, 1}), ElementsOf(matrix));
    EXPECT_EQ(InvalidParameter, matrix.Multiply(nullptr));
    EXPECT_EQ(InvalidParameter, matrix.Rotate(std::numeric_limits<REAL>::quiet_NaN()));
    EXPECT_EQ(InvalidParameter, matrix.TransformPoints(nullptr, 1));
    // 7 is not one of MatrixOrder's values.
    EXPECT_EQ(InvalidParameter, matrix.Translate(1, 1, static_cast<MatrixOrder>(7)));
    // After five refused calls the elements are still the ones set by the constructor.
    EXPECT_EQ((Elements{0, 0, 0, 0, 1, 1}), ElementsOf(matrix));
    // The last failure is read once, then the status is Ok again.
    EXPECT_EQ(InvalidParameter, matrix.GetLastStatus());
    EXPECT_EQ(Ok, matrix.GetLastStatus());
}

TEST(Matrix, KnowsTheIdentity)
{
    Matrix matrix;
    EXPECT_TRUE(matrix.IsIdentity());
    // A full turn still counts as the identity.
    matrix.Rotate(360);
    EXPECT_TRUE(matrix.IsIdentity());
    matrix.Translate(0.5f, 0);
    EXPECT_FALSE(matrix.IsIdentity());
    matrix.Reset();
    EXPECT_TRUE(matrix.IsIdentity());
}

} // namespace
