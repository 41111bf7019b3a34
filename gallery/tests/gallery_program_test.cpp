// The gallery program with every scene of its table, run against a host that records how it was called:
// every picture the page lists exists at the size it says, its arguments are the ones the host received,
// BL Glide Pack is skipped when it is not built, and a failing render fails the program with a sentence.
#include "effect_host/png_io.h"
#include "effect_host/testing/scratch_folder.h"
#include "gallery/child_process.h"
#include "gallery/test_images.h"
#include "page_reading.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>

namespace Brightloom::Gallery {
namespace {

namespace fs = std::filesystem;
using Testing::figuresOf;
using Testing::readFile;

// One line of the recording host's log, whose fields are separated by tabs: the working folder
// first, then each argument.
struct RecordedRun {
    std::string folder;
    std::vector<std::string> arguments;  // after the program's name
};

// The test's own folder, with the gallery's pictures and the recording host's log in it.
struct Scratch {
    // log is a member, so it is set before this body runs. setenv changes the whole test process,
    // so a failure point left by an earlier test is cleared here.
    Scratch() {
        setenv("RECORDING_HOST_LOG", log.c_str(), 1);
        unsetenv("RECORDING_HOST_FAIL_AT");
    }

    const EffectHost::Testing::ScratchFolder folder;
    const fs::path out = folder.file("pictures");
    const fs::path log = folder.file("host.log");
};

// Lines are read in order, so runs[i] is the host's (i + 1)-th call.
std::vector<RecordedRun> recordedRuns(const fs::path& log) {
    std::vector<RecordedRun> runs;
    std::istringstream lines(readFile(log));
    for (std::string line; std::getline(lines, line);) {
        RecordedRun run;
        std::istringstream fields(line);
        std::getline(fields, run.folder, '\t');
        for (std::string field; std::getline(fields, field, '\t');)
            run.arguments.push_back(field);
        runs.push_back(run);
    }
    return runs;
}

ChildRun runGallery(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), GALLERY_PROGRAM);
    // The whole gallery run is allowed 600 seconds.
    return runChild(arguments, {{}, 600});
}

std::vector<std::string> hostAndEffects(const Scratch& s, bool withGlidePack) {
    std::vector<std::string> arguments{"--out",        s.out.string(), "--host",
                                       RECORDING_HOST, "--mount-box",  FAKE_EFFECT_PATH};
    if (withGlidePack)
        arguments.insert(arguments.end(), {"--glide-pack", RECORDING_HOST});  // any file: the host ignores it
    return arguments;
}

void expectContains(const std::string& text, const std::string& part) {
    EXPECT_NE(text.find(part), std::string::npos) << "missing: " << part << "\nin:\n" << text;
}

// Checks the page against the host's record; returns the number of pictures per section id.
std::map<std::string, int> checkPage(const Scratch& s) {
    // The page lists the test images first, in the order testImages gives, then one figure per
    // render, so the figure count is the sum of the two.
    const std::string page = readFile(s.out / "index.html");
    const auto figures = figuresOf(page);
    const auto runs = recordedRuns(s.log);
    EXPECT_EQ(figures.size(), testImages().size() + runs.size());
    std::map<std::string, const RecordedRun*> runByPicture;
    for (const RecordedRun& run : runs) {
        // A run must carry at least render, the effect, --out and a file name. arguments[3], the
        // picture's file, keys the map, and a second run with the same file fails the test.
        EXPECT_GE(run.arguments.size(), 4u);
        EXPECT_EQ(run.arguments[2], "--out");
        EXPECT_TRUE(runByPicture.emplace(run.arguments[3], &run).second) << run.arguments[3] << " rendered twice";
    }
    std::map<std::string, int> counts;
    for (std::size_t i = 0; i < figures.size(); ++i) {
        const auto& figure = figures[i];
        SCOPED_TRACE(figure.image);
        EXPECT_EQ(figure.link, figure.image);
        const EffectHost::World picture = EffectHost::readPng((s.out / figure.image).string());
        EXPECT_EQ(picture.width(), figure.width);
        EXPECT_EQ(picture.height(), figure.height);
        if (i < testImages().size()) {
            EXPECT_EQ(figure.image, testImages()[i].file);
            continue;
        }
        const auto found = runByPicture.find(figure.image);
        if (found == runByPicture.end()) {
            ADD_FAILURE() << "shown but never rendered";
            continue;
        }
        const RecordedRun& run = *found->second;
        EXPECT_EQ(run.folder, s.out.string());
        EXPECT_EQ(run.arguments[0], "render");
        // Mount Box pictures are recognised by their mount-box- prefix and must have gone to the
        // Mount Box file. Every other picture must have gone to the file given with --glide-pack.
        const bool mountBox = figure.image.rfind("mount-box-", 0) == 0;
        EXPECT_EQ(run.arguments[1], mountBox ? FAKE_EFFECT_PATH : RECORDING_HOST);
        // The argument text the page shows, split as shell words, must equal exactly what the host
        // received after render and the effect.
        const std::vector<std::string> given(run.arguments.begin() + 2, run.arguments.end());
        EXPECT_EQ(Testing::shellWords(figure.arguments), given);
        ++counts[mountBox ? "mount-box" : "glide-pack"];
    }
    return counts;
}

TEST(GalleryProgram, ShowsEveryPictureOfBothEffectsWithTheArgumentsTheHostReceived) {
    const Scratch s;
    const ChildRun run = runGallery(hostAndEffects(s, true));
    ASSERT_TRUE(run.succeeded()) << run.standardError;
    // The last line of standard output names the page by its normalised path.
    const std::string pagePath = (s.out / "index.html").lexically_normal().string();
    const std::string last = "Gallery: " + pagePath + "\n";
    ASSERT_GE(run.standardOutput.size(), last.size());
    EXPECT_EQ(run.standardOutput.substr(run.standardOutput.size() - last.size()), last);

    const auto counts = checkPage(s);
    // scenes.cpp makes 15 Mount Box pictures and 50 Glide Pack pictures, so these lower bounds of
    // 10 and 40 hold with room to spare.
    EXPECT_GE(counts.at("mount-box"), 10);
    EXPECT_GE(counts.at("glide-pack"), 40);
    const std::string page = readFile(pagePath);
    expectContains(page, "<section id=\"mount-box\">");
    expectContains(page, "<section id=\"glide-pack\">");
    EXPECT_EQ(page.find("class=\"skipped\""), std::string::npos);
}

TEST(GalleryProgram, SkipsBlGlidePackWhenItIsNotBuiltAndSaysSo) {
    const Scratch s;
    // The empty build folder holds no glide_pack/BLGlidePack.so, and no --glide-pack is given, so
    // the program finds no Glide Pack deliverable.
    const fs::path build = s.out.parent_path() / "empty-build";
    fs::create_directories(build);
    std::vector<std::string> arguments = hostAndEffects(s, false);
    arguments.insert(arguments.end(), {"--build", build.string()});
    const ChildRun run = runGallery(arguments);
    ASSERT_TRUE(run.succeeded()) << run.standardError;
    const std::string sentence = "BL Glide Pack is skipped: its deliverable is not built (no file at " +
                                 (build / "glide_pack/BLGlidePack.so").string() + ").";
    expectContains(run.standardOutput, sentence);
    const auto counts = checkPage(s);
    EXPECT_GE(counts.at("mount-box"), 10);
    // No Glide Pack picture may be rendered or shown.
    EXPECT_EQ(counts.count("glide-pack"), 0u);
    expectContains(readFile(s.out / "index.html"), "<p class=\"skipped\">" + sentence + "</p>");
}

TEST(GalleryProgram, AFailingRenderFailsTheProgramAndKeepsThePreviousPage) {
    const Scratch s;
    // The recording host is told to fail its third call, so the log ends with exactly three lines.
    setenv("RECORDING_HOST_FAIL_AT", "3", 1);
    ChildRun run = runGallery(hostAndEffects(s, true));
    EXPECT_EQ(run.exitStatus, 1);
    const auto runs = recordedRuns(s.log);
    ASSERT_EQ(runs.size(), 3u) << "the gallery stops at the first failure";
    expectContains(run.standardError, "gallery: the render of BL Mount Box, ");
    // runs[2].arguments[3] is the file of the render that failed, which the message must name.
    expectContains(run.standardError, "(" + runs[2].arguments[3] + ") failed: effect_host exited with status 2.");
    expectContains(run.standardError, "  effect_host: cannot read 'broken.png': not a PNG file\n");
    expectContains(run.standardError, "index.html was not written.\n");
    // No page existed before this run, and none is written after a failure.
    EXPECT_FALSE(fs::exists(s.out / "index.html"));

    // Once a gallery exists, a failed run leaves its page as it was.
    unsetenv("RECORDING_HOST_FAIL_AT");
    // A run without Glide Pack writes a good page first. A later full run that fails at the fifth
    // render must leave that page byte for byte as it was.
    ASSERT_TRUE(runGallery(hostAndEffects(s, false)).succeeded());
    const std::string page = readFile(s.out / "index.html");
    fs::remove(s.log);
    setenv("RECORDING_HOST_FAIL_AT", "5", 1);
    run = runGallery(hostAndEffects(s, true));
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(readFile(s.out / "index.html"), page);
}

TEST(GalleryProgram, BadUsageAndMissingFilesEndWithASentenceAndStatusTwo) {
    const Scratch s;
    const std::vector<std::string> base = hostAndEffects(s, false);
    const auto with = [&](std::vector<std::string> extra) {
        std::vector<std::string> arguments = base;
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        return arguments;
    };
    // The fourth case puts a newline and an escape sequence into an option name, and the message
    // must show them escaped. The check below, that no raw escape byte reaches standard error,
    // applies to every case.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {with({"--colour", "red"}), "gallery: unknown option '--colour'"},
        {with({"--out"}), "gallery: --out wants a value"},
        {with({"stray"}), "gallery: stray argument 'stray'"},
        {with({"--col\nour\x1b[31m", "red"}), "gallery: unknown option '--col\\nour\\x1b[31m'\n"},
        {with({"--render-timeout=0"}), "gallery: --render-timeout wants a number of seconds above 0, got '0'"},
        {with({"--mount-box", "/nonexistent/BLMountBox.so"}),
         "gallery: no BL Mount Box deliverable at /nonexistent/BLMountBox.so"},
        {with({"--glide-pack=/nonexistent/BLGlidePack.so"}),
         "gallery: no BL Glide Pack deliverable at /nonexistent/BLGlidePack.so"},
        {with({"--host", "/nonexistent/effect_host"}), "gallery: no effect_host program at /nonexistent/effect_host"},
    };
    for (const auto& [arguments, message] : cases) {
        const ChildRun run = runGallery(arguments);
        EXPECT_EQ(run.exitStatus, 2) << message;
        expectContains(run.standardError, message);
        EXPECT_EQ(run.standardError.find('\x1b'), std::string::npos) << run.standardError;
    }
    // Every usage error stops the program before any render, so the host never created its log.
    EXPECT_FALSE(fs::exists(s.log)) << "nothing was rendered";

    // Each of the three help spellings must succeed and list every option, including the usage
    // line.
    for (const char* asked : {"--help", "-h", "help"}) {
        const ChildRun help = runGallery({asked});
        EXPECT_TRUE(help.succeeded()) << asked;
        for (const char* option :
             {"--out DIR", "--build DIR", "--host FILE", "--mount-box FILE", "--glide-pack FILE",
              "[--render-timeout SECONDS]", "\n  --render-timeout SECONDS ", "gallery --help | -h | help\n"})
            expectContains(help.standardOutput, option);
    }
}

}  // namespace
}  // namespace Brightloom::Gallery
