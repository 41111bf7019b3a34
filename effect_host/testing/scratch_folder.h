// A folder of one test's own under the test framework's temporary directory: its name is unique (another
// test, or the same test of another checkout's suite running at the same time, never gets it) and it goes,
// with everything in it, when the test is done.
#pragma once

#include <string>

namespace Brightloom::EffectHost::Testing {

class ScratchFolder {
public:
    // Named after the running test (or the suite, in the suite's own set-up), with a random suffix; made empty.
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& path() const { return folder; }
    // The path of `name` in the folder.
    std::string file(const std::string& name) const;

private:
    std::string folder;
};

}  // namespace Brightloom::EffectHost::Testing
