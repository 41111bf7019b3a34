// The value types: building a layer transform about a pivot, inverting it (with the threshold for singular
// matrices), the order of a product, and the degree constant that the transforms use.
#include "glide_pack/affine2d.h"
#include "glide_pack/vec2.h"
#include "glide_pack/vec4.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace Brightloom::GlidePack {
namespace {

void expectEntries(const Affine2D& m, double a, double b, double tx, double c, double d, double ty,
                   double tolerance = 1e-12) {
    EXPECT_NEAR(m.a, a, tolerance);
    EXPECT_NEAR(m.b, b, tolerance);
    EXPECT_NEAR(m.tx, tx, tolerance);
    EXPECT_NEAR(m.c, c, tolerance);
    EXPECT_NEAR(m.d, d, tolerance);
    EXPECT_NEAR(m.ty, ty, tolerance);
}

Vec2 apply(const Affine2D& m, const Vec2& p) { return {m.a * p.x + m.b * p.y + m.tx, m.c * p.x + m.d * p.y + m.ty}; }

TEST(Affine2DTest, ConstructsTheIdentityOrZeros) {
    expectEntries(Affine2D(true), 1, 0, 0, 0, 1, 0, 0);
    expectEntries(Affine2D(false), 0, 0, 0, 0, 0, 0, 0);
}

TEST(Affine2DTest, BuildPutsThePivotOnTheTranslation) {
    Affine2D m(false);
    m.build(Vec2(10, 20), Vec2(100, 50), Vec2(2, 3), 0);
    expectEntries(m, 2, 0, 80, 0, 3, -10);
    const Vec2 pivot = apply(m, Vec2(10, 20));
    EXPECT_DOUBLE_EQ(pivot.x, 100);
    EXPECT_DOUBLE_EQ(pivot.y, 50);
}

TEST(Affine2DTest, InverseMapsTheTranslationBackOntoThePivotAndLeavesTheSourceAlone) {
    Affine2D m(false);
    m.build(Vec2(10, 20), Vec2(100, 50), Vec2(2, 3), 0);
    const Affine2D inverse = m.inverse();
    expectEntries(inverse, 0.5, 0, -40, 0, 1.0 / 3.0, 10.0 / 3.0);
    const Vec2 back = apply(inverse, Vec2(100, 50));
    EXPECT_NEAR(back.x, 10, 1e-12);
    EXPECT_NEAR(back.y, 20, 1e-12);
    expectEntries(m, 2, 0, 80, 0, 3, -10);
}

TEST(Affine2DTest, InverseOfATurnedMatrixUndoesIt) {
    Affine2D m(false);
    m.build(Vec2(5, -7), Vec2(40, 30), Vec2(1.5, 0.5), 30);
    const Affine2D inverse = m.inverse();
    for (const Vec2& p : {Vec2(0, 0), Vec2(12.5, -3), Vec2(-100, 250)}) {
        const Vec2 back = apply(inverse, apply(m, p));
        EXPECT_NEAR(back.x, p.x, 1e-9);
        EXPECT_NEAR(back.y, p.y, 1e-9);
    }
}

// Determinants inside the open interval (-1e-6, 1e-6) give the identity; its bounds are inverted.
TEST(Affine2DTest, InverseThresholdForSingularMatrices) {
    struct Case {
        double a;  // with d = 1, b = c = 0 the determinant is a
        bool inverted;
    };
    for (const Case& c : {Case{5e-7, false}, Case{-5e-7, false}, Case{0.0, false}, Case{9.99e-7, false},
                          Case{1e-6, true}, Case{-1e-6, true}, Case{2e-6, true}}) {
        SCOPED_TRACE(c.a);
        const Affine2D inverse = Affine2D(c.a, 0, 3, 0, 1, 4).inverse();
        if (c.inverted) {
            expectEntries(inverse, 1 / c.a, 0, -3 / c.a, 0, 1, -4, 1e-3);
        } else {
            expectEntries(inverse, 1, 0, 0, 0, 1, 0, 0);
        }
    }
}

TEST(Affine2DTest, InverseOfANotANumberDeterminantIsNotCaught) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(Affine2D(nan, 0, 0, 0, 1, 0).inverse().isFinite());
    EXPECT_FALSE(Affine2D(1, 0, std::numeric_limits<double>::infinity(), 0, 1, 0).isFinite());
    EXPECT_TRUE(Affine2D(true).isFinite());
}

TEST(Affine2DTest, MultiplyAppliesTheOtherMatrixFirst) {
    Affine2D translation(1, 0, 5, 0, 1, 0);
    translation.multiply(Affine2D(2, 0, 0, 0, 2, 0));
    expectEntries(translation, 2, 0, 5, 0, 2, 0, 0);

    Affine2D scaling(2, 0, 0, 0, 2, 0);
    scaling.multiply(Affine2D(1, 0, 5, 0, 1, 0));
    expectEntries(scaling, 2, 0, 10, 0, 2, 0, 0);
}

// 90 degrees are 90 x 0.017453292519943 radians, a hair less than pi / 2 (by about 2.66e-14 in decimals, 2.65e-14
// once in doubles): the cosine is about 2.65e-14, not the 6.1e-17 of the full-precision angle, so a and d are
// not zero.
TEST(Affine2DTest, NinetyDegreesUseTheTransformsOwnConstant) {
    Affine2D m(false);
    m.build(Vec2(0, 0), Vec2(0, 0), Vec2(1, 1), 90);
    EXPECT_NEAR(m.a, 2.65e-14, 0.02e-14);
    EXPECT_NEAR(m.d, 2.65e-14, 0.02e-14);
    EXPECT_DOUBLE_EQ(m.c, 1.0);
    EXPECT_DOUBLE_EQ(m.b, -1.0);
    // +x turns toward +y.
    const Vec2 turned = apply(m, Vec2(1, 0));
    EXPECT_NEAR(turned.x, 0, 1e-13);
    EXPECT_NEAR(turned.y, 1, 1e-13);
}

TEST(VectorTest, DefaultsAndComponentWiseOperations) {
    const Vec2 zero;
    EXPECT_EQ(zero.x, 0.0);
    EXPECT_EQ(zero.y, 0.0);
    const Vec4 white;
    EXPECT_EQ(white.x, 1.0);
    EXPECT_EQ(white.y, 1.0);
    EXPECT_EQ(white.z, 1.0);
    EXPECT_EQ(white.w, 1.0);

    const Vec2 a(3, -4), b(0.5, 2);
    const Vec2 sum = a + b, difference = a - b, product = a * b, scaled = a * 2.5;
    EXPECT_EQ(sum.x, 3.5);
    EXPECT_EQ(sum.y, -2);
    EXPECT_EQ(difference.x, 2.5);
    EXPECT_EQ(difference.y, -6);
    EXPECT_EQ(product.x, 1.5);
    EXPECT_EQ(product.y, -8);
    EXPECT_EQ(scaled.x, 7.5);
    EXPECT_EQ(scaled.y, -10);

    Vec2 set;
    set.set(7, 8);
    EXPECT_EQ(set.x, 7);
    EXPECT_EQ(set.y, 8);
    Vec4 colour;
    colour.set(0.1, 0.2, 0.3, 0.4);
    EXPECT_EQ(colour.x, 0.1);
    EXPECT_EQ(colour.w, 0.4);
}

}  // namespace
}  // namespace Brightloom::GlidePack
