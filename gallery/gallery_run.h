// Makes the gallery: writes the test images, renders every picture through the effect_host program, checks
// each PNG it wrote, and writes index.html last.
#pragma once

#include "gallery/gallery_plan.h"

#include <filesystem>
#include <ostream>
#include <string>

namespace Brightloom::Gallery {

struct RunSettings {
    std::string host;  // the effect_host program
    std::filesystem::path outFolder;
    double renderTimeoutSeconds = 300;  // a render running longer is stopped and fails the gallery
    std::ostream* progress = nullptr;   // one line per picture when set
};

// Returns the path of index.html. Throws GalleryError, naming the picture and showing what the host
// printed, when a render fails or writes no readable PNG of the expected size; index.html is then not
// written, and no file outside the gallery's own is ever replaced.
std::filesystem::path makeGallery(const GalleryPlan& plan, const RunSettings& settings);

}  // namespace Brightloom::Gallery
