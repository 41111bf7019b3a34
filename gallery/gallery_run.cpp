/*
 * Builds the gallery folder in a fixed order. First the full list of file names (test images,
 * every picture of each section that is not skipped, then index.html) is checked and passed to the
 * folder's claim before anything is written. Next the test images are drawn and written. Each
 * picture is then rendered by its own effect_host run and checked: the run started and succeeded,
 * the target's stamp changed, and the PNG reads back at the planned size. The first failing
 * picture throws GalleryError and ends the run, so index.html, written last from galleryPage,
 * exists only when every render passed.
 */
#include "gallery/gallery_run.h"

#include "effect_host/png_io.h"
#include "gallery/child_process.h"
#include "gallery/gallery_error.h"
#include "gallery/html_page.h"
#include "gallery/output_folder.h"
#include "gallery/test_images.h"

#include <fstream>

namespace Brightloom::Gallery {
namespace {

constexpr const char* kPageFile = "index.html";

// Accepts a non-empty name that does not start with '-' and holds only ASCII letters, digits, '-'
// and '.': "mount-box-1.png" passes, "a/b.png" and "-x.png" do not.
bool safeFileName(const std::string& name) {
    if (name.empty() || name[0] == '-')
        return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.'))
            return false;
    return true;
}

// Names are checked before index.html is added; duplicates stay in the list.
std::vector<std::string> filesToWrite(const GalleryPlan& plan) {
    std::vector<std::string> files;
    for (const TestImage& image : testImages())
        files.push_back(image.file);
    for (const Section& section : plan.sections)
        if (section.skipped.empty())
            for (const Row& row : section.rows)
                for (const Picture& picture : row.pictures)
                    files.push_back(picture.file);
    for (const std::string& file : files)
        if (!safeFileName(file))
            throw GalleryError("the picture name '" + file + "' is not a plain file name");
    files.push_back(kPageFile);
    return files;
}

std::vector<Picture> writeTestImages(OutputFolder& folder) {
    std::vector<Picture> written;
    for (const TestImage& image : testImages()) {
        const EffectHost::World world = image.make();
        // writePng writes to the temporary path the folder hands to the callback.
        folder.writeWhole(image.file, [&](const std::string& temporary) { EffectHost::writePng(temporary, world); });
        // Test images carry no arguments; their note becomes the label, and the page shows the
        // file name under them instead.
        written.push_back({image.file, image.note, {}, world.width(), world.height()});
    }
    return written;
}

// Puts two spaces before each line: "a\nb" becomes "  a\n  b\n". A final newline gets no indent
// after it, and a missing one is added.
std::string indented(const std::string& text) {
    std::string result = "  ";
    for (std::size_t i = 0; i < text.size(); ++i) {
        result += text[i];
        if (text[i] == '\n' && i + 1 < text.size())
            result += "  ";
    }
    if (!result.empty() && result.back() != '\n')
        result += '\n';
    return result;
}

// What the host printed that explains a failure: its error output, else the end of its standard output.
std::string hostReport(const ChildRun& run) {
    // Standard output is shown only when the error stream is empty; either text is only the kept
    // end of that stream.
    if (!run.standardError.empty())
        return "Its error output:\n" + indented(run.standardError);
    if (!run.standardOutput.empty())
        return "It printed:\n" + indented(run.standardOutput);
    return "It printed nothing.\n";
}

void renderPicture(const Section& section, const Row& row, const Picture& picture, const RunSettings& settings,
                   const OutputFolder& folder) {
    // For example: BL Mount Box, "Row title", "Progress 25 %" (file.png); the label part is left
    // out when the label is empty.
    const std::string where = section.effect + ", \"" + row.title + "\"" +
                              (picture.label.empty() ? "" : ", \"" + picture.label + "\"") + " (" + picture.file + ")";
    std::vector<std::string> command{settings.host, "render", section.deliverable};
    command.insert(command.end(), picture.arguments.begin(), picture.arguments.end());
    const std::string commandText = "The command, run in " + folder.path().string() + ":\n  " + shellCommand(command);

    const std::filesystem::path target = folder.file(picture.file);
    // A stamp taken before the run is compared after it, so an existing file left untouched by a
    // successful run is still caught.
    const FileStamp before = stampOf(target);
    ChildRun run;
    try {
        // The child runs in the output folder with the render timeout; outputKept keeps its
        // default.
        run = runChild(command, {folder.path().string(), settings.renderTimeoutSeconds});
    } catch (const ChildStartError& error) {
        throw GalleryError("the render of " + where + " could not start: " + error.what() + ".");
    }
    if (!run.succeeded())
        throw GalleryError("the render of " + where + " failed: effect_host " +
                           run.describeEnd(settings.renderTimeoutSeconds) + ". " + hostReport(run) + commandText);
    if (stampOf(target) == before)
        throw GalleryError("the render of " + where + " wrote no picture, although effect_host reported success.\n" +
                           commandText);
    // World has no default constructor; a 0 x 0 world holds no pixels until readPng's result is
    // moved in.
    EffectHost::World written(0, 0);
    try {
        written = EffectHost::readPng(target.string());
    } catch (const std::exception& error) {
        throw GalleryError("the render of " + where + " wrote a picture that cannot be read: " + error.what() + "\n" +
                           commandText);
    }
    if (written.width() != picture.width || written.height() != picture.height)
        throw GalleryError("the render of " + where + " wrote a picture of " + std::to_string(written.width()) + " x " +
                           std::to_string(written.height()) + " pixels instead of " + std::to_string(picture.width) +
                           " x " + std::to_string(picture.height) + ".\n" + commandText);
}

// Counts the same pictures that makeGallery's loop renders, so the progress counter ends at
// "[total/total]".
int pictureCount(const GalleryPlan& plan) {
    int count = 0;
    for (const Section& section : plan.sections)
        if (section.skipped.empty())
            for (const Row& row : section.rows)
                count += int(row.pictures.size());
    return count;
}

}  // namespace

std::filesystem::path makeGallery(const GalleryPlan& plan, const RunSettings& settings) {
    OutputFolder folder(settings.outFolder);
    // The claim gets every name before any file is written, so a refusal stops the run with
    // nothing changed.
    folder.claim(filesToWrite(plan));
    PageInputs page;
    page.host = settings.host;
    page.plan = &plan;
    page.testImages = writeTestImages(folder);

    const int total = pictureCount(plan);
    // Reasons for skipped sections are printed before the count, which does not include their
    // pictures.
    if (settings.progress) {
        for (const Section& section : plan.sections)
            if (!section.skipped.empty())
                *settings.progress << section.skipped << "\n";
        *settings.progress << "Rendering " << total << " pictures into " << folder.path().string() << std::endl;
    }
    int done = 0;
    for (const Section& section : plan.sections) {
        if (!section.skipped.empty())
            continue;
        for (const Row& row : section.rows)
            for (const Picture& picture : row.pictures) {
                if (settings.progress)
                    *settings.progress << "[" << ++done << "/" << total << "] " << picture.file << std::endl;
                // Throws on the first failure, leaving the remaining pictures unrendered.
                renderPicture(section, row, picture, settings, folder);
            }
    }

    const std::string html = galleryPage(page);
    folder.writeWhole(kPageFile, [&](const std::string& temporary) {
        std::ofstream stream(temporary, std::ios::binary);
        stream << html;
        // A stream that failed to open also fails its flush, so that case throws as well.
        if (!stream.flush())
            throw GalleryError("the disk refused the page");
    });
    return folder.file(kPageFile);
}

}  // namespace Brightloom::Gallery
