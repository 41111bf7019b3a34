// A point or a size in pixels, or a pair of factors: two doubles, operations component-wise.
#pragma once

namespace Brightloom::GlidePack {

struct Vec2 {
    double x = 0.0;
    double y = 0.0;

    Vec2() = default;
    Vec2(double x, double y) : x(x), y(y) {}

    void set(double newX, double newY) {
        x = newX;
        y = newY;
    }
    Vec2 operator+(const Vec2& other) const { return {x + other.x, y + other.y}; }
    Vec2 operator-(const Vec2& other) const { return {x - other.x, y - other.y}; }
    Vec2 operator*(const Vec2& other) const { return {x * other.x, y * other.y}; }
    Vec2 operator*(double factor) const { return {x * factor, y * factor}; }
};

}  // namespace Brightloom::GlidePack
