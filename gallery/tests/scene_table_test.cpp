// The scene table checked against the effects' parameters as a user sees them (name, group, kind, valid
// range or choices), written out here on their own: a misspelt name or a value out of range would fail the
// gallery at the host. And the table covers what the gallery is there to show.
#include "gallery/scenes.h"
#include "gallery/test_images.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <regex>
#include <set>

namespace Brightloom::Gallery {
namespace {

enum class Kind { Layer, Popup, Slider, FloatSlider, Angle, Checkbox, Colour, Point };

struct Parameter {
    const char* group;  // "" outside a group
    const char* name;
    Kind kind;
    double min = 0;
    double max = 0;
    const char* choices = "";
};

const std::vector<Parameter> kMountBoxParameters = {
    {"", "Frame Scale Type", Kind::Popup, 0, 0, "Stretch XY|Repeat XY"},
    {"", "Frame Layer", Kind::Layer},
    {"", "Content Layer", Kind::Layer},
    {"Margin", "Top", Kind::Slider, -2000, 2000},
    {"Margin", "Bottom", Kind::Slider, -2000, 2000},
    {"Margin", "Left", Kind::Slider, -2000, 2000},
    {"Margin", "Right", Kind::Slider, -2000, 2000},
    {"", "Content Scale Type", Kind::Popup, 0, 0, "Aspect Fill|Aspect Fit|Stretch"},
    {"Content Inset", "Top", Kind::Slider, 0, 2000},
    {"Content Inset", "Bottom", Kind::Slider, 0, 2000},
    {"Content Inset", "Left", Kind::Slider, 0, 2000},
    {"Content Inset", "Right", Kind::Slider, 0, 2000},
    {"", "Content Order", Kind::Popup, 0, 0, "On Top|Behind"},
};

const char* const kModes = "Ping Pong|Static End";
const std::vector<Parameter> kGlidePackParameters = {
    {"", "Target Layer", Kind::Layer},
    {"", "Layer Mode", Kind::Popup, 0, 0, "Normal|Repeat|Mirror"},
    {"", "Progress", Kind::FloatSlider, 0, 100},
    {"Transform", "Center", Kind::Point},
    {"Transform", "Offset X", Kind::FloatSlider, -400, 400},
    {"Transform", "Offset Y", Kind::FloatSlider, -400, 400},
    {"Transform", "Offset Mode", Kind::Popup, 0, 0, kModes},
    {"Transform", "Scale X", Kind::FloatSlider, -400, 400},
    {"Transform", "Scale Y", Kind::FloatSlider, -400, 400},
    {"Transform", "Scale Mode", Kind::Popup, 0, 0, kModes},
    {"Transform", "Rotation", Kind::Angle},
    {"Transform", "Rotation Mode", Kind::Popup, 0, 0, kModes},
    {"Wiggle", "Wiggle Position", Kind::FloatSlider, 0, 1000},
    {"Wiggle", "Wiggle Rotation", Kind::Angle},
    {"Wiggle", "Wiggle Scale", Kind::FloatSlider, 0, 100},
    {"Wiggle", "Wiggle Frequency", Kind::FloatSlider, 0, 100},
    {"Wiggle", "Uniform Wiggle", Kind::Checkbox},
    {"Lens Distortion", "Distortion Scale", Kind::FloatSlider, -100, 100},
    {"Lens Distortion", "Chromatic Aberration Scale", Kind::FloatSlider, -100, 100},
    {"Lens Distortion", "Distortion Mode", Kind::Popup, 0, 0, kModes},
    {"Color", "Tint Color", Kind::Colour},
    {"Color", "Tint Strength", Kind::FloatSlider, 0, 100},
    {"Color", "Hue", Kind::FloatSlider, 0, 100},
    {"Color", "Saturation", Kind::FloatSlider, -100, 100},
    {"Color", "Brightness", Kind::FloatSlider, 0, 100},
    {"Color", "Contrast", Kind::FloatSlider, -100, 100},
};

// "Group/Name" or a bare name that only one parameter has; nullptr otherwise.
const Parameter* find(const std::vector<Parameter>& parameters, const std::string& reference) {
    const auto slash = reference.find('/');
    const Parameter* found = nullptr;
    int matches = 0;
    for (const Parameter& parameter : parameters) {
        const bool match = slash == std::string::npos
                               ? reference == parameter.name
                               : reference == std::string(parameter.group) + "/" + parameter.name;
        if (match) {
            found = &parameter;
            ++matches;
        }
    }
    return matches == 1 ? found : nullptr;
}

bool decimal(const std::string& text, double& value) {
    static const std::regex number("-?[0-9]+(\\.[0-9]+)?");
    if (!std::regex_match(text, number))
        return false;
    value = std::strtod(text.c_str(), nullptr);
    return true;
}

bool isTestImage(const std::string& file) {
    for (const TestImage& image : testImages())
        if (image.file == file)
            return true;
    return false;
}

// Empty when `value` is a valid value of the parameter, else why not.
std::string problemWith(const Parameter& parameter, const std::string& value) {
    double number = 0;
    switch (parameter.kind) {
    case Kind::Layer:
        return isTestImage(value) ? "" : "not one of the test images";
    case Kind::Popup: {
        const std::string choices = std::string("|") + parameter.choices + "|";
        return choices.find("|" + value + "|") != std::string::npos ? "" : "not one of " + std::string(parameter.choices);
    }
    case Kind::Slider:
        if (!decimal(value, number) || number != std::floor(number))
            return "not an integer";
        return number >= parameter.min && number <= parameter.max ? "" : "out of range";
    case Kind::FloatSlider:
        if (!decimal(value, number))
            return "not a number";
        return number >= parameter.min && number <= parameter.max ? "" : "out of range";
    case Kind::Angle:
        return decimal(value, number) ? "" : "not a number of degrees";
    case Kind::Checkbox:
        return value == "on" || value == "off" ? "" : "not on or off";
    case Kind::Colour:
        return std::regex_match(value, std::regex("#([0-9A-Fa-f]{6}|[0-9A-Fa-f]{8})")) ? "" : "not a hex colour";
    case Kind::Point:
        return std::regex_match(value, std::regex("-?[0-9.]+,-?[0-9.]+")) ? "" : "not X,Y";
    }
    return "unknown kind";
}

// One picture's arguments read as the host reads them.
struct Reading {
    std::map<std::string, std::string> options;  // --out, --size, --time, --downsample
    std::map<std::string, std::string> values;   // parameter (as named) -> value; "0" for the own layer
    std::vector<std::string> problems;
};

Reading readArguments(const Picture& picture, const std::vector<Parameter>& parameters) {
    Reading reading;
    const auto& arguments = picture.arguments;
    if (arguments.size() % 2 != 0)
        reading.problems.push_back("an option without a value");
    for (std::size_t i = 0; i + 1 < arguments.size(); i += 2) {
        const std::string& option = arguments[i];
        const std::string& value = arguments[i + 1];
        if (option == "--param" || option == "--layer") {
            const auto equals = value.find('=');
            const std::string name = value.substr(0, equals);
            const std::string setting = equals == std::string::npos ? "" : value.substr(equals + 1);
            if (reading.values.count(name))
                reading.problems.push_back(name + " given twice");
            reading.values[name] = setting;
            if (option == "--layer" && name == "0") {
                if (!isTestImage(setting))
                    reading.problems.push_back("own layer " + setting + " is not a test image");
                continue;
            }
            const Parameter* parameter = find(parameters, name);
            if (!parameter) {
                reading.problems.push_back("no parameter is named '" + name + "'");
                continue;
            }
            if ((parameter->kind == Kind::Layer) != (option == "--layer"))
                reading.problems.push_back(name + " given with " + option);
            const std::string problem = problemWith(*parameter, setting);
            if (!problem.empty())
                reading.problems.push_back(name + "=" + setting + ": " + problem);
        } else if (option == "--out" || option == "--size" || option == "--time" || option == "--downsample") {
            if (reading.options.count(option))
                reading.problems.push_back(option + " given twice");
            reading.options[option] = value;
        } else {
            reading.problems.push_back("unknown option " + option);
        }
    }
    double number = 0;
    if (reading.options["--out"] != picture.file || arguments.empty() || arguments[0] != "--out")
        reading.problems.push_back("--out is not first or not the picture's file");
    if (reading.options.count("--time") && !(decimal(reading.options["--time"], number) && number >= 0))
        reading.problems.push_back("--time is not seconds >= 0");
    if (reading.options.count("--downsample") &&
        !std::regex_match(reading.options["--downsample"], std::regex("[1-9][0-9]*")))
        reading.problems.push_back("--downsample is not an integer >= 1");
    if (reading.options.count("--size") && reading.values.count("0"))
        reading.problems.push_back("--size beside --layer 0");
    return reading;
}

// The size effect_host writes for these arguments: the own layer's or --size, reduced by --downsample.
std::pair<int, int> outputSize(Reading& reading) {
    int width = 256;
    int height = 256;
    if (reading.options.count("--size"))
        std::sscanf(reading.options["--size"].c_str(), "%dx%d", &width, &height);
    for (const TestImage& image : testImages())
        if (reading.values.count("0") && reading.values["0"] == image.file) {
            const EffectHost::World world = image.make();
            width = world.width();
            height = world.height();
        }
    const int downsample = reading.options.count("--downsample") ? std::atoi(reading.options["--downsample"].c_str()) : 1;
    return {(width + downsample - 1) / downsample, (height + downsample - 1) / downsample};
}

struct SectionCase {
    Section section;
    const std::vector<Parameter>* parameters;
    const char* prefix;
};

std::vector<SectionCase> sections() {
    return {{mountBoxSection("/b/BLMountBox.so"), &kMountBoxParameters, "mount-box-"},
            {glidePackSection("/b/BLGlidePack.so"), &kGlidePackParameters, "glide-pack-"}};
}

TEST(SceneTable, EveryArgumentNamesAParameterWithAValidValueAndTheSizeIsTheHosts) {
    std::set<std::string> files;
    for (SectionCase& c : sections()) {
        EXPECT_FALSE(c.section.rows.empty()) << c.section.effect;
        EXPECT_TRUE(c.section.skipped.empty());
        for (const Row& row : c.section.rows) {
            EXPECT_FALSE(row.title.empty());
            EXPECT_FALSE(row.note.empty()) << row.title;
            for (const Picture& picture : row.pictures) {
                EXPECT_TRUE(files.insert(picture.file).second) << picture.file << " twice";
                EXPECT_TRUE(std::regex_match(picture.file, std::regex(std::string(c.prefix) + "[a-z0-9-]+\\.png")))
                    << picture.file;
                Reading reading = readArguments(picture, *c.parameters);
                for (const std::string& problem : reading.problems)
                    ADD_FAILURE() << picture.file << ": " << problem;
                EXPECT_EQ(outputSize(reading), std::make_pair(picture.width, picture.height)) << picture.file;
            }
        }
    }
}

// Values that the pictures of a section give a parameter (by its name as written).
std::map<std::string, std::set<std::string>> valuesUsed(const SectionCase& c) {
    std::map<std::string, std::set<std::string>> used;
    for (const Row& row : c.section.rows)
        for (const Picture& picture : row.pictures) {
            Reading reading = readArguments(picture, *c.parameters);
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
            Reading reading = readArguments(picture, *c.parameters);
            auto all = reading.values;
            for (const auto& [option, value] : reading.options)
                if (option != "--out")
                    all[option] = value;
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
    EXPECT_TRUE(anyNumber(used["Distortion Scale"], [](double v) { return v < 0; }));
}

}  // namespace
}  // namespace Brightloom::Gallery
