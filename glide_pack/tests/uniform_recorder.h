// Records, through glbinding's call callbacks, the uniforms that GL is given while it lives: the name asked
// for with glGetUniformLocation and the values of the glUniform* call for that location. Values are read
// from the calls' own arguments (printed at full float precision; matrices read through their pointer while
// the call's array is still alive), so nothing is asked of GL afterwards.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace glide_pack_test {

class UniformRecorder {
public:
    UniformRecorder();
    ~UniformRecorder();
    UniformRecorder(const UniformRecorder&) = delete;
    UniformRecorder& operator=(const UniformRecorder&) = delete;

    // The values of the last upload of each uniform (integers and sampler units as floats); matrices as
    // their nine floats, column by column.
    const std::map<std::string, std::vector<float>>& values() const { return uploads; }
    // Names in the order of their uploads.
    const std::vector<std::string>& order() const { return uploadOrder; }
    bool has(const std::string& name) const { return uploads.count(name) != 0; }
    const std::vector<float>& at(const std::string& name) const { return uploads.at(name); }

private:
    std::map<int, std::string> nameByLocation;
    std::map<std::string, std::vector<float>> uploads;
    std::vector<std::string> uploadOrder;
};

}  // namespace glide_pack_test
