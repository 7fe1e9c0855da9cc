/*
 * Applies affine operations to a 3×2 single-precision matrix kept as six floats, and records
 * failures instead of stopping the caller. Every composing operation (Multiply, Translate, Scale,
 * Rotate) builds a second matrix and hands it to Combine, which multiplies in the order asked and
 * writes the product back into m_. Invert and TransformPoints work on m_ directly. Any failure
 * goes through Record, which keeps only non-Ok statuses, so one later success does not hide an
 * earlier failure until GetLastStatus reads and clears it.
 */
#include "platform/gdiplus/Matrix.h"

#include <cmath>

namespace Gdiplus {
namespace {

// The product a × b of two matrices in row-vector form: b acts after a.
void MultiplyInto(const REAL* a, const REAL* b, REAL* out)
{
    // The product is built in a temporary first because out is often the same array as a or b
    // (Combine passes m_ for both). Writing in place would feed half-updated elements into the
    // later sums.
    const REAL result[6] = {
        a[0] * b[0] + a[1] * b[2],        a[0] * b[1] + a[1] * b[3],
        a[2] * b[0] + a[3] * b[2],        a[2] * b[1] + a[3] * b[3],
        a[4] * b[0] + a[5] * b[2] + b[4], a[4] * b[1] + a[5] * b[3] + b[5],
    };
    for (int i = 0; i < 6; ++i)
        out[i] = result[i];
}

// Cosine and sine of angle degrees; exact at multiples of 90°.
void CosSin(REAL angle, REAL* cosine, REAL* sine)
{
    // fmod keeps the sign of angle, so -90 stays -90 and 450 becomes 90. A non-finite angle would
    // make fmod give NaN, which is why Rotate refuses it before calling here.
    const double turns = std::fmod(static_cast<double>(angle), 360.0);
    const double quarter = turns / 90.0;
    if (quarter == std::floor(quarter)) {
        static constexpr REAL kCos[4] = {1, 0, -1, 0};
        static constexpr REAL kSin[4] = {0, 1, 0, -1};
        // The double modulo maps negative quarters into 0..3: for -90°, quarter is -1, (-1 % 4 +
        // 4) % 4 = 3, giving cosine 0 and sine -1.
        const int index = (static_cast<int>(quarter) % 4 + 4) % 4;
        *cosine = kCos[index];
        *sine = kSin[index];
        return;
    }
    const double radians = turns * M_PI / 180.0;
    *cosine = static_cast<REAL>(std::cos(radians));
    *sine = static_cast<REAL>(std::sin(radians));
}

} // namespace

Matrix::Matrix(REAL m11, REAL m12, REAL m21, REAL m22, REAL dx, REAL dy) : m_{m11, m12, m21, m22, dx, dy} {}

// Only a failure overwrites lastResult_, so an earlier failure survives later successes.
// lastResult_ is mutable so that const methods can record too.
Status Matrix::Record(Status status) const
{
    if (status != Ok)
        lastResult_ = status;
    return status;
}

// Append computes this × other, so other acts after this. For example, scale 2 with Translate(5,
// 0) appended takes (1, 1) to (7, 2); prepended, dx becomes 5·2 = 10, so (1, 1) goes to (12, 2).
// Any other order value leaves m_ untouched.
Status Matrix::Combine(const Matrix& other, MatrixOrder order)
{
    if (order == MatrixOrderAppend)
        MultiplyInto(m_, other.m_, m_);
    else if (order == MatrixOrderPrepend)
        MultiplyInto(other.m_, m_, m_);
    else
        return Record(InvalidParameter);
    return Ok;
}

Status Matrix::GetElements(REAL* elements) const
{
    if (!elements)
        return Record(InvalidParameter);
    for (int i = 0; i < 6; ++i)
        elements[i] = m_[i];
    return Ok;
}

Status Matrix::SetElements(REAL m11, REAL m12, REAL m21, REAL m22, REAL dx, REAL dy)
{
    const REAL elements[6] = {m11, m12, m21, m22, dx, dy};
    for (int i = 0; i < 6; ++i)
        m_[i] = elements[i];
    return Ok;
}

Status Matrix::Reset() { return SetElements(1, 0, 0, 1, 0, 0); }

Status Matrix::Multiply(const Matrix* other, MatrixOrder order)
{
    return other ? Combine(*other, order) : Record(InvalidParameter);
}

Status Matrix::Translate(REAL offsetX, REAL offsetY, MatrixOrder order)
{
    return Combine(Matrix(1, 0, 0, 1, offsetX, offsetY), order);
}

Status Matrix::Scale(REAL scaleX, REAL scaleY, MatrixOrder order)
{
    return Combine(Matrix(scaleX, 0, 0, scaleY, 0, 0), order);
}

Status Matrix::Rotate(REAL angle, MatrixOrder order)
{
    if (!std::isfinite(angle))
        return Record(InvalidParameter);
    REAL cosine = 1;
    REAL sine = 0;
    CosSin(angle, &cosine, &sine);
    return Combine(Matrix(cosine, sine, -sine, cosine, 0, 0), order);
}

Status Matrix::Invert()
{
    // The determinant of the 2×2 linear part decides whether an inverse exists; the translation
    // does not affect it.
    const REAL determinant = m_[0] * m_[3] - m_[1] * m_[2];
    if (determinant == 0 || !std::isfinite(determinant))
        return Record(InvalidParameter);
    // Worked example: for {2, 0, 0, 2, 4, 6} the determinant is 4 and the inverse is {0.5, 0, 0,
    // 0.5, -2, -3}. That inverse sends (4, 6) back to (0, 0).
    const REAL inverse[6] = {
        m_[3] / determinant,
        -m_[1] / determinant,
        -m_[2] / determinant,
        m_[0] / determinant,
        (m_[2] * m_[5] - m_[3] * m_[4]) / determinant,
        (m_[1] * m_[4] - m_[0] * m_[5]) / determinant,
    };
    for (int i = 0; i < 6; ++i)
        m_[i] = inverse[i];
    return Ok;
}

Status Matrix::TransformPoints(PointF* points, int count) const
{
    if (!points || count < 1)
        return Record(InvalidParameter);
    for (int i = 0; i < count; ++i) {
        // Both coordinates are read before either is written, because the new Y still needs the
        // old X.
        const REAL x = points[i].X;
        const REAL y = points[i].Y;
        points[i].X = x * m_[0] + y * m_[2] + m_[4];
        points[i].Y = x * m_[1] + y * m_[3] + m_[5];
    }
    return Ok;
}

// The comparison is exact, so a matrix rotated by 360° in several non-right-angle steps may miss
// identity by rounding.
bool Matrix::IsIdentity() const { return Equals(Matrix()); }

bool Matrix::Equals(const Matrix& other) const
{
    for (int i = 0; i < 6; ++i)
        if (m_[i] != other.m_[i])
            return false;
    return true;
}

Status Matrix::GetLastStatus() const
{
    const Status status = lastResult_;
    lastResult_ = Ok;
    return status;
}

} // namespace Gdiplus
