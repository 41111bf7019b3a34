// A folder of one test's own: a new, unique folder under `parent`, removed with everything in it when the
// test is done, so that tests running at once (in any order, from two checkouts) never share a file.
#pragma once

#include <string>

namespace Brightloom::EffectHost::Testing {

class TemporaryFolder {
public:
    // Makes `parent`/`prefix`.XXXXXX; throws std::runtime_error when it cannot.
    TemporaryFolder(const std::string& parent, const std::string& prefix);
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::string& path() const { return path_; }
    // The path of `name` in the folder.
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

}  // namespace Brightloom::EffectHost::Testing
