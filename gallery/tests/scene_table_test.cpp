// The scene table checked against the effects themselves: each picture's arguments applied by the stand-in
// host to the real deliverable, as `effect_host render` applies them, so that a misspelt name, a value out of
// range or a missing test image fails here and not in the gallery. And the table covers what the gallery is
// there to show.
#include "effect_host/host.h"
#include "effect_host/host_error.h"
#include "effect_host/png_io.h"
#include "effect_host/render_request.h"
#include "effect_host/testing/scratch_folder.h"
#include "gallery/scenes.h"
#include "gallery/test_images.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <regex>
#include <set>

namespace Brightloom::Gallery {
namespace {

// One picture's arguments by the names as written, and what the table's own conventions do not allow.
struct Reading {
    // The keys are the option words themselves, such as "--size".
    std::map<std::string, std::string> options;  // --out, --size, --time, --downsample
    std::map<std::string, std::string> values;   // parameter (as named) -> value; "0" for the own layer
    std::vector<std::string> problems;
};

// Walks the arguments in pairs. For --param and --layer the value is split at its first "=", so
// "0=input-card-a.png" gives values["0"] = "input-card-a.png", and a value with no "=" gives an
// empty setting. An odd-length list drops its last word after noting the problem.
Reading readArguments(const Picture& picture) {
    Reading reading;
    const auto& arguments = picture.arguments;
    if (arguments.size() % 2 != 0)
        reading.problems.push_back("an option without a value");
    for (std::size_t i = 0; i + 1 < arguments.size(); i += 2) {
        const std::string& option = arguments[i];
        const std::string& value = arguments[i + 1];
        std::map<std::string, std::string>* into = &reading.options;
        std::string name = option, setting = value;
        if (option == "--param" || option == "--layer") {
            const auto equals = value.find('=');
            into = &reading.values;
            name = value.substr(0, equals);
            setting = equals == std::string::npos ? "" : value.substr(equals + 1);
        }
        if (into->count(name))
            reading.problems.push_back(name + " given twice");
        (*into)[name] = setting;
    }
    // Using operator[] inserts an empty --out when none was given, which then fails the
    // comparison.
    if (reading.options["--out"] != picture.file || arguments.empty() || arguments[0] != "--out")
        reading.problems.push_back("--out is not first or not the picture's file");
    // Layer 0 already sets the picture's size, so --size beside it would be a second source for
    // the size.
    if (reading.options.count("--size") && reading.values.count("0"))
        reading.problems.push_back("--size beside --layer 0");
    return reading;
}

// The gallery's test images, written where the host reads them.
class TestImageFiles {
public:
    // Writes every test image into the scratch folder, which lives as long as this object.
    TestImageFiles() {
        for (const TestImage& image : testImages())
            EffectHost::writePng(folder.file(image.file), image.make());
    }
    // The arguments with each layer file that is a test image taken from here.
    std::vector<std::string> withLayersHere(std::vector<std::string> arguments) const {
        // Only a value that follows "--layer" and whose part after "=" is a test image's file name
        // is rewritten. For example, "Frame Layer=input-frame.png" becomes "Frame
        // Layer=<scratch>/input-frame.png".
        for (std::size_t i = 1; i < arguments.size(); ++i) {
            if (arguments[i - 1] != "--layer")
                continue;
            std::string& value = arguments[i];
            const auto equals = value.find('=');
            for (const TestImage& image : testImages())
                if (equals != std::string::npos && value.substr(equals + 1) == image.file)
                    value = value.substr(0, equals + 1) + folder.file(image.file);
        }
        return arguments;
    }

private:
    EffectHost::Testing::ScratchFolder folder;
};

struct SectionCase {
    Section section;
    const char* prefix;
};

std::vector<SectionCase> sections() {
    // Later tests rely on this order: index 0 is the mount box and index 1 is the glide pack.
    return {{mountBoxSection(BL_MOUNT_BOX_PATH), "mount-box-"}, {glidePackSection(BL_GLIDE_PACK_PATH), "glide-pack-"}};
}

TEST(SceneTable, EveryArgumentNamesAParameterWithAValidValueAndTheSizeIsTheHosts) {
    const TestImageFiles images;
    std::set<std::string> files;
    for (SectionCase& c : sections()) {
        EXPECT_FALSE(c.section.rows.empty()) << c.section.effect;
        EXPECT_TRUE(c.section.skipped.empty());
        const auto deliverable = EffectHost::Deliverable::load(c.section.deliverable);
        for (const Row& row : c.section.rows) {
            EXPECT_FALSE(row.title.empty());
            EXPECT_FALSE(row.note.empty()) << row.title;
            for (const Picture& picture : row.pictures) {
                SCOPED_TRACE(picture.file);
                // Picture file names must be unique across both sections, since they share one
                // output folder.
                EXPECT_TRUE(files.insert(picture.file).second) << "twice";
                // Each name is the section's prefix, then lowercase letters, digits and hyphens,
                // then ".png".
                EXPECT_TRUE(std::regex_match(picture.file, std::regex(std::string(c.prefix) + "[a-z0-9-]+\\.png")));
                for (const std::string& problem : readArguments(picture).problems)
                    ADD_FAILURE() << problem;

                // The output world the host makes is the size of the effect's own layer as the request leaves it.
                EffectHost::Host host(deliverable);
                ASSERT_EQ(host.send(PF_Cmd_PARAMS_SETUP), PF_Err_NONE);
                try {
                    applyRenderRequest(host, EffectHost::parseRenderOptions(images.withLayersHere(picture.arguments)));
                    // The input world's size after the request must equal the size the plan
                    // promises the gallery.
                    EXPECT_EQ(std::make_pair(host.input().width(), host.input().height()),
                              std::make_pair(picture.width, picture.height));
                } catch (const EffectHost::HostError& error) {
                    ADD_FAILURE() << "the host refuses the arguments: " << error.what();
                }
            }
        }
    }
}

// Values that the pictures of a section give a parameter (by its name as written).
std::map<std::string, std::set<std::string>> valuesUsed(const SectionCase& c) {
    // Parameter values and option values share one map, keyed by the name as written.
    std::map<std::string, std::set<std::string>> used;
    for (const Row& row : c.section.rows)
        for (const Picture& picture : row.pictures) {
            Reading reading = readArguments(picture);
            for (const auto& [name, value] : reading.values)
                used[name].insert(value);
            for (const auto& [option, value] : reading.options)
                used[option].insert(value);
        }
    return used;
}

bool anyNumber(const std::set<std::string>& values, bool (*test)(double)) {
    for (const std::string& value : values)
        if (test(std::strtod(value.c_str(), nullptr)))
            return true;
    return false;
}

TEST(SceneTable, MountBoxShowsEveryModeOrderMarginKindInsetAndHalfResolution) {
    auto used = valuesUsed(sections()[0]);
    const std::pair<const char*, std::set<std::string>> needed[] = {
        {"Frame Scale Type", {"Stretch XY", "Repeat XY"}},
        {"Content Scale Type", {"Aspect Fill", "Aspect Fit", "Stretch"}},
        {"Content Order", {"On Top", "Behind"}},
        {"Frame Layer", {kFrameImageFile}},
        {"Content Layer", {kContentImageFile}},
        {"--downsample", {"2"}},
    };
    for (const auto& [name, values] : needed)
        for (const std::string& value : values)
            EXPECT_TRUE(used[name].count(value)) << name << " never " << value;
    // Each margin side needs both a growing and a shrinking value, and each inset side needs at
    // least one positive value.
    for (const char* side : {"Top", "Bottom", "Left", "Right"}) {
        const std::string margin = std::string("Margin/") + side;
        EXPECT_TRUE(anyNumber(used[margin], [](double v) { return v > 0; })) << margin;
        EXPECT_TRUE(anyNumber(used[margin], [](double v) { return v < 0; })) << margin;
        EXPECT_TRUE(anyNumber(used[std::string("Content Inset/") + side], [](double v) { return v > 0; })) << side;
    }
}

// The rows whose pictures differ only in the values of `varying`, with the values in order.
std::vector<std::vector<std::string>> stripsAlong(const SectionCase& c, const std::string& varying) {
    std::vector<std::vector<std::string>> strips;
    for (const Row& row : c.section.rows) {
        std::vector<std::string> steps;
        std::map<std::string, std::string> rest;
        bool same = true;
        for (const Picture& picture : row.pictures) {
            Reading reading = readArguments(picture);
            auto all = reading.values;
            for (const auto& [option, value] : reading.options)
                if (option != "--out")
                    all[option] = value;
            // operator[] yields an empty step for a picture that does not set `varying`.
            steps.push_back(all[varying]);
            all.erase(varying);
            if (&picture != &row.pictures.front() && all != rest)
                same = false;
            rest = all;
        }
        if (same && row.pictures.size() >= 3)
            strips.push_back(steps);
    }
    return strips;
}

TEST(SceneTable, GlidePackShowsStripsAcrossProgressForEachFeatureAndOneAcrossTime) {
    const SectionCase glide = sections()[1];
    const std::vector<std::string> progress = {"0", "25", "50", "75", "100"};
    int progressStrips = 0;
    for (const auto& steps : stripsAlong(glide, "Progress"))
        progressStrips += steps == progress;
    EXPECT_GE(progressStrips, 8);
    bool timeStrip = false;
    for (const auto& steps : stripsAlong(glide, "--time"))
        timeStrip = timeStrip || std::set<std::string>(steps.begin(), steps.end()).size() == steps.size();
    EXPECT_TRUE(timeStrip) << "no strip across --time";

    auto used = valuesUsed(glide);
    const std::pair<const char*, std::set<std::string>> needed[] = {
        {"Layer Mode", {"Normal", "Repeat", "Mirror"}},
        {"Offset Mode", {"Static End"}},
        {"Scale Mode", {"Static End"}},
        {"Rotation Mode", {"Static End"}},
        {"Distortion Mode", {"Static End"}},
        {"Target Layer", {kSecondCardFile}},
        {"0", {kFirstCardFile}},
    };
    for (const auto& [name, values] : needed)
        for (const std::string& value : values)
            EXPECT_TRUE(used[name].count(value)) << name << " never " << value;
    for (const char* name : {"Offset X", "Scale X", "Rotation", "Distortion Scale", "Chromatic Aberration Scale",
                             "Tint Strength", "Hue", "Saturation", "Brightness", "Contrast", "Wiggle Position",
                             "Wiggle Rotation", "Wiggle Scale", "Wiggle Frequency"})
        EXPECT_TRUE(anyNumber(used[name], [](double v) { return v != 0; })) << name << " never set";
    // Distortion Scale must also be shown with a negative value, besides the nonzero check above.
    EXPECT_TRUE(anyNumber(used["Distortion Scale"], [](double v) { return v < 0; }));
}

}  // namespace
}  // namespace Brightloom::Gallery
