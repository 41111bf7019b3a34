// The effect_host program on the fixture effect: what `info` prints, what `render` writes, and how each
// bad command line ends.
#include "effect_host/png_io.h"
#include "effect_host/testing/cut_copy.h"
#include "effect_host/testing/damaged_module.h"
#include "effect_host/testing/program_run.h"
#include "effect_host/testing/scratch_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

namespace Brightloom::EffectHost {
namespace {

using Testing::ProgramRun;

// Both helpers run the built program on the arguments through a shell-style string, so every path
// is passed through Testing::quoted. Tests that run with runProgram read only run.output, where a
// module's refusal sentence also shows up; runProgramApart is used wherever a test checks
// run.errors on its own, as the one-sentence rules below do.
ProgramRun runProgram(const std::string& arguments) { return Testing::runProgram(EFFECT_HOST_PROGRAM, arguments); }
ProgramRun runProgramApart(const std::string& arguments) {
    return Testing::runProgramApart(EFFECT_HOST_PROGRAM, arguments);
}

// info loads the fixture effect, prints its property list, then the result of each command it
// sends, ending with GLOBAL_SETDOWN.
TEST(EffectHostProgram, InfoPrintsThePropertyListAboutAndParameters) {
    const ProgramRun run = runProgram("info " + Testing::quoted(FAKE_EFFECT_PATH));
    EXPECT_EQ(run.status, 0) << run.output;
    const char* expected[] = {
        "Property list (version 0, 12 properties):\n",
        "   1  kind  eFKT\n",
        "   2  name  \"Fake Effect\"\n",
        "   4  8664  \"EntryPointFunc\"\n",
        "   6  eSVR  13.15\n",
        "   7  eVER  1146881 (0x118001)\n",
        "  12  eMNA  \"BL_Fake_Effect\"\n",
        "GLOBAL_SETUP: result 0\n  my_version 0x118001, out_flags 0x0, out_flags2 0x0\n",
        "ABOUT: result 0\n  Fake Effect v2.3\n  Fake Effect\n",
        "PARAMS_SETUP: result 0\n  num_params 19\n",
        "    0  LAYER         \"\"  (the effect's own layer)\n",
        "    1  POPUP         \"Mode\"  value 1, default 1, 3 choices \"Copy|Invert|Other Layer\"  flags 0x40\n",
        "    8  LAYER         \"Other Layer\"  default none\n",
        "    9  LAYER         \"Self Layer\"  default this layer\n",
        "GLOBAL_SETDOWN: result 0\n",
    };
    // Each expected piece only has to appear somewhere in the output, so their order and any lines
    // in between are not checked; parameters 2 to 7 are left out here and covered by the parameter
    // listing test further down.
    for (const char* line : expected)
        EXPECT_NE(run.output.find(line), std::string::npos) << "missing: " << line << "\nin:\n" << run.output;
    EXPECT_EQ(run.output.find("manners"), std::string::npos) << run.output;
}

// The fake effect's Mode 2, Invert, turns each colour sample c into 255 - c and keeps alpha. For x
// = 5, y = 3, the input {255, 200, 180, 9} must come back as {255, 55, 75, 246}.
TEST(EffectHostProgram, RenderWritesTheOutputWorldAsPng) {
    const Testing::ScratchFolder scratch;
    World input(6, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            input.setPixel(x, y, PF_Pixel{255, A_u_char(40 * x), A_u_char(60 * y), 9});
    const std::string in = scratch.file("in.png");
    const std::string out = scratch.file("out.png");
    writePng(in, input);
    const ProgramRun run = runProgram("render " + Testing::quoted(FAKE_EFFECT_PATH) + " --out " + Testing::quoted(out) +
                                      " --layer 0=" + Testing::quoted(in) + " --param 1=Invert");
    ASSERT_EQ(run.status, 0) << run.output;
    const World result = readPng(out);
    ASSERT_EQ(result.width(), 6);
    ASSERT_EQ(result.height(), 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(result.pixel(x, y), (PF_Pixel{255, A_u_char(255 - 40 * x), A_u_char(255 - 60 * y), 246}))
                << x << ", " << y;
}

// With no layer 0, --size 7x5 sets the canvas, and Mode 3 copies layer 8 over it. The output must
// then match the 7 x 5 layer pixel for pixel.
TEST(EffectHostProgram, RenderTakesTheCanvasSizeAndOtherLayers) {
    const Testing::ScratchFolder scratch;
    World other(7, 5);
    other.fill(PF_Pixel{255, 1, 2, 3});
    const std::string layer = scratch.file("layer.png");
    const std::string out = scratch.file("sized.png");
    writePng(layer, other);
    const ProgramRun run = runProgram("render " + Testing::quoted(FAKE_EFFECT_PATH) + " --out " + Testing::quoted(out) +
                                      " --size 7x5 --param 1=3 --layer 8=" + Testing::quoted(layer));
    ASSERT_EQ(run.status, 0) << run.output;
    const World result = readPng(out);
    EXPECT_EQ(result.countDifferences(other), 0u);
}

// Bad input of every kind ends with one sentence on standard error and status 2, never a crash; a render
// that the effect fails ends with one sentence and status 1.
TEST(EffectHostProgram, BadCommandLinesEndWithOneSentence) {
    // Every case names the same never.png as --out, so the check after the loop shows that no
    // failing run created it.
    const Testing::ScratchFolder scratch;
    const std::string fake = Testing::quoted(FAKE_EFFECT_PATH);
    const std::string out = " --out " + Testing::quoted(scratch.file("never.png"));
    const std::string notPng = scratch.file("not_a.png");
    // A file ending in .png that holds plain text, so the program must look at its bytes rather
    // than its name.
    std::ofstream(notPng) << "plain text";
    struct Case {
        std::string arguments;
        int status;
        std::string sentence;
    };
    // Each case pairs arguments with the expected status and a piece of the sentence. Status 2 is
    // for input the program refuses, and status 1 only for the 4097 x 1 render, which the effect
    // itself fails with result 4. The 4294967360 and 4294967296 cases are above 2^32, and their
    // sentences must quote the digits as typed.
    const Case cases[] = {
        {"", 2, "no command given (effect_host --help lists the commands)"},
        {"info", 2, "info needs a deliverable: effect_host info <deliverable>"},
        {"dance " + fake, 2, "unknown command 'dance' (the commands are info, render and help)"},
        {"info " + fake + " extra", 2, "'extra' is not expected: info takes only the deliverable"},
        {"info /nonexistent/BLNothing.so", 2, "cannot load /nonexistent/BLNothing.so"},
        {"info ''", 2, "cannot load a deliverable from an empty path: give the path of its file"},
        {"render ''" + out, 2, "cannot load a deliverable from an empty path"},
        {"render " + fake, 2, "render needs --out FILE.png, where the picture goes"},
        {"render " + fake + out + " stray", 2, "'stray' is not an option: options start with --"},
        {"render " + fake + out + " --wobble 1", 2, "unknown option --wobble (effect_host --help lists the options)"},
        {"render " + fake + out + " --size", 2, "--size needs a value"},
        {"render " + fake + out + " --size 0x3", 2,
         "--size 0x3: a canvas needs a width and a height of at least 1 pixel"},
        {"render " + fake + out + " --size 4294967360x48", 2, "a side of 4294967360 pixels is more than 16384"},
        {"render " + fake + out + " --size 16385x1", 2,
         "a side of 16385 pixels is more than 16384, the largest canvas the effects accept"},
        {"render " + fake + out + " --time=-0.5", 2, "--time -0.5: the time rendered cannot be before 0 seconds"},
        {"render " + fake + out + " --downsample 0", 2, "--downsample 0: N goes from 1 to 16384"},
        {"render " + fake + out + " --param 1=0", 2,
         "--param 1=0: Mode is one of \"Copy\" (1), \"Invert\" (2) or \"Other Layer\" (3), not '0'"},
        {"render " + fake + out + " --param Mode=Tile", 2, "not 'Tile'"},
        {"render " + fake + out + " --param Amount=101", 2,
         "--param Amount=101: Amount takes a whole number from -100 to 100, not '101'"},
        {"render " + fake + out + " --param 2=4294967296", 2,
         "Amount takes a whole number from -100 to 100, not '4294967296'"},
        {"render " + fake + out + " --param 2=abc", 2, "not 'abc'"},
        {"render " + fake + out + " --param Top=1", 2,
         "'Top' names more than one parameter: Box/Top (14) and Box/Inner/Top (16)"},
        {"render " + fake + out + " --param 40=1", 2, "the effect has no parameter 40 (its parameters are 0 to 18)"},
        {"render " + fake + out + " --param Nothing=1", 2, "the effect has no parameter named 'Nothing'"},
        {"render " + fake + out + " --param Tint=red", 2,
         "Tint takes a colour in hex, #RRGGBB or #AARRGGBB, not 'red'"},
        {"render " + fake + out + " --param Center=1", 2, "Center takes a point X,Y in pixels"},
        {"render " + fake + out + " --param Enabled=yes", 2, "Enabled takes on or off (or 1 or 0), not 'yes'"},
        {"render " + fake + out + " --layer 8=" + Testing::quoted(scratch.file("missing.png")), 2,
         "cannot read " + scratch.file("missing.png") + ": No such file or directory"},
        {"render " + fake + out + " --layer 8=" + Testing::quoted(notPng), 2,
         "cannot read " + notPng + ": it is not a PNG file"},
        {"render " + fake + out + " --size 4097x1", 1,
         "the effect ran out of memory (result 4) rendering a 4097 x 1 canvas: the size is beyond what it can render"},
    };
    for (const Case& c : cases) {
        // runProgramApart keeps standard error apart, so the checks below see only the program's
        // own complaint.
        const ProgramRun run = runProgramApart(c.arguments);
        EXPECT_EQ(run.status, c.status) << c.arguments << "\n" << run.output << run.errors;
        // rfind with position 0 matches only at the start, so this checks that standard error
        // begins with the program's prefix.
        EXPECT_EQ(run.errors.rfind("effect_host: ", 0), 0u) << c.arguments << ": " << run.errors;
        EXPECT_NE(run.errors.find(c.sentence), std::string::npos) << c.arguments << ": " << run.errors;
        // Exactly one newline in all of standard error means one sentence on one line, with
        // nothing printed before or after it.
        EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << c.arguments << ": " << run.errors;
    }
    // The failing render at 4097 x 1 also named this output, so an effect failure must not leave a
    // file behind either.
    EXPECT_FALSE(std::filesystem::exists(scratch.file("never.png")));
}

// Text from the command line reaches a message escaped: a control character or a byte that is not UTF-8
// neither breaks the sentence into lines nor sends anything but text to the terminal.
TEST(EffectHostProgram, ShowsCommandLineTextOnOneLine) {
    const Testing::ScratchFolder scratch;
    const std::string fake = Testing::quoted(FAKE_EFFECT_PATH);
    const std::string out = " --out " + Testing::quoted(scratch.file("never.png"));
    // raw holds a newline, an escape sequence that colours a terminal, a tab, and the byte 0xff,
    // which is never valid in UTF-8. shown is what each must become in a message: backslash
    // escapes on one line.
    const std::string raw = "Top\n\x1b[31m\t\xff";        // as given
    const std::string shown = "Top\\n\\x1b[31m\\t\\xff";  // as shown
    const std::string hostile = Testing::quoted(raw);
    // A file whose name contains raw, so escaping is checked on real paths as well as on option
    // text.
    const std::string notPng = scratch.file(raw + ".png");
    std::ofstream(notPng) << "plain text";
    // Every case here is refused with status 2, and each puts raw into a different place: the
    // command, an extra word, an option name, an option value, a parameter name or value, a layer
    // path, and the folder of --out.
    const std::pair<std::string, std::string> cases[] = {
        {hostile, "unknown command '" + shown + "'"},
        {"info " + fake + " " + hostile, "'" + shown + "' is not expected"},
        {"info " + Testing::quoted(scratch.file(raw + ".so")), "cannot load " + scratch.file(shown + ".so") + ": "},
        {"render " + fake + out + " " + hostile, "'" + shown + "' is not an option"},
        {"render " + fake + out + " " + Testing::quoted("--" + raw + "=1"), "unknown option --" + shown + " ("},
        {"render " + fake + out + " --size " + hostile,
         "--size wants WxH, two whole numbers such as 640x360, not '" + shown + "'"},
        {"render " + fake + out + " --size " + Testing::quoted("2x" + raw), "not '2x" + shown + "'"},
        {"render " + fake + out + " --time " + hostile, "not '" + shown + "'"},
        {"render " + fake + out + " --downsample " + hostile, "not '" + shown + "'"},
        {"render " + fake + out + " --param " + hostile,
         "--param wants P=VALUE, P a parameter's index or name, not '" + shown + "'"},
        {"render " + fake + out + " --param " + Testing::quoted(raw + "=5"),
         "--param " + shown + "=5: the effect has no parameter named '" + shown + "'"},
        {"render " + fake + out + " --param " + Testing::quoted("Amount=" + raw),
         "--param Amount=" + shown + ": Amount takes a whole number from -100 to 100, not '" + shown + "'"},
        {"render " + fake + out + " --layer " + Testing::quoted("8=" + scratch.file(raw)),
         "cannot read " + scratch.file(shown) + ": No such file or directory"},
        {"render " + fake + out + " --layer " + Testing::quoted("8=" + notPng),
         "cannot read " + scratch.file(shown + ".png") + ": it is not a PNG file"},
        {"render " + fake + " --out " + Testing::quoted(scratch.file(raw + "/a.png")),
         "cannot write " + scratch.file(shown + "/a.png") + ": its folder " + scratch.file(shown) + " does not exist"},
    };
    for (const auto& [arguments, sentence] : cases) {
        const ProgramRun run = runProgramApart(arguments);
        EXPECT_EQ(run.status, 2) << arguments << "\n" << run.output << run.errors;
        EXPECT_NE(run.errors.find(sentence), std::string::npos) << arguments << ": " << run.errors;
        EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << arguments << ": " << run.errors;
        // No raw escape byte may reach standard error, even though each input carried one.
        EXPECT_EQ(run.errors.find('\x1b'), std::string::npos) << arguments << ": " << run.errors;
    }

    // What a render prints of its --out.
    const ProgramRun written =
        runProgramApart("render " + fake + " --size 1x1 --out " + Testing::quoted(scratch.file(raw + ".out.png")));
    EXPECT_EQ(written.status, 0) << written.output << written.errors;
    EXPECT_NE(written.output.find("  wrote " + scratch.file(shown + ".out.png") + " (1 x 1)\n"), std::string::npos)
        << written.output;
    // As with the errors, the ESC byte must not reach standard output.
    EXPECT_EQ(written.output.find('\x1b'), std::string::npos) << written.output;
}

TEST(EffectHostProgram, HelpListsTheSyntaxAndExitsWithZero) {
    const std::string fake = Testing::quoted(FAKE_EFFECT_PATH);
    // The six forms include --help after a full render command line, which must still print help
    // and exit 0 rather than render.
    for (const std::string& arguments : std::vector<std::string>{"--help", "help", "-h", "render --help", "info --help",
                                                                 "render " + fake + " --out x.png --help"}) {
        const ProgramRun run = runProgramApart(arguments);
        EXPECT_EQ(run.status, 0) << arguments;
        EXPECT_TRUE(run.errors.empty()) << arguments << ": " << run.errors;
        // Some pieces contain "\n", so they also pin where the help text breaks its lines;
        // "deliverable" is cut at the break inside "the checks catch\ndamaged files".
        for (const char* part :
             {"effect_host render <deliverable> --out FILE.png [options]", "effect_host --help | -h | help\n",
              "effect_host <command> --help | -h\n", "--layer P=VALUE", "--param P=VALUE", "--downsample N",
              "--time SECONDS", "rounded to the nearest 1/65536", "at most 16384 pixels a side",
              "up to about 1.5 GiB (at most 16384 x 6140, or\n10032 x 10032)", "up to\n2 GiB (at most 16384 x 8192)",
              "16-bit samples are scaled to 8 bits as stored", "renamed over FILE.png",
              "deliverable is code that runs in the host's process: the checks catch\ndamaged files, not hostile ones",
              "so a file of any size is checked", "at most 1 GiB for each thread"})
            EXPECT_NE(run.output.find(part), std::string::npos) << arguments << ": no " << part;
    }
}

// info also prints a table of how each parameter is given on the command line: its index, name,
// kind, accepted values and default.
TEST(EffectHostProgram, InfoShowsTheNameKindAndRangeOfEachParameter) {
    const ProgramRun run = runProgram("info " + Testing::quoted(FAKE_EFFECT_PATH));
    ASSERT_EQ(run.status, 0) << run.output;
    const char* expected[] = {
        "  On the command line (--layer or --param P=VALUE, P the index or the name):\n",
        "      0  (the canvas)  layer         --size WxH or --layer 0=FILE.png\n",
        "      1  Mode          popup         \"Copy\" (1), \"Invert\" (2) or \"Other Layer\" (3); default Copy\n",
        "      2  Amount        slider        a whole number from -100 to 100; default 0\n",
        "      3  Mix           float slider  a number from 0 to 1000 (per cent); default 0\n",
        "      4  Angle         angle         degrees from -32768 to 32767.99998; default 0\n",
        "      5  Enabled       checkbox      on or off (or 1 or 0); default off\n",
        "      6  Tint          colour        a colour in hex, #RRGGBB or #AARRGGBB; default #FF0A141E\n",
        "      7  Center        point         a point X,Y in pixels, each from -32768 to 32767.99998; default 50 %, 50 "
        "% of the layer\n",
        "      8  Other Layer   layer         a PNG file, none or self; default none\n",
        "      9  Self Layer    layer         a PNG file, none or self; default self\n",
        "     11  Fixed         fixed slider  a number from 0 to 10; default 0\n",
        "     14  Box/Top       slider        a whole number from 0 to 10; default 0\n",
        "     16  Inner/Top     slider        a whole number from -5 to 5; default 0\n",
    };
    for (const char* line : expected)
        EXPECT_NE(run.output.find(line), std::string::npos) << "missing: " << line << "\nin:\n" << run.output;
    // Indices 10, 12, 13, 15, 17 and 18 are absent from the expected lines. Only 10 is checked to
    // be missing, as a group start. Parameter 16 is listed as Inner/Top, though the ambiguity
    // message earlier calls it Box/Inner/Top.
    EXPECT_EQ(run.output.find("     10  "), std::string::npos) << "a group start is listed";
}

// The same render asked for by names and by indices gives the same file.
TEST(EffectHostProgram, NamesAndIndicesRenderTheSamePixels) {
    // Two distinct pictures, so the output can show which of them the effect copied.
    const Testing::ScratchFolder scratch;
    World input(6, 4);
    World other(6, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) {
            input.setPixel(x, y, PF_Pixel{255, A_u_char(40 * x), A_u_char(60 * y), 9});
            other.setPixel(x, y, PF_Pixel{200, 9, A_u_char(30 * x), A_u_char(50 * y)});
        }
    const std::string in = scratch.file("names_in.png");
    const std::string layer = scratch.file("names_layer.png");
    writePng(in, input);
    writePng(layer, other);
    // Both runs share layer 0. Each then sets Mode 3, layer 8, Amount 5 and Box/Top 3: one by
    // index, the other by name.
    const std::string common = "render " + Testing::quoted(FAKE_EFFECT_PATH) + " --layer 0=" + Testing::quoted(in);
    const ProgramRun byIndex =
        runProgram(common + " --out " + Testing::quoted(scratch.file("by_index.png")) +
                   " --param 1=3 --layer 8=" + Testing::quoted(layer) + " --param 2=5 --param 14=3");
    // The by-name run also uses the --out=FILE form, a lowercase popup choice, and a layer name
    // containing a space. Succeeding with identical pixels shows that each of these is accepted as
    // the same request.
    const ProgramRun byName = runProgram(common + " --out=" + Testing::quoted(scratch.file("by_name.png")) +
                                         " --param 'Mode=other layer' --layer 'Other Layer=" + layer +
                                         "' --param Amount=5 --param Box/Top=3");
    ASSERT_EQ(byIndex.status, 0) << byIndex.output;
    ASSERT_EQ(byName.status, 0) << byName.output;
    const World a = readPng(scratch.file("by_index.png"));
    const World b = readPng(scratch.file("by_name.png"));
    // Mode 3 copies layer 8 whatever Amount and Box/Top are set to, so the indexed render equals
    // the other layer and the named render equals it too.
    EXPECT_EQ(a.countDifferences(other), 0u);
    EXPECT_EQ(b.countDifferences(a), 0u);
}

// What was at --out stays there, and no temporary is left, whatever goes wrong.
class OutputFileTest : public ::testing::Test {
protected:
    // out can be set only here, once folder is known. It starts as a text file, so any replacement
    // or damage shows in its contents.
    void SetUp() override {
        out = (folder / "picture.png").string();
        std::ofstream(out) << "the old picture";
        // A canvas of noise, so that the output PNG is some kilobytes.
        World noise(128, 128);
        // The casts to A_u_char wrap products above 255, giving varied bytes that compress poorly.
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x)
                noise.setPixel(x, y, PF_Pixel{255, A_u_char(x * 37 + y * 11), A_u_char(x * y), A_u_char(x ^ (y * 3))});
        // The canvas goes into its own scratch folder, so the output folder's listing holds only
        // the old picture.
        writePng(canvas, noise);
    }

    // Builds a render command line that always writes to out, followed by the given options.
    std::string render(const std::string& options) const {
        return "render " + Testing::quoted(FAKE_EFFECT_PATH) + " --out " + Testing::quoted(out) + " " + options;
    }
    // Passes only if out still holds exactly the old text and its folder holds no other entry,
    // such as a half-written or temporary file.
    void expectOldFileAlone() const {
        std::ifstream in(out);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(text, "the old picture");
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        EXPECT_EQ(names, std::vector<std::string>{"picture.png"});
    }

    // The canvas lies apart from the folder of the output, which must hold nothing but the old picture.
    const Testing::ScratchFolder outFolder, canvasFolder;
    // This initialiser reads outFolder, which is declared above, and members are initialised in
    // declaration order. Moving folder above the ScratchFolder members would read outFolder before
    // it exists.
    const std::filesystem::path folder = outFolder.path();
    // Empty until SetUp fills it in.
    std::string out;
    // Relies on canvasFolder being declared above it, the same way folder does.
    const std::string canvas = canvasFolder.file("canvas.png");
};

// None of these runs may touch the old file: an effect failure, a popup value outside 1 to 3, and
// a layer 8 that is out itself, which holds text rather than a PNG.
TEST_F(OutputFileTest, AFailedRenderOrBadInputKeepsTheOldFile) {
    for (const std::string& options :
         {std::string("--size 4097x1"), std::string("--param Mode=9"), "--layer 8=" + Testing::quoted(out)}) {
        const ProgramRun run = runProgramApart(render(options));
        EXPECT_NE(run.status, 0) << options;
        // find returning 0 means the prefix opens standard error.
        EXPECT_EQ(run.errors.find("effect_host: "), 0u) << options << ": " << run.errors;
        expectOldFileAlone();
    }
}

// Running under sh -c lets ulimit apply only to the program that exec replaces the shell with, not
// to the test process.
TEST_F(OutputFileTest, AWriteThatFailsOnTheDiskKeepsTheOldFile) {
    // A file-size limit of a few blocks makes the system refuse the PNG's writes, as a full disk does.
    const std::string command = "ulimit -f 4; exec " + Testing::quoted(EFFECT_HOST_PROGRAM) + " " +
                                render("--layer 0=" + Testing::quoted(canvas));
    // The noise canvas makes a PNG larger than the limit, so a write fails partway through.
    const ProgramRun run = Testing::runProgramApart("sh", "-c " + Testing::quoted(command));
    EXPECT_EQ(run.status, 2) << run.output << run.errors;
    // The exact message: the system's reason, "File too large", followed by the promise that the
    // old file is kept.
    EXPECT_EQ(run.errors, "effect_host: cannot write " + out + ": File too large; the file that was there is kept\n");
    expectOldFileAlone();

    // Without the limit, the same render succeeds. The default Mode 1, Copy, copies layer 0, so
    // the new file must equal the canvas.
    const ProgramRun good = runProgram(render("--layer 0=" + Testing::quoted(canvas)));
    ASSERT_EQ(good.status, 0) << good.output;
    EXPECT_EQ(readPng(out).countDifferences(readPng(canvas)), 0u);
}

// Each target must be refused with status 2 before the deliverable is loaded: a missing folder, a
// symlink to /dev/full, a FIFO, the folder itself, and a name one byte too long.
TEST_F(OutputFileTest, AnOutputThatCannotBeWrittenIsRefusedBeforeTheRender) {
    std::filesystem::create_symlink("/dev/full", folder / "full.png");
    // 0600 gives the FIFO read and write access for the owner only.
    ASSERT_EQ(mkfifo((folder / "fifo.png").c_str(), 0600), 0);
    // NAME_MAX - 4 n's plus ".png" is exactly NAME_MAX bytes; with NAME_MAX 255, that is 251 n's.
    // The case below adds one more n, giving NAME_MAX + 1.
    const std::string longest(NAME_MAX - 4, 'n');  // with ".png", the longest name the folder takes
    const std::pair<std::string, std::string> cases[] = {
        {(folder / "missing" / "a.png").string(), "its folder " + (folder / "missing").string() + " does not exist"},
        {(folder / "full.png").string(), "it is not a regular file"},
        {(folder / "fifo.png").string(), "it is not a regular file"},
        {folder.string(), "it is not a regular file"},
        {(folder / (longest + "n.png")).string(), "its file name of " + std::to_string(NAME_MAX + 1) +
                                                      " bytes is longer than the " + std::to_string(NAME_MAX) +
                                                      " that its folder takes"},
    };
    // These runs set no --size and no layer, so output is never created by them.
    for (const auto& [target, sentence] : cases) {
        const ProgramRun run =
            runProgramApart("render " + Testing::quoted(FAKE_EFFECT_PATH) + " --out " + Testing::quoted(target));
        EXPECT_EQ(run.status, 2) << target;
        EXPECT_EQ(run.errors, "effect_host: cannot write " + target + ": " + sentence + "\n");
        // GLOBAL_SETUP appears only once the effect is loaded and called, so its absence shows the
        // target was checked first.
        EXPECT_EQ(run.output.find("GLOBAL_SETUP"), std::string::npos) << "the deliverable was loaded for " << target;
    }
    // The refused targets are left in place, not replaced with a regular file.
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "full.png"));
    EXPECT_TRUE(std::filesystem::is_fifo(folder / "fifo.png"));

    // The longest name is written.
    const std::string target = (folder / (longest + ".png")).string();
    // The longest accepted name, exactly NAME_MAX bytes, renders normally.
    const ProgramRun run =
        runProgram("render " + Testing::quoted(FAKE_EFFECT_PATH) + " --size 1x1 --out " + Testing::quoted(target));
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(readPng(target).width(), 1);
}

// A module the host refuses gets one clear error and no chance to run any of its code (its constructor
// would print).
TEST(EffectHostProgram, RunsNoCodeOfAModuleItRefuses) {
    const Testing::ScratchFolder scratch;
    // Two refusals: a copy of the abrupt module cut by writeCutCopy, and a module whose 'abort'
    // export comes only from libc.
    const std::pair<std::string, const char*> cases[] = {
        {Testing::writeCutCopy(ABRUPT_EFFECT_PATH, 3000, scratch.file("cut.so")), "runs past the end of the file"},
        {MODULE_NAMING_LIBC_ENTRY_PATH, "exports no function 'abort' of its own"},
    };
    for (const auto& [path, message] : cases) {
        const ProgramRun run = runProgram("info " + Testing::quoted(path));
        EXPECT_EQ(run.status, 2) << path << "\n" << run.output;
        EXPECT_NE(run.output.find(message), std::string::npos) << path << "\n" << run.output;
        // The module's constructor prints this line, so its absence shows the module was never
        // handed to the system loader.
        EXPECT_EQ(run.output.find("constructor ran"), std::string::npos) << path << "\n" << run.output;
    }
}

// A module damaged where the system loader reads (the loader would trip an assertion or crash on each) gets
// one sentence and status 2, and none of its code runs. The module's first relocation is relative; the
// first one after the relative ones binds a symbol that it imports.
TEST(EffectHostProgram, RefusesAModuleDamagedWhereTheSystemLoaderReads) {
    using Testing::ModuleImage;
    // ModuleImage holds the module's bytes. table gives the file offset of a dynamic-section
    // table, and dynamic gives a dynamic entry's value.
    const Testing::ScratchFolder folder;
    const ModuleImage whole(ABRUPT_EFFECT_PATH);
    const std::uint64_t gnuHash = whole.table(Testing::kDynamicGnuHash);
    const std::uint64_t rela = whole.table(Testing::kDynamicRela);
    const std::uint64_t binding = whole.dynamic(Testing::kDynamicRelaCount);
    // An ELF64 Rela entry is 24 bytes, and on little-endian its symbol index is the upper half of
    // r_info, at byte 12. So bound is the symbol named by relocation number binding, the first one
    // after the relative relocations that the dynamic section counts.
    const std::uint64_t bound = whole.get(rela + binding * 24 + 12, 4);
    struct Case {
        const char* name;
        std::function<void(ModuleImage&)> apply;
        std::string sentence;
    };
    // Each case damages one field. The hash table's bucket count is at byte 0 and its filter size
    // at byte 8, a Rela entry's target is at byte 0 and its type at byte 8, and each symbol has a
    // 2-byte entry in the version table.
    const Case cases[] = {
        {"bucket_count", [&](ModuleImage& m) { m.put(gnuHash, 0x40000000, 4); },
         "the symbol hash table (DT_GNU_HASH) with 1073741824 buckets lies outside the loadable segments"},
        {"relocation_target", [&](ModuleImage& m) { m.put(rela, 0x7fffffff0000, 8); },
         "relocation 0 of the dynamic relocations (DT_RELA) writes at 0x7fffffff0000, outside the module's "
         "writable memory"},
        {"filter_words", [&](ModuleImage& m) { m.put(gnuHash + 8, 3, 4); },
         "the symbol hash table (DT_GNU_HASH) has a filter of 3 words, not a power of two"},
        {"leading_relative", [&](ModuleImage& m) { m.put(rela + 8, 6, 4); },
         "relocation 0 of the dynamic relocations (DT_RELA) is not relative, though the dynamic section counts "
         "it among the relative ones"},
        {"symbol_version",
         [&](ModuleImage& m) { m.put(m.table(Testing::kDynamicVersionOfSymbols) + bound * 2, 99, 2); },
         "dynamic symbol " + std::to_string(bound) +
             " has version 99, which the module neither needs nor defines "
             "(relocation " +
             std::to_string(binding) + " of the dynamic relocations (DT_RELA) names it)"},
    };
    // Each case must give exactly one line on standard error, status 2, and no constructor output.
    for (const Case& c : cases) {
        // Each case works on a fresh copy of the whole image, so only its own damage is present.
        ModuleImage image = whole;
        c.apply(image);
        const std::string path = image.write(folder.file(std::string(c.name) + ".so"));
        const ProgramRun run = runProgramApart("info " + Testing::quoted(path));
        EXPECT_EQ(run.status, 2) << c.name << "\n" << run.output << run.errors;
        EXPECT_EQ(run.errors, "effect_host: cannot load " + path + ": " + c.sentence + "\n") << c.name;
        EXPECT_EQ(run.output.find("constructor ran"), std::string::npos) << c.name << "\n" << run.output;
    }
}

// The entry point that the property list names, exported in each form that the system loader finds: an
// indirect function (whose resolver the loader calls) and an untyped assembler label.
TEST(EffectHostProgram, InfoFindsTheEntryPointInEachFormTheLoaderFinds) {
    // Two builds of the fake effect that differ only in how the entry point named by the property
    // list is exported; both must set up and list their parameters.
    for (const char* path : {FAKE_EFFECT_IFUNC_ENTRY_PATH, FAKE_EFFECT_LABEL_ENTRY_PATH}) {
        const ProgramRun run = runProgramApart("info " + Testing::quoted(path));
        EXPECT_EQ(run.status, 0) << path << "\n" << run.errors;
        EXPECT_NE(run.output.find("GLOBAL_SETUP: result 0\n"), std::string::npos) << path << "\n" << run.output;
        EXPECT_NE(run.output.find("PARAMS_SETUP: result 0\n"), std::string::npos) << path << "\n" << run.output;
    }
}

// What the system loader says of a module that passes the checks but does not load comes in one clean
// line, which names the module once: here an import whose name a bad byte damaged, so that nothing
// defines it.
TEST(EffectHostProgram, SaysWhyTheSystemLoaderRefusesAModuleOnceAndCleanly) {
    using Testing::ModuleImage;
    const Testing::ScratchFolder folder;
    ModuleImage image(FAKE_EFFECT_PATH);
    // symbolAt gives the file offset of the symbol's entry, whose first 4 bytes are the offset of
    // its name in the string table.
    const std::uint64_t import = image.symbolAt("wglMakeCurrent");
    // Overwrites only the first byte of the name with 0xff, so the import becomes a name that
    // nothing defines.
    image.put(image.table(Testing::kDynamicStrings) + image.get(import, 4), 0xff, 1);
    const std::string path = image.write(folder.file("damaged_import.so"));
    const ProgramRun run = runProgramApart("info " + Testing::quoted(path));
    EXPECT_EQ(run.status, 2) << run.output << run.errors;
    // The exact sentence names the path once and shows the bad byte escaped as \xff.
    EXPECT_EQ(run.errors, "effect_host: cannot load " + path + ": undefined symbol: \\xffglMakeCurrent\n");
}

// The effect ends the process at its first command without flushing anything, as a crash would: what the
// host printed before is out already.
TEST(EffectHostProgram, WhatItPrintedIsOutBeforeTheEffectRuns) {
    // 77 is the abrupt effect's own exit status, showing that it ended the process itself.
    const ProgramRun run = runProgram("info " + Testing::quoted(ABRUPT_EFFECT_PATH));
    EXPECT_EQ(run.status, 77) << run.output;
    const std::size_t loaded = run.output.find("abrupt_module: constructor ran\n");
    const std::size_t listed = run.output.find("  12  eMNA  \"BL_Fake_Effect\"\n");
    EXPECT_NE(loaded, std::string::npos) << run.output;
    EXPECT_NE(listed, std::string::npos) << run.output;
    // Both lines must be present, and the constructor's line must come first.
    EXPECT_LT(loaded, listed) << run.output;
}

}  // namespace
}  // namespace Brightloom::EffectHost
