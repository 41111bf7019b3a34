// The gallery's own test images, drawn here so that the gallery needs no file from anywhere else. Every
// region has its own colour and a pattern, so that stretching, tiling, cropping, flipping and moving show.
#pragma once

#include "effect_host/world.h"

#include <filesystem>
#include <string>
#include <vector>

namespace Brightloom::Gallery {

// Frame image: corners, bands and middle of kFrameBorder pixels each way around a kFrameMiddle middle.
constexpr int kFrameBorder = 24;
constexpr int kFrameMiddle = 40;
constexpr int kFrameSide = 2 * kFrameBorder + kFrameMiddle;
// Content card: 16:9, so that the three content modes differ in a frame opening of another shape.
constexpr int kContentWidth = 192;
constexpr int kContentHeight = 108;
// The two cards of a transition: the effect's own layer and the target layer.
constexpr int kCardWidth = 320;
constexpr int kCardHeight = 180;

// Corners in four colours, each with a white square at its outer corner; striped bands (the stripes run
// across the band, so that stretching widens them and repeating keeps them); a half-transparent middle
// with a ring and a marker at its top left, so that each repeated tile and a cut-short last tile show.
EffectHost::World makeFrameImage();
// A gradient card with a white border, a circle (which stretching makes an ellipse), an arrow pointing up
// and a red triangle in the top-left corner.
EffectHost::World makeContentCard();
// Warm card with a grid (which lens distortion bends), an arrow pointing up and a corner triangle.
EffectHost::World makeFirstCard();
// Cool card with a checkerboard, a ring and an arrow pointing right, and a corner triangle.
EffectHost::World makeSecondCard();

struct TestImage {
    std::string file;  // name in the gallery's folder
    std::string note;  // what it is, for the page
    EffectHost::World (*make)();
};

// The images in the order the page shows them.
const std::vector<TestImage>& testImages();

extern const char* const kFrameImageFile;
extern const char* const kContentImageFile;
extern const char* const kFirstCardFile;
extern const char* const kSecondCardFile;

}  // namespace Brightloom::Gallery
