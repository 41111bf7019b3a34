/*
 * Reads a written gallery page back the way a browser and a shell would. figuresOf finds each
 * figure with a regex fixed to the page's exact markup and passes its attributes and text through
 * unescapeHtml. shellWords splits a shown argument line back into words. A figure whose markup
 * differs in any detail is not matched at all, which the tests catch by counting figures.
 */
#include "page_reading.h"

#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

namespace Brightloom::Gallery::Testing {

std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string unescapeHtml(const std::string& text) {
    // Only these five named entities and decimal numeric ones are read. Hex or other forms stay as
    // literal text.
    static const std::regex entity("&(amp|lt|gt|quot|apos|#([0-9]+));");
    std::string result;
    auto last = text.cbegin();
    for (std::sregex_iterator it(text.begin(), text.end(), entity), end; it != end; ++it) {
        // Copies the text between the previous match and this entity unchanged.
        result.append(last, it->prefix().second);
        const std::string name = (*it)[1];
        if (name == "amp")
            result += '&';
        else if (name == "lt")
            result += '<';
        else if (name == "gt")
            result += '>';
        else if (name == "quot")
            result += '"';
        else if (name == "apos")
            result += '\'';
        else
            result += char(std::stoi((*it)[2]));
        last = it->suffix().first;
    }
    // Appends the text after the last entity, or the whole text when there is none.
    result.append(last, text.cend());
    return result;
}

std::vector<std::string> shellWords(const std::string& command) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    for (std::size_t i = 0; i < command.size(); ++i) {
        const char c = command[i];
        // Only a space separates words, and a run of spaces makes no empty words.
        if (c == ' ') {
            if (inWord)
                words.push_back(word);
            word.clear();
            inWord = false;
        } else if (c == '\'') {
            // Inside single quotes every character is literal up to the next quote. A missing
            // closing quote throws.
            const std::size_t close = command.find('\'', i + 1);
            if (close == std::string::npos)
                throw std::runtime_error("unclosed quote in: " + command);
            word += command.substr(i + 1, close - i - 1);
            i = close;
            // A quoted empty word still counts, so "''" gives one empty word.
            inWord = true;
        } else if (c == '\\' && i + 1 < command.size()) {
            word += command[++i];
            inWord = true;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        words.push_back(word);
    return words;
}

std::vector<Figure> figuresOf(const std::string& page) {
    static const std::regex figure(
        R"re(<figure><a href="([^"]*)"><img src="([^"]*)" width="([0-9]+)" height="([0-9]+)"[^>]*></a>)re"
        R"re(<figcaption>(?:<span class="label">([^<]*)</span>)?<code class="args">([^<]*)</code></figcaption></figure>)re");
    std::vector<Figure> figures;
    for (std::sregex_iterator it(page.begin(), page.end(), figure), end; it != end; ++it)
        figures.push_back({unescapeHtml((*it)[1]), unescapeHtml((*it)[2]), std::stoi((*it)[3]), std::stoi((*it)[4]),
                           unescapeHtml((*it)[5]), unescapeHtml((*it)[6])});
    return figures;
}

}  // namespace Brightloom::Gallery::Testing
