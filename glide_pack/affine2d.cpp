/*
 * Composes and inverts the 2 x 3 transforms: build() joins a turn-and-scale matrix that carries
 * the translation with a shift by minus the pivot, and inverse() gives the identity for a
 * near-singular matrix.
 */
#include "glide_pack/affine2d.h"

#include <cmath>

namespace Brightloom::GlidePack {

namespace {

constexpr double kSingularDeterminant = 1e-6;

}  // namespace

Affine2D::Affine2D(bool identity)
    : a(identity ? 1.0 : 0.0), b(0.0), tx(0.0), c(0.0), d(identity ? 1.0 : 0.0), ty(0.0) {}

Affine2D::Affine2D(double a, double b, double tx, double c, double d, double ty)
    : a(a), b(b), tx(tx), c(c), d(d), ty(ty) {}

Affine2D Affine2D::inverse() const {
    const double determinant = a * d - b * c;
    if (determinant > -kSingularDeterminant && determinant < kSingularDeterminant) {
        return Affine2D(true);
    }
    const double i = 1.0 / determinant;
    // For a = d = 2 and tx = 4, the determinant is 4 and i = 0.25, which gives a = d = 0.5 and tx
    // = -2; that sends (4, 0) back to the origin.
    return Affine2D(d * i, -(b * i), (b * ty - d * tx) * i, -(c * i), a * i, (c * tx - a * ty) * i);
}

void Affine2D::multiply(const Affine2D& other) {
    *this = Affine2D(a * other.a + b * other.c, a * other.b + b * other.d, a * other.tx + b * other.ty + tx,
                     c * other.a + d * other.c, c * other.b + d * other.d, c * other.tx + d * other.ty + ty);
}

void Affine2D::build(const Vec2& pivot, const Vec2& translation, const Vec2& scale, double angleDegrees) {
    const double r = angleDegrees * kRadiansPerDegree;
    const double cosine = std::cos(r);
    const double sine = std::sin(r);
    *this =
        Affine2D(cosine * scale.x, -(sine * scale.y), translation.x, sine * scale.x, cosine * scale.y, translation.y);
    // Multiplied on the right, the pivot shift acts first. With pivot (10, 0), scale (2, 1), no
    // turn and translation (5, 0), the point (11, 0) goes to (7, 0).
    multiply(Affine2D(1.0, 0.0, -pivot.x, 0.0, 1.0, -pivot.y));
}

bool Affine2D::isFinite() const {
    return std::isfinite(a) && std::isfinite(b) && std::isfinite(tx) && std::isfinite(c) && std::isfinite(d) &&
           std::isfinite(ty);
}

}  // namespace Brightloom::GlidePack
