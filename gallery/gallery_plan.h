// What the gallery renders: per effect, rows of pictures (one, a comparison or a strip), each made by one
// `effect_host render <deliverable>` with its own arguments.
#pragma once

#include <string>
#include <vector>

namespace Brightloom::Gallery {

struct Picture {
    std::string file;                    // PNG in the gallery's folder: letters, digits and '-' only
    std::string label;                   // what sets it apart in its row ("Progress 25 %"); may be empty
    std::vector<std::string> arguments;  // after `render <deliverable>`, as a user would type them
    int width = 0;                       // the size the host must write
    int height = 0;
};

struct Row {
    std::string title;
    std::string note;  // what to look at
    std::vector<Picture> pictures;
};

struct Section {
    std::string effect;       // "BL Mount Box"
    std::string id;           // for the page's anchors: "mount-box"
    std::string deliverable;  // path given to the host
    std::string skipped;      // when not empty: why this section is not rendered (shown instead)
    std::vector<Row> rows;
};

struct GalleryPlan {
    std::vector<Section> sections;
};

}  // namespace Brightloom::Gallery
