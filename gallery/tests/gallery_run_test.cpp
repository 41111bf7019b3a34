// The gallery with the real effect_host on the host's fake effect (parameters by index, which every host
// understands): the pictures it writes, the page that shows them, and what happens when a render fails or
// the folder holds files that are not the gallery's.
#include "gallery/gallery_run.h"

#include "effect_host/png_io.h"
#include "effect_host/testing/scratch_folder.h"
#include "gallery/gallery_error.h"
#include "gallery/output_folder.h"
#include "gallery/test_images.h"
#include "page_reading.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace Brightloom::Gallery {
namespace {

namespace fs = std::filesystem;
using Testing::figuresOf;
using Testing::readFile;

// A layer file name holding a space, angle brackets, an ampersand and double quotes. The first
// test writes a picture under this name and checks it twice: once through the host, by reading a
// pixel back, and once through the page, where it must be both HTML-escaped and shell-quoted.
const char* const kOddLayer = "odd <name> & \"q\".png";

// Arguments always start with "--out file", followed by the settings. Width and height are the
// size the test expects the written picture to have; they are not passed to the host. For example,
// picture("a.png", "A", {"--size", "4x4"}, 4, 4) gives the arguments --out a.png --size 4x4.
Picture picture(const std::string& file, const std::string& label, std::vector<std::string> settings, int width,
                int height) {
    std::vector<std::string> arguments{"--out", file};
    arguments.insert(arguments.end(), settings.begin(), settings.end());
    return {file, label, arguments, width, height};
}

// One section over the fake effect, with three pictures in two rows. Any extra pictures are
// appended after fake-other.png, so they render last and the earlier pictures already exist when
// an extra one fails.
GalleryPlan fakePlan(std::vector<Picture> extra = {}) {
    Row modes{
        "Modes",
        "Copy and invert the content card",
        {picture("fake-copy.png", "Copy", {"--layer", std::string("0=") + kContentImageFile, "--param", "1=Copy"},
                 kContentWidth, kContentHeight),
         picture("fake-invert.png", "Invert", {"--layer", std::string("0=") + kContentImageFile, "--param", "1=Invert"},
                 kContentWidth, kContentHeight)}};
    // An empty note and an empty label are allowed. The page then shows the picture without a
    // label span.
    Row other{"Other layer",
              "",
              {picture("fake-other.png", "",
                       {"--size", "88x88", "--param", "1=3", "--layer", std::string("8=") + kFrameImageFile},
                       kFrameSide, kFrameSide)}};
    other.pictures.insert(other.pictures.end(), extra.begin(), extra.end());
    GalleryPlan plan;
    // The fourth field is the skipped sentence, and empty means the section is rendered.
    plan.sections.push_back({"Fake Effect", "fake", FAKE_EFFECT_PATH, {}, {modes, other}});
    return plan;
}

// The host defaults to the real effect_host, with a generous render timeout so slow machines do
// not fail the test.
RunSettings settingsFor(const fs::path& folder, const std::string& host = EFFECT_HOST_PROGRAM) {
    RunSettings settings;
    settings.host = host;
    settings.outFolder = folder;
    settings.renderTimeoutSeconds = 120;
    return settings;
}

// Returns the GalleryError text. If the gallery is made anyway, the test records a failure and
// returns an empty string, so later checks on the text also fail. Any other exception type leaves
// the test.
std::string galleryError(const GalleryPlan& plan, const RunSettings& settings) {
    try {
        makeGallery(plan, settings);
    } catch (const GalleryError& error) {
        return error.what();
    }
    ADD_FAILURE() << "the gallery was made";
    return {};
}

void expectContains(const std::string& text, const std::string& part) {
    EXPECT_NE(text.find(part), std::string::npos) << "missing: " << part << "\nin:\n" << text;
}

TEST(GalleryRun, WritesEveryPictureAndAPageThatShowsItWithItsArguments) {
    const EffectHost::Testing::ScratchFolder scratch;
    const fs::path folder = scratch.file("pictures");
    // The layer is named by a relative path in the plan, so the file is written into the output
    // folder before the run.
    fs::create_directories(folder);
    EffectHost::World odd(3, 2);
    // PF_Pixel is alpha, red, green, blue. Each colour channel has a distinct value, so a copied
    // pixel can be recognised.
    odd.fill(PF_Pixel{255, 1, 2, 3});
    EffectHost::writePng((folder / kOddLayer).string(), odd);
    const Picture oddPicture =
        picture("fake-odd.png", "Odd name",
                {"--size", "3x2", "--param", "1=3", "--layer", std::string("8=") + kOddLayer}, 3, 2);
    const GalleryPlan plan = fakePlan({oddPicture});
    const fs::path page = makeGallery(plan, settingsFor(folder));
    // The returned page path is absolute and normalised, whatever form the folder was given in.
    EXPECT_EQ(page, fs::absolute(folder).lexically_normal() / "index.html");

    const std::string html = readFile(page);
    const auto figures = figuresOf(html);
    // The figures are the test images first, then the four pictures in plan order: copy, invert,
    // other, odd.
    ASSERT_EQ(figures.size(), testImages().size() + 4);
    std::vector<const Picture*> pictures;
    for (const Row& row : plan.sections[0].rows)
        for (const Picture& p : row.pictures)
            pictures.push_back(&p);
    // Every figure's picture must exist at the size its img attributes claim. Only figures after
    // the test images are matched to plan pictures, by position.
    for (std::size_t i = 0; i < figures.size(); ++i) {
        const auto& figure = figures[i];
        SCOPED_TRACE(figure.image);
        const EffectHost::World written = EffectHost::readPng((folder / figure.image).string());
        EXPECT_EQ(written.width(), figure.width);
        EXPECT_EQ(written.height(), figure.height);
        if (i < testImages().size())
            continue;
        const Picture& expected = *pictures[i - testImages().size()];
        EXPECT_EQ(figure.image, expected.file);
        EXPECT_EQ(figure.label, expected.label);
        // Splitting the shown argument text as a shell would must give back exactly the argument
        // vector, odd quotes included.
        EXPECT_EQ(Testing::shellWords(figure.arguments), expected.arguments);
    }
    // The host was given the gallery's own test image: the copy is the card itself.
    EXPECT_EQ(EffectHost::readPng((folder / "fake-copy.png").string()).countDifferences(makeContentCard()), 0u);
    // The bottom-right pixel of the 3x2 picture carries the layer's fill, which shows the host
    // read the odd-named file.
    EXPECT_EQ(EffectHost::readPng((folder / "fake-odd.png").string()).pixel(2, 1), (PF_Pixel{255, 1, 2, 3}));
    // The odd layer name as it stands in the page's markup.
    expectContains(html, "--layer &#39;8=odd &lt;name&gt; &amp; &quot;q&quot;.png&#39;</code>");
    // The section's command line is shown with the host program, the render word and the effect
    // path.
    expectContains(html, "<code class=\"command\">" + std::string(EFFECT_HOST_PROGRAM) + " render " + FAKE_EFFECT_PATH);
}

TEST(GalleryRun, AFailingRenderFailsTheGalleryWithTheHostsSentenceAndWritesNoPage) {
    const EffectHost::Testing::ScratchFolder scratch;
    const fs::path folder = scratch.file("failing");
    // The fake effect has no parameter 40. The broken picture comes after fake-other.png, so three
    // pictures render before the failure.
    const GalleryPlan plan = fakePlan({picture("fake-broken.png", "Broken", {"--param", "40=1"}, 256, 256)});
    const std::string message = galleryError(plan, settingsFor(folder));
    expectContains(message,
                   "the render of Fake Effect, \"Other layer\", \"Broken\" (fake-broken.png) failed: "
                   "effect_host exited with status 2.");
    expectContains(message, "effect_host: ");
    expectContains(message, "no parameter 40");
    expectContains(message, "--out fake-broken.png --param 40=1");
    EXPECT_FALSE(fs::exists(folder / "index.html"));
    // A failure stops before the page is written but does not delete pictures already rendered.
    EXPECT_TRUE(fs::exists(folder / "fake-other.png")) << "the pictures before it stay";
}

TEST(GalleryRun, APictureThatIsMissingOrOfTheWrongSizeFailsTheGallery) {
    const EffectHost::Testing::ScratchFolder scratch;
    struct Case {
        const char* name;
        std::string host;
        Picture picture;
        const char* message;
    };
    // /bin/true exits with status 0 and writes nothing. In the second case the real host writes
    // 4x4 while the plan expects 5x4, so both runs look successful to the process and must be
    // caught by checking the picture file.
    const Case cases[] = {
        {"silent", "/bin/true", picture("fake-copy.png", "", {"--size", "4x4"}, 4, 4),
         "wrote no picture, although effect_host reported success"},
        {"size", EFFECT_HOST_PROGRAM, picture("fake-size.png", "", {"--size", "4x4"}, 5, 4),
         "wrote a picture of 4 x 4 pixels instead of 5 x 4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = scratch.file(c.name);
        GalleryPlan plan;
        plan.sections.push_back({"Fake Effect", "fake", FAKE_EFFECT_PATH, {}, {{"Row", "", {c.picture}}}});
        expectContains(galleryError(plan, settingsFor(folder, c.host)), c.message);
        EXPECT_FALSE(fs::exists(folder / "index.html"));
    }
}

TEST(GalleryRun, AFolderThatIsNotTheGallerysKeepsTheUsersFiles) {
    const EffectHost::Testing::ScratchFolder scratch;
    const fs::path folder = scratch.file("users");
    fs::create_directories(folder);
    { std::ofstream(folder / "index.html") << "the user's own page"; }
    expectContains(galleryError(fakePlan(), settingsFor(folder)), "already holds index.html");
    EXPECT_EQ(readFile(folder / "index.html"), "the user's own page");
    for (const TestImage& image : testImages())
        EXPECT_FALSE(fs::exists(folder / image.file)) << image.file;
    EXPECT_FALSE(fs::exists(folder / "fake-copy.png"));

    // Other files are left alone, and a folder once the gallery's is rewritten.
    fs::remove(folder / "index.html");
    { std::ofstream(folder / "notes.txt") << "keep"; }
    // After the index is removed, the first run claims the folder and leaves the mark file. The
    // second run finds its own mark and rewrites the folder, giving the same page while leaving
    // notes.txt untouched.
    makeGallery(fakePlan(), settingsFor(folder));
    const std::string first = readFile(folder / "index.html");
    makeGallery(fakePlan(), settingsFor(folder));
    EXPECT_EQ(readFile(folder / "index.html"), first);
    EXPECT_EQ(readFile(folder / "notes.txt"), "keep");
    EXPECT_TRUE(fs::exists(folder / OutputFolder::kMarkFile));
}

}  // namespace
}  // namespace Brightloom::Gallery
