// A GLSL program built lazily from its sources at the first use(), inside whatever GL context is
// current then; compile and link problems are printed, never reported. The uniform setters do nothing
// while the program is missing and skip uniforms the program lacks.
#pragma once

#include "gl_core/namespace.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <glbinding/gl/types.h>

namespace Brightloom::BL_GL_CORE_NAMESPACE {

// Prints a shader's info log (cut to 512 characters) as "Shader <stage> error:".
void logShaderError(gl::GLuint shader, const char* stageWord);

class OpenglShader {
public:
    OpenglShader(const std::string& vertexSource, const std::string& fragmentSource);
    virtual ~OpenglShader();

    OpenglShader(const OpenglShader&) = delete;
    OpenglShader& operator=(const OpenglShader&) = delete;

    // Recorded for the link; the first location given for a name is kept.
    void bindAttribLocation(const std::string& name, std::int32_t location);
    // Builds the program when it has none (again after a failed build), then makes it current.
    void use();
    // The linked program, 0 while it is not built.
    gl::GLuint programName() const { return program; }
    // Drops the program without a GL call, for teardown when no context of its share group can be made
    // current: the program goes with those contexts, and its name must not be taken for a later one.
    void forgetProgram() { program = 0; }

    void enableAttribute2f(gl::GLuint index, std::intptr_t offset, std::int32_t stride);
    void enableAttribute3f(gl::GLuint index, std::intptr_t offset, std::int32_t stride);
    void disableAttribute(gl::GLuint index);

    void setFloat(const std::string& name, float value);
    void setInt(const std::string& name, std::int32_t value);
    void setVec2(const std::string& name, float x, float y);
    // 16 doubles, read by GL as a column-major 4 x 4 matrix.
    void setMat4(const std::string& name, const double* matrix);
    // Binds the texture to the unit even when the program has no such sampler.
    void setTexture(const std::string& name, gl::GLenum target, gl::GLuint texture, std::int32_t unit);

    // The value types (2-D vector, RGBA vector, 2 x 3 affine matrix) belong to the effect that uses
    // them; any type with the fields x, y (z, w) or a, b, tx, c, d, ty will do.
    template <class Vec2Type>
    void setVec2(const std::string& name, const Vec2Type& value) {
        setVec2(name, static_cast<float>(value.x), static_cast<float>(value.y));
    }

    template <class Vec4Type>
    void setVec4(const std::string& name, const Vec4Type& value) {
        uploadVec4(uniformLocation(name), static_cast<float>(value.x), static_cast<float>(value.y),
                   static_cast<float>(value.z), static_cast<float>(value.w));
    }

    // One column-major mat3 per affine matrix: columns (a, c, 0), (b, d, 0), (tx, ty, 1).
    template <class Affine2DType>
    void setMat3Array(const std::string& name, const Affine2DType* matrices, std::int32_t count) {
        const gl::GLint location = uniformLocation(name);
        if (location == -1) {
            return;
        }
        std::vector<float> columns(count > 0 ? static_cast<std::size_t>(count) * 9 : 0);
        for (std::int32_t i = 0; i < count; ++i) {
            const Affine2DType& m = matrices[i];
            const float matrix[9] = {static_cast<float>(m.a),  static_cast<float>(m.c),  0.0f,
                                     static_cast<float>(m.b),  static_cast<float>(m.d),  0.0f,
                                     static_cast<float>(m.tx), static_cast<float>(m.ty), 1.0f};
            std::copy(matrix, matrix + 9, columns.begin() + static_cast<std::ptrdiff_t>(i) * 9);
        }
        uploadMat3Array(location, count, columns.data());
    }

private:
    void build();
    // -1 when there is no program (no GL call then) or no such uniform.
    gl::GLint uniformLocation(const std::string& name) const;
    void uploadVec4(gl::GLint location, float x, float y, float z, float w);
    void uploadMat3Array(gl::GLint location, std::int32_t count, const float* columns);

    std::string vertexSource;
    std::string fragmentSource;
    std::string geometrySource;
    gl::GLuint program = 0;
    std::map<std::string, std::int32_t> attributeLocations;
};

}  // namespace Brightloom::BL_GL_CORE_NAMESPACE
