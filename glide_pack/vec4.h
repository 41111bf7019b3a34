// Four doubles; the tint colour as red, green, blue, alpha in 0..1. A new one is opaque white.
#pragma once

namespace Brightloom::GlidePack {

struct Vec4 {
    double x = 1.0;
    double y = 1.0;
    double z = 1.0;
    double w = 1.0;

    Vec4() = default;
    Vec4(double x, double y, double z, double w) : x(x), y(y), z(z), w(w) {}

    void set(double newX, double newY, double newZ, double newW) {
        x = newX;
        y = newY;
        z = newZ;
        w = newW;
    }
};

}  // namespace Brightloom::GlidePack
