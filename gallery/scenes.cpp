/*
 * Builds the gallery's two sections as argument lists for effect_host render. Each Picture carries
 * its output file name, its input layers taken from the gallery's test images, the effect's
 * settings as --param NAME=VALUE words, and the width and height the result should have. Small
 * helpers join argument vectors with +. mountBox and glidePack wrap a scene's settings into a
 * Picture, and strip turns a list of steps into a Row whose pictures share the row's settings.
 * File names come from the section, row and step names, and the program test expects each one to
 * be rendered only once.
 */
#include "gallery/scenes.h"

#include "gallery/test_images.h"

namespace Brightloom::Gallery {
namespace {

using Arguments = std::vector<std::string>;

// The left vector is taken by value and extended, so the caller's vectors are never changed. In a
// chain such as a + b + c, each intermediate result is passed straight on as the next left
// operand.
Arguments operator+(Arguments first, const Arguments& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// For example, param("Progress", 25) gives the two words "--param" and "Progress=25". A name with
// spaces, such as "Frame Scale Type", stays inside one word.
Arguments param(const std::string& name, const std::string& value) { return {"--param", name + "=" + value}; }
Arguments param(const std::string& name, int value) { return param(name, std::to_string(value)); }
Arguments layer(const std::string& name, const std::string& file) { return {"--layer", name + "=" + file}; }

// This is ceiling division, so a side the factor does not divide keeps its partial last pixel.
// reduced(321, 2) is 161 where plain division gives 160, and the 320 x 240 canvas at 2 gives 160 x
// 120.
int reduced(int side, int downsample) { return (side + downsample - 1) / downsample; }

// --- BL Mount Box ---

Arguments sides(const std::string& group, int top, int bottom, int left, int right) {
    // The group becomes a prefix of each parameter name. margins(24) sets Margin/Top,
    // Margin/Bottom, Margin/Left and Margin/Right all to 24.
    return param(group + "/Top", top) + param(group + "/Bottom", bottom) + param(group + "/Left", left) +
           param(group + "/Right", right);
}
Arguments margins(int all) { return sides("Margin", all, all, all, all); }
// The values go in the order top, bottom, left, right, the same order sides takes, not clockwise.
Arguments insets(int top, int bottom, int left, int right) { return sides("Content Inset", top, bottom, left, right); }
Arguments insets(int all) { return insets(all, all, all, all); }

// The content card in the frame, with the three popups named.
Arguments mounted(const std::string& frameMode, const std::string& contentMode, const std::string& order) {
    // The frame layer is not added here, because mountBox adds it to every Mount Box picture.
    return layer("Content Layer", kContentImageFile) + param("Frame Scale Type", frameMode) +
           param("Content Scale Type", contentMode) + param("Content Order", order);
}

// Every Mount Box picture renders into the fixed 320 x 240 canvas with the frame image as its
// frame layer. The scene's own settings are appended after these words.
Picture mountBox(const std::string& name, const std::string& label, const Arguments& settings, int downsample = 1) {
    Picture picture;
    picture.file = "mount-box-" + name + ".png";
    picture.label = label;
    picture.arguments = Arguments{"--out", picture.file, "--size",
                                  std::to_string(kMountBoxCanvasWidth) + "x" + std::to_string(kMountBoxCanvasHeight)} +
                        layer("Frame Layer", kFrameImageFile) + settings;
    // --downsample is added only for a factor above 1, so full-resolution pictures carry no such
    // option. A factor of 0 or less would also skip the option, but it would then reach reduced as
    // a divisor.
    if (downsample > 1)
        picture.arguments = picture.arguments + Arguments{"--downsample", std::to_string(downsample)};
    picture.width = reduced(kMountBoxCanvasWidth, downsample);
    picture.height = reduced(kMountBoxCanvasHeight, downsample);
    return picture;
}

// --- BL Glide Pack ---

Picture glidePack(const std::string& file, const std::string& label, const Arguments& settings) {
    // The first card goes to layer "0" and the second card to the Target Layer. No --size is
    // passed, so the expected size is the cards' own 320 x 180.
    Picture picture;
    picture.file = file;
    picture.label = label;
    picture.arguments =
        Arguments{"--out", file} + layer("0", kFirstCardFile) + layer("Target Layer", kSecondCardFile) + settings;
    picture.width = kCardWidth;
    picture.height = kCardHeight;
    return picture;
}

// One picture of a strip; it differs from its neighbours only in what it appends to the row's
// shared settings.
struct Step {
    std::string suffix;  // of the file name
    std::string label;
    Arguments arguments;  // after the row's settings
};

Row strip(const std::string& name, const std::string& title, const std::string& note, const Arguments& settings,
          const std::vector<Step>& steps) {
    Row row{title, note, {}};
    // Pictures keep the order of the steps and are named glide-pack-NAME-SUFFIX.png. The name
    // "colour" with the step "50" gives glide-pack-colour-50.png.
    for (const Step& step : steps)
        row.pictures.push_back(
            glidePack("glide-pack-" + name + "-" + step.suffix + ".png", step.label, settings + step.arguments));
    return row;
}

// Five frames from the first card to the target, "Progress" 0 to 100 %.
Row progressStrip(const std::string& name, const std::string& title, const std::string& note,
                  const Arguments& settings) {
    std::vector<Step> steps;
    // The suffix is the bare percentage, so the files run from glide-pack-NAME-0.png to
    // glide-pack-NAME-100.png.
    for (int progress : {0, 25, 50, 75, 100})
        steps.push_back(
            {std::to_string(progress), "Progress " + std::to_string(progress) + " %", param("Progress", progress)});
    return strip(name, title, note, settings, steps);
}

// Five frames a quarter of a second apart, at the progress that the settings give.
Row timeStrip(const std::string& name, const std::string& title, const std::string& note, const Arguments& settings) {
    std::vector<Step> steps;
    // Each pair holds the time twice. The milliseconds give the file suffix (t0 to t1000, with no
    // decimal point in a file name), and the seconds go to --time and to the label.
    for (const auto& [milliseconds, seconds] :
         {std::pair{"0", "0"}, {"250", "0.25"}, {"500", "0.5"}, {"750", "0.75"}, {"1000", "1"}})
        steps.push_back(
            {std::string("t") + milliseconds, std::string("Time ") + seconds + " s", Arguments{"--time", seconds}});
    return strip(name, title, note, settings, steps);
}

Row edgeStrip(const std::string& mode) {
    std::string name = mode;
    // Only the first character is lowered, by its ASCII offset, so mode must be non-empty and
    // start with an upper-case letter; "Repeat" gives layer-mode-repeat.
    name[0] = char(name[0] - 'A' + 'a');
    // The note's last sentence is chosen by mode, and any mode other than Normal and Repeat gets
    // the Mirror sentence. All three rows share the same scale of -50 and rotation of 15, so only
    // the edge handling differs.
    return progressStrip(
        "layer-mode-" + name, "Layer Mode " + mode,
        "The layers shrink to half their size and turn a little toward 50 %. " +
            std::string(mode == "Normal"   ? "Normal leaves what they no longer cover transparent."
                        : mode == "Repeat" ? "Repeat fills it with copies of each layer."
                                           : "Mirror fills it with copies, every other one flipped."),
        param("Layer Mode", mode) + param("Scale X", -50) + param("Scale Y", -50) + param("Rotation", 15));
}

}  // namespace

Section mountBoxSection(const std::string& deliverable) {
    // The id "mount-box" matches the prefix of every file name that mountBox makes, and rows are
    // kept in the order they are pushed.
    Section section{"BL Mount Box", "mount-box", deliverable, {}, {}};
    // These two pictures have no content layer. Margins of 24 equal kFrameBorder, so each band and
    // corner of the frame image maps to a band of the same width on the canvas.
    section.rows.push_back(
        {"Frame Scale Type",
         "The frame layer alone, margins 24 (its border). Stretch XY stretches the bands and the middle over the "
         "canvas; Repeat XY repeats them at the image's own size, the last tile of each run cut short. The corners "
         "keep their size either way.",
         {mountBox("stretch-xy", "Stretch XY", param("Frame Scale Type", "Stretch XY") + margins(24)),
          mountBox("repeat-xy", "Repeat XY", param("Frame Scale Type", "Repeat XY") + margins(24))}});
    // The 272 x 192 opening is the 320 x 240 canvas less a 24-pixel margin on each side: 320 - 48
    // and 240 - 48.
    section.rows.push_back(
        {"Content Scale Type",
         "The 16:9 content card in the frame's 272 x 192 opening. Aspect Fill covers the opening and crops the "
         "card's sides; Aspect Fit shows the whole card and the frame closes around it; Stretch fills the opening "
         "and makes the circle an ellipse.",
         {mountBox("aspect-fill", "Aspect Fill", mounted("Repeat XY", "Aspect Fill", "On Top") + margins(24)),
          mountBox("aspect-fit", "Aspect Fit", mounted("Repeat XY", "Aspect Fit", "On Top") + margins(24)),
          mountBox("stretch", "Stretch", mounted("Repeat XY", "Stretch", "On Top") + margins(24))}});
    // Both pictures use Stretch content, margins of 24 and insets of 16, so the only difference
    // between them is the content order.
    section.rows.push_back(
        {"Content Order",
         "On Top draws the content over the frame; Behind draws the frame over the content, so the frame's "
         "half-transparent middle and its rings lie over the card. An inset of 16 lets the middle show around it.",
         {mountBox("on-top", "On Top", mounted("Repeat XY", "Stretch", "On Top") + margins(24) + insets(16)),
          mountBox("behind", "Behind", mounted("Repeat XY", "Stretch", "Behind") + margins(24) + insets(16))}});
    // All four pictures use Aspect Fill over a Repeat XY frame and vary only the margin. The two
    // negative-margin pictures differ only in content order.
    section.rows.push_back(
        {"Margins",
         "Each margin is the width of its band both in the frame image and on the canvas. 24 matches the image's "
         "border; 40 takes part of the middle into the bands and corners; negative margins put the bands outside "
         "the canvas and let the content reach past its edges, so the frame shows only when drawn over it.",
         {mountBox("margin-24", "Margins 24", mounted("Repeat XY", "Aspect Fill", "On Top") + margins(24)),
          mountBox("margin-40", "Margins 40", mounted("Repeat XY", "Aspect Fill", "On Top") + margins(40)),
          mountBox("margin-negative-on-top", "Margins -16, On Top",
                   mounted("Repeat XY", "Aspect Fill", "On Top") + margins(-16)),
          mountBox("margin-negative-behind", "Margins -16, Behind",
                   mounted("Repeat XY", "Aspect Fill", "Behind") + margins(-16))}});
    // This row uses the Stretch XY frame. The uneven insets 8, 40, 64, 8 mean top 8, bottom 40,
    // left 64 and right 8.
    section.rows.push_back(
        {"Content Inset",
         "Insets shrink the content's area inside the margins; the frame's middle shows in the space they leave. "
         "With Aspect Fit the frame closes around the card and its insets.",
         {mountBox("inset-uneven", "Insets 8, 40, 64, 8 (Stretch)",
                   mounted("Stretch XY", "Stretch", "On Top") + margins(24) + insets(8, 40, 64, 8)),
          mountBox("inset-fit", "Insets 16 (Aspect Fit)",
                   mounted("Stretch XY", "Aspect Fit", "On Top") + margins(24) + insets(16))}});
    // Both pictures share one argument list, so they differ only in --downsample. The second is
    // expected at 160 x 120 where the first is 320 x 240.
    const Arguments halved = mounted("Repeat XY", "Aspect Fill", "On Top") + margins(24) + insets(16);
    section.rows.push_back(
        {"Half resolution",
         "The same settings at full resolution and with --downsample 2: the host hands the effect layers of half "
         "the size and the effect halves the margins and insets, so the second picture is the first at half size.",
         {mountBox("full-resolution", "Full resolution", halved),
          mountBox("half-resolution", "--downsample 2", halved, 2)}});
    return section;
}

Section glidePackSection(const std::string& deliverable) {
    // Every row here is a strip of five pictures, so the section holds ten rows of five, fifty
    // pictures in all.
    Section section{"BL Glide Pack", "glide-pack", deliverable, {}, {}};
    section.rows.push_back(progressStrip(
        "ping-pong", "Ping Pong",
        "With every mode on Ping Pong, offset, scale and rotation go out and come back: both cards are moved, "
        "shrunk and turned the most at 50 % and rest at 0 and 100 %, while the first card fades into the target. "
        "Layer Mode Normal leaves the parts they no longer cover transparent.",
        param("Layer Mode", "Normal") + param("Offset X", 30) + param("Scale X", -30) + param("Scale Y", -30) +
            param("Rotation", 25)));
    section.rows.push_back(progressStrip(
        "static-end-push", "Static End: push",
        "With Offset Mode Static End the first card slides out by Offset X (100 % of the width) while the target "
        "comes in from the other side and ends where it belongs.",
        param("Layer Mode", "Normal") + param("Offset Mode", "Static End") + param("Offset X", 100)));
    section.rows.push_back(progressStrip(
        "static-end-zoom", "Static End: zoom and turn",
        "With all three modes on Static End the first card grows to twice its size and turns by 90 degrees as it "
        "leaves; the target starts at half size, turned back by 90 degrees, and ends untransformed.",
        param("Layer Mode", "Normal") + param("Offset Mode", "Static End") + param("Scale Mode", "Static End") +
            param("Rotation Mode", "Static End") + param("Scale X", 100) + param("Scale Y", 100) +
            param("Rotation", 90)));
    // Three rows with the same transform that differ only in Layer Mode.
    section.rows.push_back(edgeStrip("Normal"));
    section.rows.push_back(edgeStrip("Repeat"));
    section.rows.push_back(edgeStrip("Mirror"));
    section.rows.push_back(progressStrip(
        "lens-distortion", "Lens distortion with chromatic aberration",
        "Distortion bends the grid, the most at 50 % with Distortion Mode Ping Pong; chromatic aberration samples "
        "red and blue with different strengths, so edges get coloured fringes.",
        param("Distortion Scale", 80) + param("Chromatic Aberration Scale", 40)));
    section.rows.push_back(
        progressStrip("lens-distortion-static-end", "Negative distortion, Static End",
                      "With Distortion Mode Static End the first card bends more and more as it leaves and the target "
                      "straightens as it arrives; a negative scale bends the other way.",
                      param("Distortion Scale", -60) + param("Chromatic Aberration Scale", -30) +
                          param("Distortion Mode", "Static End")));
    section.rows.push_back(progressStrip(
        "colour", "Colour treatment",
        "Tint, hue, saturation, brightness and contrast are neutral at 0 and 100 % and at full strength at 50 %.",
        param("Tint Color", "#00B4FF") + param("Tint Strength", 60) + param("Hue", 25) + param("Saturation", -40) +
            param("Brightness", 10) + param("Contrast", 30)));
    // This is the only strip that varies --time rather than Progress. Progress stays at 50, and
    // the five times 0 to 1 s are a quarter of a second apart, which matches Wiggle Frequency 4.
    section.rows.push_back(timeStrip(
        "wiggle", "Wiggle over time",
        "At Progress 50 % the wiggle has its full strength. With Wiggle Frequency 4 every quarter of a second is a "
        "new key of the noise, so each frame shows the cards at another place, angle and size; the noise comes "
        "from the digits of pi and is the same on every run.",
        param("Layer Mode", "Normal") + param("Wiggle Position", 40) + param("Wiggle Rotation", 10) +
            param("Wiggle Scale", 15) + param("Wiggle Frequency", 4) + param("Progress", 50)));
    return section;
}

}  // namespace Brightloom::Gallery
