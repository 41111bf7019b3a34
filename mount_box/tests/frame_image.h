// The frame image of BL Mount Box's render tests, 12 x 12 with margins of 4: each corner, band and quarter of
// the middle its own colour, so that a slice drawn in the wrong place, stretched or repeated shows at its
// pixels. The composite renderer's tests and the end-to-end render tests draw the same image.
#pragma once

#include <host_api/effect_api.h>

namespace Brightloom::MountBox::Testing {

constexpr int kFrameImageSide = 12;

inline PF_Pixel frameImagePixel(int x, int y) {
    const int column = x < 4 ? 0 : x < 8 ? 1 : 2;
    const int row = y < 4 ? 0 : y < 8 ? 1 : 2;
    if (column == 1 && row == 1) {  // the middle, in quarters
        const bool right = x >= 6, lower = y >= 6;
        return PF_Pixel{255, A_u_char(right ? 250 : 120), A_u_char(lower ? 240 : 60), 200};
    }
    static const PF_Pixel regions[3][3] = {
        {{255, 255, 0, 0}, {255, 0, 255, 255}, {255, 0, 255, 0}},    // top: corner, band, corner
        {{255, 255, 128, 0}, {}, {255, 128, 0, 255}},                // left band, middle, right band
        {{255, 0, 0, 255}, {255, 255, 0, 255}, {255, 255, 255, 0}},  // bottom: corner, band, corner
    };
    return regions[row][column];
}

}  // namespace Brightloom::MountBox::Testing
