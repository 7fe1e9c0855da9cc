#pragma once
// The graphics services' affine matrix: 3×2, single precision, the row-vector convention of XPS
// RenderTransform ("m11,m12,m21,m22,dx,dy"): a point (x, y) goes to
// (x·m11 + y·m21 + dx, x·m12 + y·m22 + dy).
//
// "Prepend" puts an operation before the matrix (it acts on points first), "append" after it.
// A failing operation leaves the matrix as it was and is recorded, to be read with
// GetLastStatus; it never stops the caller's flow.
#include "platform/gdiplus/GdiplusStatus.h"

namespace Gdiplus {

using REAL = float;

enum MatrixOrder { MatrixOrderPrepend = 0, MatrixOrderAppend = 1 };

struct PointF {
    REAL X = 0;
    REAL Y = 0;
};

class Matrix {
public:
    // The identity.
    Matrix() = default;
    Matrix(REAL m11, REAL m12, REAL m21, REAL m22, REAL dx, REAL dy);

    // m11, m12, m21, m22, dx, dy into elements[0..5]. Null: InvalidParameter.
    Status GetElements(REAL* elements) const;
    Status SetElements(REAL m11, REAL m12, REAL m21, REAL m22, REAL dx, REAL dy);
    Status Reset();

    // this = other × this (prepend) or this × other (append). Null: InvalidParameter.
    Status Multiply(const Matrix* other, MatrixOrder order = MatrixOrderPrepend);
    Status Translate(REAL offsetX, REAL offsetY, MatrixOrder order = MatrixOrderPrepend);
    Status Scale(REAL scaleX, REAL scaleY, MatrixOrder order = MatrixOrderPrepend);
    // Clockwise on the page (y downwards) by angle degrees. Multiples of 90° give exact 0 and ±1,
    // so that turned pages land on whole coordinates.
    Status Rotate(REAL angle, MatrixOrder order = MatrixOrderPrepend);
    // InvalidParameter for a matrix without inverse, which is kept.
    Status Invert();
    // Transforms count points in place. Null points or count < 1: InvalidParameter.
    Status TransformPoints(PointF* points, int count = 1) const;

    bool IsIdentity() const;
    bool Equals(const Matrix& other) const;
    // The status of the last failed operation, then Ok again.
    Status GetLastStatus() const;

private:
    Status Record(Status status) const;
    Status Combine(const Matrix& other, MatrixOrder order);

    REAL m_[6] = {1, 0, 0, 1, 0, 0};
    mutable Status lastResult_ = Ok;
};

} // namespace Gdiplus
