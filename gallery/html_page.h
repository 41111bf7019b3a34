// The gallery's index.html: every picture with the exact arguments that made it.
#pragma once

#include "gallery/gallery_plan.h"

#include <string>
#include <string_view>
#include <vector>

namespace Brightloom::Gallery {

// Text for HTML element content and attribute values: & < > " ' replaced by entities.
std::string escapeHtml(std::string_view text);
// One word as a POSIX shell reads it back: as it is when it holds only safe characters, else in single
// quotes (a single quote itself written as '\'').
std::string shellWord(std::string_view word);
// The words joined by spaces, each through shellWord.
std::string shellCommand(const std::vector<std::string>& words);

struct PageInputs {
    std::string host;                 // the effect_host program the pictures were made with
    std::vector<Picture> testImages;  // shown first, each with its note as label
    const GalleryPlan* plan = nullptr;
};

std::string galleryPage(const PageInputs& inputs);

}  // namespace Brightloom::Gallery
