/*
 * Builds a program from the stored sources: it compiles each stage, binds the recorded attribute
 * locations and links. On any failure it prints the log, deletes what it made and leaves program
 * at 0, so the next use tries again. Attribute and uniform calls check program first, so they do
 * nothing before a successful build. Setters that take a name look the location up on every call.
 */
#include "gl_core/opengl_shader.h"

#include <algorithm>
#include <cstdio>

#include <glbinding/gl/gl.h>

namespace Brightloom::BL_GL_CORE_NAMESPACE {

namespace {

// Longer logs are cut to this many characters. GL counts the terminating NUL in the size it is given, so
// it is given one more.
constexpr gl::GLsizei logCapacity = 512;

// Compiles one stage; prints its log and returns false when it does not compile.
bool compileStage(gl::GLuint shader, const std::string& source, const char* stageWord) {
    // One source string with a null length array, so GL reads up to its NUL.
    const gl::GLchar* text = source.c_str();
    gl::glShaderSource(shader, 1, &text, nullptr);
    gl::glCompileShader(shader);
    gl::GLint status = 0;
    gl::glGetShaderiv(shader, gl::GL_COMPILE_STATUS, &status);
    if (status != static_cast<gl::GLint>(gl::GL_TRUE)) {
        logShaderError(shader, stageWord);
        return false;
    }
    return true;
}

void logProgramError(gl::GLuint program) {
    char buffer[logCapacity + 1];
    gl::GLsizei length = 0;
    gl::glGetProgramInfoLog(program, logCapacity + 1, &length, buffer);
    // Length excludes the NUL. The clamp keeps the index inside the 513-byte buffer: a
    // 700-character log reports 512 and is cut there.
    buffer[std::clamp(length, 0, logCapacity)] = '\0';
    std::printf("Program error:\n%s\n", buffer);
}

}  // namespace

void logShaderError(gl::GLuint shader, const char* stageWord) {
    char buffer[logCapacity + 1];
    gl::GLsizei length = 0;
    gl::glGetShaderInfoLog(shader, logCapacity + 1, &length, buffer);
    buffer[std::clamp(length, 0, logCapacity)] = '\0';
    std::printf("Shader %s error:\n%s\n", stageWord, buffer);
}

OpenglShader::OpenglShader(const std::string& vertexSource, const std::string& fragmentSource)
    : vertexSource(vertexSource), fragmentSource(fragmentSource) {}

OpenglShader::~OpenglShader() {
    if (program != 0) {
        gl::glDeleteProgram(program);
    }
}

void OpenglShader::bindAttribLocation(const std::string& name, std::int32_t location) {
    // emplace inserts nothing when the name is already present.
    attributeLocations.emplace(name, location);
}

void OpenglShader::use() {
    // After a failed build program is still 0, and glUseProgram(0) leaves no program in use.
    if (program == 0) {
        build();
    }
    gl::glUseProgram(program);
}

void OpenglShader::build() {
    const bool hasGeometry = !geometrySource.empty();
    const gl::GLuint vertex = gl::glCreateShader(gl::GL_VERTEX_SHADER);
    const gl::GLuint fragment = gl::glCreateShader(gl::GL_FRAGMENT_SHADER);
    const gl::GLuint geometry = hasGeometry ? gl::glCreateShader(gl::GL_GEOMETRY_SHADER) : 0;
    // Runs on every exit path; all stages exist before any compile is attempted.
    const auto deleteStages = [&] {
        gl::glDeleteShader(vertex);
        gl::glDeleteShader(fragment);
        if (hasGeometry) {
            gl::glDeleteShader(geometry);
        }
    };

    // Short-circuiting stops at the first stage that fails, so only its log is printed; the later
    // stages are still deleted.
    if (!compileStage(vertex, vertexSource, "vert") || !compileStage(fragment, fragmentSource, "frag") ||
        (hasGeometry && !compileStage(geometry, geometrySource, "geo"))) {
        deleteStages();
        return;
    }

    const gl::GLuint candidate = gl::glCreateProgram();
    gl::glAttachShader(candidate, vertex);
    gl::glAttachShader(candidate, fragment);
    if (hasGeometry) {
        gl::glAttachShader(candidate, geometry);
    }
    // Bindings only take effect at link time, so locations recorded after a successful build are
    // never applied.
    for (const auto& [name, location] : attributeLocations) {
        gl::glBindAttribLocation(candidate, static_cast<gl::GLuint>(location), name.c_str());
    }
    gl::glLinkProgram(candidate);
    gl::GLint status = 0;
    gl::glGetProgramiv(candidate, gl::GL_LINK_STATUS, &status);
    if (status != static_cast<gl::GLint>(gl::GL_TRUE)) {
        logProgramError(candidate);
        // Deleted so that program stays 0 and the next use builds from scratch.
        gl::glDeleteProgram(candidate);
        deleteStages();
        return;
    }

    // Once linked, the program no longer needs its stages, so they are detached and deleted.
    program = candidate;
    gl::glDetachShader(program, vertex);
    gl::glDetachShader(program, fragment);
    gl::glDeleteShader(vertex);
    gl::glDeleteShader(fragment);
    if (hasGeometry) {
        gl::glDetachShader(program, geometry);
        gl::glDeleteShader(geometry);
    }
}

void OpenglShader::enableAttribute2f(gl::GLuint index, std::intptr_t offset, std::int32_t stride) {
    // Without a program the attribute stays disabled, in line with the draw that drawPassAndUnbind
    // skips.
    if (program == 0) {
        return;
    }
    gl::glEnableVertexAttribArray(index);
    // The offset is a byte offset into the bound GL_ARRAY_BUFFER, passed as a pointer as GL
    // requires.
    gl::glVertexAttribPointer(index, 2, gl::GL_FLOAT, gl::GL_FALSE, stride, reinterpret_cast<const void*>(offset));
}

void OpenglShader::enableAttribute3f(gl::GLuint index, std::intptr_t offset, std::int32_t stride) {
    if (program == 0) {
        return;
    }
    gl::glEnableVertexAttribArray(index);
    gl::glVertexAttribPointer(index, 3, gl::GL_FLOAT, gl::GL_FALSE, stride, reinterpret_cast<const void*>(offset));
}

void OpenglShader::disableAttribute(gl::GLuint index) {
    if (program == 0) {
        return;
    }
    gl::glDisableVertexAttribArray(index);
}

gl::GLint OpenglShader::uniformLocation(const std::string& name) const {
    if (program == 0) {
        return -1;
    }
    // -1 also comes back when the program has no active uniform by that name.
    return gl::glGetUniformLocation(program, name.c_str());
}

void OpenglShader::setFloat(const std::string& name, float value) {
    const gl::GLint location = uniformLocation(name);
    if (location != -1) {
        gl::glUniform1f(location, value);
    }
}

void OpenglShader::setInt(const std::string& name, std::int32_t value) {
    const gl::GLint location = uniformLocation(name);
    if (location != -1) {
        gl::glUniform1i(location, value);
    }
}

void OpenglShader::setVec2(const std::string& name, float x, float y) {
    const gl::GLint location = uniformLocation(name);
    if (location != -1) {
        gl::glUniform2f(location, x, y);
    }
}

void OpenglShader::uploadVec4(gl::GLint location, float x, float y, float z, float w) {
    if (location != -1) {
        gl::glUniform4f(location, x, y, z, w);
    }
}

void OpenglShader::uploadMat3Array(gl::GLint location, std::int32_t count, const float* columns) {
    // setMat3Array, its only caller, returns before this call when the location is -1.
    gl::glUniformMatrix3fv(location, count, gl::GL_FALSE, columns);
}

void OpenglShader::setMat4(const std::string& name, const double* matrix) {
    const gl::GLint location = uniformLocation(name);
    if (location == -1) {
        return;
    }
    // GL takes floats here, so each double is narrowed and the column-major order is kept.
    float columns[16];
    for (int k = 0; k < 16; ++k) {
        columns[k] = static_cast<float>(matrix[k]);
    }
    gl::glUniformMatrix4fv(location, 1, gl::GL_FALSE, columns);
}

void OpenglShader::setTexture(const std::string& name, gl::GLenum target, gl::GLuint texture, std::int32_t unit) {
    if (program == 0) {
        return;
    }
    // Unit 2 selects GL_TEXTURE2; the sampler uniform then receives the unit index, not the
    // texture name.
    gl::glActiveTexture(gl::GL_TEXTURE0 + static_cast<unsigned int>(unit));
    gl::glBindTexture(target, texture);
    const gl::GLint location = uniformLocation(name);
    if (location != -1) {
        gl::glUniform1i(location, unit);
    }
}

}  // namespace Brightloom::BL_GL_CORE_NAMESPACE
