// Reads a gallery page back as a user's browser and shell would: its figures, their text, their arguments.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace Brightloom::Gallery::Testing {

struct Figure {
    std::string link;   // href around the picture
    std::string image;  // img src
    int width = 0;      // img width and height attributes
    int height = 0;
    std::string label;      // text of the label, unescaped; empty when there is none
    std::string arguments;  // text of the arguments, unescaped
};

std::string readFile(const std::filesystem::path& file);
// The text an HTML reader shows for escaped text (the entities the gallery may write, and numeric ones).
std::string unescapeHtml(const std::string& text);
// The words a POSIX shell makes of a command line of plain words, '...' and \x.
std::vector<std::string> shellWords(const std::string& command);
// Every figure of the page, in order.
std::vector<Figure> figuresOf(const std::string& page);

}  // namespace Brightloom::Gallery::Testing
