// The page: text escaped for HTML, arguments quoted as a shell reads them back, each picture with its size
// and its arguments, skipped sections said as such.
#include "gallery/html_page.h"

#include "page_reading.h"

#include <gtest/gtest.h>

namespace Brightloom::Gallery {
namespace {

using Testing::figuresOf;

// Covers all five special characters. "&amp;" is escaped again, so escaping already-escaped text
// is never a no-op. "</code><script>" must not be able to close the surrounding code element.
TEST(GalleryPage, EscapesTextForHtml) {
    const std::pair<const char*, const char*> cases[] = {
        {"plain text 1-2", "plain text 1-2"},
        {"a < b > c", "a &lt; b &gt; c"},
        {"Tom & \"Jerry\" 'x'", "Tom &amp; &quot;Jerry&quot; &#39;x&#39;"},
        {"&amp;", "&amp;amp;"},
        {"</code><script>", "&lt;/code&gt;&lt;script&gt;"},
    };
    for (const auto& [text, escaped] : cases)
        EXPECT_EQ(escapeHtml(text), escaped);
}

// Letters, digits and "-", "/", "=", "." and "_" stay bare. A space, "#", "$", "*", "~" or ";"
// makes the whole word single-quoted. An inner quote becomes '\'' and the empty word becomes ''.
TEST(GalleryPage, QuotesEachArgumentAsTheShellReadsItBack) {
    const std::pair<const char*, const char*> cases[] = {
        {"--out", "--out"},
        {"Margin/Top=24", "Margin/Top=24"},
        {"0=input-card-a.png", "0=input-card-a.png"},
        {"Frame Layer=input-frame.png", "'Frame Layer=input-frame.png'"},
        {"it's", "'it'\\''s'"},
        {"", "''"},
        {"#00B4FF", "'#00B4FF'"},
        {"Tint Color=#00B4FF", "'Tint Color=#00B4FF'"},
        {"$HOME", "'$HOME'"},
        {"a*b", "'a*b'"},
        {"~user", "'~user'"},
        {"x;y", "'x;y'"},
    };
    for (const auto& [word, quoted] : cases) {
        EXPECT_EQ(shellWord(word), quoted);
        // Each quoted word must split back into exactly the original word, so the page shows
        // commands a user can paste.
        EXPECT_EQ(Testing::shellWords(shellWord(word)), std::vector<std::string>{word}) << word;
    }
    // The program path is quoted like any other word, and words are joined with single spaces.
    EXPECT_EQ(shellCommand({"/a b/effect_host", "render", "x.so", "--param", "Content Order=Behind"}),
              "'/a b/effect_host' render x.so --param 'Content Order=Behind'");
}

GalleryPlan twoSections() {
    // Every text field of the first section holds markup characters. The second section is skipped
    // and has no rows.
    Picture odd{"odd.png", "<b>bold</b> & more", {"--out", "odd.png", "--layer", "8=a <b> & \"c\".png"}, 12, 7};
    Picture plain{"plain.png", "", {"--out", "plain.png", "--size", "5x6"}, 5, 6};
    GalleryPlan plan;
    plan.sections.push_back({"Effect <One>", "one", "/b/one.so", {}, {{"Row & title", "Note <i>", {odd, plain}}}});
    plan.sections.push_back({"Effect Two", "two", "/b/two.so", "Effect Two is skipped: <not built>.", {}});
    return plan;
}

TEST(GalleryPage, ShowsEachPictureWithItsSizeAndEscapedArguments) {
    const GalleryPlan plan = twoSections();
    PageInputs inputs;
    inputs.host = "/b/effect_host";
    inputs.plan = &plan;
    inputs.testImages = {{"input-x.png", "Test <image>", {}, 3, 4}};
    const std::string page = galleryPage(inputs);

    const auto figures = figuresOf(page);
    // One test image and two pictures; the skipped section adds no figure.
    ASSERT_EQ(figures.size(), 3u);
    EXPECT_EQ(figures[0].image, "input-x.png");
    EXPECT_EQ(figures[0].label, "Test <image>");
    EXPECT_EQ(figures[0].width, 3);
    EXPECT_EQ(figures[0].height, 4);
    EXPECT_EQ(figures[1].image, "odd.png");
    EXPECT_EQ(figures[1].link, "odd.png");
    EXPECT_EQ(figures[1].width, 12);
    EXPECT_EQ(figures[1].height, 7);
    // figuresOf unescapes, so the label compares equal to the raw text.
    EXPECT_EQ(figures[1].label, "<b>bold</b> & more");
    EXPECT_EQ(figures[2].label, "");
    EXPECT_EQ(figures[2].arguments, "--out plain.png --size 5x6");

    // The raw markup, written out by hand: every special character of the arguments is an entity.
    EXPECT_NE(page.find("<code class=\"args\">--out odd.png --layer &#39;8=a &lt;b&gt; &amp; &quot;c&quot;.png&#39;"
                        "</code>"),
              std::string::npos)
        << page;
    EXPECT_NE(page.find("<h2>Effect &lt;One&gt;</h2>"), std::string::npos);
    EXPECT_NE(page.find("<h3>Row &amp; title</h3>"), std::string::npos);
    EXPECT_NE(page.find("Note &lt;i&gt;"), std::string::npos);
    EXPECT_NE(page.find("<code class=\"command\">/b/effect_host render /b/one.so</code>"), std::string::npos);
    EXPECT_NE(page.find("<p class=\"skipped\">Effect Two is skipped: &lt;not built&gt;.</p>"), std::string::npos);
    // A skipped section shows no command, so its deliverable path must appear nowhere on the page.
    EXPECT_EQ(page.find("/b/two.so"), std::string::npos) << "a skipped section shows no command";
}

}  // namespace
}  // namespace Brightloom::Gallery
