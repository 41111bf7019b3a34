/*
 * Builds index.html as one string: the stylesheet, a test image section, then one section per plan
 * section in plan order. Every piece of text from the plan goes through escapeHtml. Arguments are
 * shown as shell command lines built by shellWord, which keeps a word bare only when each
 * character is in a fixed safe set and otherwise puts it in single quotes.
 */
#include "gallery/html_page.h"

#include <sstream>

namespace Brightloom::Gallery {

namespace {

// The repeating conic gradient puts a 16 px grey and white checkerboard behind each picture, so
// transparent pixels show as the pattern.
const char* const kStyle = R"(
body { font-family: sans-serif; margin: 1.5em; background: #f4f4f2; color: #222; }
h2 { margin-top: 2em; border-bottom: 1px solid #bbb; }
.note { max-width: 60em; }
.command { background: #e6e6e2; padding: 0.2em 0.4em; }
.row { display: flex; gap: 1em; overflow-x: auto; padding-bottom: 0.5em; }
figure { margin: 0; flex: none; }
figure img { display: block; max-width: 320px; height: auto;
  background: repeating-conic-gradient(#ccc 0% 25%, #fff 0% 50%) 0 0 / 16px 16px; }
figcaption { font-size: 0.85em; max-width: 320px; }
.label { font-weight: bold; display: block; margin: 0.3em 0; }
code.args { display: block; font-size: 0.85em; white-space: pre-wrap; word-break: break-word; }
.skipped { font-style: italic; }
)";

// Only ASCII letters, digits and the listed punctuation stay bare; spaces, quotes, '$', '*' and
// the rest force quoting.
bool safeForShell(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view("-_./=:,+%@#").find(c) != std::string_view::npos;
}

// The image links to its own file, and the width and height attributes give its pixel size; alt
// falls back to the file name when the label is empty.
void writeFigure(std::ostream& page, const std::string& image, int width, int height, const std::string& label,
                 const std::string& argumentsText) {
    const std::string file = escapeHtml(image);
    page << "<figure><a href=\"" << file << "\"><img src=\"" << file << "\" width=\"" << width << "\" height=\""
         << height << "\" alt=\"" << escapeHtml(label.empty() ? image : label) << "\"></a><figcaption>";
    if (!label.empty())
        page << "<span class=\"label\">" << escapeHtml(label) << "</span>";
    page << "<code class=\"args\">" << escapeHtml(argumentsText) << "</code></figcaption></figure>\n";
}

// A skipped section shows only its reason. Otherwise the common command prefix appears once and
// each figure shows only its own arguments.
void writeSection(std::ostream& page, const std::string& host, const Section& section) {
    page << "<section id=\"" << escapeHtml(section.id) << "\">\n<h2>" << escapeHtml(section.effect) << "</h2>\n";
    if (!section.skipped.empty()) {
        page << "<p class=\"skipped\">" << escapeHtml(section.skipped) << "</p>\n</section>\n";
        return;
    }
    page << "<p>Each picture was rendered in this folder by <code class=\"command\">"
         << escapeHtml(shellCommand({host, "render", section.deliverable}))
         << "</code> followed by the arguments under it.</p>\n";
    for (const Row& row : section.rows) {
        page << "<h3>" << escapeHtml(row.title) << "</h3>\n";
        if (!row.note.empty())
            page << "<p class=\"note\">" << escapeHtml(row.note) << "</p>\n";
        page << "<div class=\"row\">\n";
        for (const Picture& picture : row.pictures)
            writeFigure(page, picture.file, picture.width, picture.height, picture.label,
                        shellCommand(picture.arguments));
        page << "</div>\n";
    }
    page << "</section>\n";
}

}  // namespace

// For example, a<b & "c" becomes a&lt;b &amp; &quot;c&quot;; the reserve is only a lower bound
// because entities are longer than one byte.
std::string escapeHtml(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        case '\'': escaped += "&#39;"; break;
        default: escaped += c;
        }
    }
    return escaped;
}

std::string shellWord(std::string_view word) {
    // An empty word and a word starting with '#' are quoted even though '#' is otherwise bare,
    // because a shell treats a word-initial '#' as a comment.
    bool safe = !word.empty() && word[0] != '#';
    for (char c : word)
        safe = safe && safeForShell(c);
    if (safe)
        return std::string(word);
    // Inside single quotes nothing is special except the quote itself, which closes, adds \' and
    // reopens: it's becomes 'it'\''s'; an empty word becomes ''.
    std::string quoted = "'";
    for (char c : word)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::string shellCommand(const std::vector<std::string>& words) {
    std::string command;
    for (const std::string& word : words)
        command += (command.empty() ? "" : " ") + shellWord(word);
    return command;
}

std::string galleryPage(const PageInputs& inputs) {
    std::ostringstream page;
    page << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
         << "<title>Brightloom effects gallery</title>\n<style>" << kStyle << "</style>\n</head>\n<body>\n"
         << "<h1>Brightloom effects gallery</h1>\n"
         << "<p>Pictures rendered by the stand-in host from test images that the gallery draws itself. Under each "
            "picture: the arguments it was made with.</p>\n";
    page << "<section id=\"test-images\">\n<h2>Test images</h2>\n<div class=\"row\">\n";
    for (const Picture& image : inputs.testImages)
        writeFigure(page, image.file, image.width, image.height, image.label, image.file);
    page << "</div>\n</section>\n";
    // With no plan, the page holds only the test images.
    if (inputs.plan)
        for (const Section& section : inputs.plan->sections)
            writeSection(page, inputs.host, section);
    page << "</body>\n</html>\n";
    return page.str();
}

}  // namespace Brightloom::Gallery
