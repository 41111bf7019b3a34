// A 2 x 3 affine matrix of doubles: (x, y) maps to (a x + b y + tx, c x + d y + ty). An angle turns from +x
// toward +y, which is clockwise on screen, since the host's worlds hold their top row first.
#pragma once

#include "glide_pack/vec2.h"

namespace Brightloom::GlidePack {

// pi / 180 as the layer transforms have always used it (a hair below the full-precision value).
inline constexpr double kRadiansPerDegree = 0.017453292519943;

struct Affine2D {
    double a, b, tx, c, d, ty;

    // The identity when true; all six entries 0 when false.
    explicit Affine2D(bool identity);
    Affine2D(double a, double b, double tx, double c, double d, double ty);

    // The inverse; the identity when |determinant| < 1e-6 (a scale of 0 on one axis, say).
    Affine2D inverse() const;
    // In place: this <- this x other, so that `other` is applied first.
    void multiply(const Affine2D& other);
    // Overwrites this with the transform that scales and turns about `pivot` and puts it on `translation`:
    // q -> R(angle) diag(scale) (q - pivot) + translation.
    void build(const Vec2& pivot, const Vec2& translation, const Vec2& scale, double angleDegrees);
    // True when all six entries are finite numbers.
    bool isFinite() const;
};

}  // namespace Brightloom::GlidePack
