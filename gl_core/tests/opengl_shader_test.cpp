// The shader program: lazy build, attribute binding before the link, printed build failures that are
// retried, and what each setter uploads (read back from GL).
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <glbinding/gl/gl.h>

#include "gl_core/copy_shaders.h"
#include "gl_core/opengl_shader.h"
#include "render_test_fixture.h"

namespace render_test {
namespace {

// The copy pass's vertex stage passes "position" and "input_uv" through; any such stage serves here.
const char* const vertexSource = core::copyVertexShaderSource;

// Uses every uniform that the setter tests look at, so that none is optimised away.
const char* const fragmentSource = R"(#version 330
in vec2 uv;
out vec4 colourOut;
uniform sampler2D tex;
uniform float f;
uniform int i;
uniform vec2 v2;
uniform vec4 v4;
uniform mat3 m3[2];
uniform mat4 m4;
void main() {
    vec3 a = m3[0] * vec3(uv, 1.0) + m3[1] * vec3(uv, 1.0);
    colourOut = texture(tex, uv) * f + float(i) + vec4(v2, a.xy) + v4 + m4 * vec4(a, 1.0);
}
)";

struct TestVec2 {
    double x, y;
};
struct TestVec4 {
    double x, y, z, w;
};
// Fields in row order of the 2x3 affine map, so the uploaded mat3 is [a b tx; c d ty; 0 0 1].
struct TestAffine {
    double a, b, tx, c, d, ty;
};

// Reads back `count` floats of a uniform; the -1 fill shows any element GL did not write, and an
// absent name leaves all of them at -1.
std::vector<float> uniformFloats(gl::GLuint program, const char* name, int count) {
    std::vector<float> values(count, -1.0f);
    gl::glGetUniformfv(program, gl::glGetUniformLocation(program, name), values.data());
    return values;
}

// SetUp calls mainContext() before every test, so each test has a current GL context to build and
// query against.
class OpenglShaderTest : public testing::Test {
protected:
    void SetUp() override { mainContext(); }
};

// Building is deferred to the first use(): until then, construction, attribute binding, every
// setter, the attribute switches and even destruction of the never-built shader must reach GL with
// no call at all.
TEST_F(OpenglShaderTest, MakesNoGLCallBeforeItsFirstUse) {
    // The recorder is made before the shader and checked after its scope ends, so calls from the
    // destructor would be caught too.
    GLCallRecorder recorder;
    {
        core::OpenglShader shader(vertexSource, fragmentSource);
        shader.bindAttribLocation("position", 0);
        shader.setFloat("f", 1.0f);
        shader.setInt("i", 1);
        shader.setVec2("v2", 1.0f, 2.0f);
        shader.setVec2("v2", TestVec2{1.0, 2.0});
        shader.setVec4("v4", TestVec4{1.0, 2.0, 3.0, 4.0});
        const TestAffine identity{1, 0, 0, 0, 1, 0};
        shader.setMat3Array("m3", &identity, 1);
        const double matrix[16] = {};
        shader.setMat4("m4", matrix);
        shader.setTexture("tex", gl::GL_TEXTURE_2D, 1, 0);
        shader.enableAttribute3f(0, 0, 20);
        shader.enableAttribute2f(1, 12, 20);
        shader.disableAttribute(0);
        // A program name of 0 means nothing has been built yet.
        EXPECT_EQ(shader.programName(), 0u);
    }
    EXPECT_TRUE(recorder.calls().empty()) << recorder.summary();
}

// Bindings are only recorded before the build and issued just before the link, so GL sees them.
TEST_F(OpenglShaderTest, BindsAttributesByNameBeforeTheLinkKeepingTheFirstLocation) {
    core::OpenglShader shader(vertexSource, fragmentSource);
    shader.bindAttribLocation("position", 0);
    shader.bindAttribLocation("input_uv", 1);
    // A second binding of the same name is ignored; "position" must stay at 0, not 3.
    shader.bindAttribLocation("position", 3);

    // Recording starts after the bindings, which confirms they issued no GL call themselves.
    GLCallRecorder recorder;
    shader.use();
    ASSERT_NE(shader.programName(), 0u);

    std::vector<std::string> boundLocations;
    bool linkedAfterBinding = false;
    for (const auto& call : recorder.calls()) {
        if (call.name == "glBindAttribLocation") {
            boundLocations.push_back(call.arguments.at(1));
        }
        if (call.name == "glLinkProgram") {
            // True only when exactly two glBindAttribLocation calls came before the link, so the
            // duplicate name was not issued again.
            linkedAfterBinding = boundLocations.size() == 2;
        }
    }
    // "input_uv" sorts before "position".
    EXPECT_EQ(boundLocations, (std::vector<std::string>{"1", "0"}));
    // Both recorded bindings came before glLinkProgram, so GL applied them to the program.
    EXPECT_TRUE(linkedAfterBinding);
    EXPECT_EQ(gl::glGetAttribLocation(shader.programName(), "position"), 0);
    EXPECT_EQ(gl::glGetAttribLocation(shader.programName(), "input_uv"), 1);
}

// One build serves every later use, and only the program outlives the link: no shader objects
// remain.
TEST_F(OpenglShaderTest, BuildsOnceAndFreesItsShaderObjects) {
    const LiveGLObjects before = LiveGLObjects::now();
    gl::GLuint program = 0;
    {
        core::OpenglShader shader(vertexSource, fragmentSource);
        shader.use();
        program = shader.programName();
        ASSERT_NE(program, 0u);
        gl::GLint current = 0;
        gl::glGetIntegerv(gl::GL_CURRENT_PROGRAM, &current);
        EXPECT_EQ(static_cast<gl::GLuint>(current), program);

        // A second use must not rebuild: its only GL call is glUseProgram.
        GLCallRecorder recorder;
        shader.use();
        EXPECT_EQ(recorder.names(), std::vector<std::string>{"glUseProgram"});
        EXPECT_EQ(shader.programName(), program);
        // Against the count taken before construction, exactly one more program is live and no
        // shader objects are.
        LiveGLObjects withProgram = before;
        ++withProgram.programs;
        EXPECT_EQ(LiveGLObjects::now(), withProgram);
    }
    // The destructor ran while the program was still current.
    gl::GLint deleted = 0;
    gl::glGetProgramiv(program, gl::GL_DELETE_STATUS, &deleted);
    EXPECT_EQ(deleted, 1) << "the program is still current, so GL only flags it";
    // Unbinding lets GL free the flagged program, after which the name is no longer a program and
    // the live counts match the start.
    gl::glUseProgram(0);
    EXPECT_EQ(gl::glIsProgram(program), gl::GL_FALSE);
    EXPECT_EQ(LiveGLObjects::now(), before);
}

// One way a build can fail: which stage's source is broken, the text printed before the driver's
// log, and how many glCompileShader calls one attempt makes.
struct BuildFailure {
    const char* name;
    const char* vertex;
    const char* fragment;
    const char* printedStart;
    // A failed vertex stage stops the build before the fragment stage is compiled (1); a failed
    // fragment stage or link comes after both compiles (2).
    int compiledStages;
};

// Lets gtest show a parameter by its name instead of its bytes.
void PrintTo(const BuildFailure& failure, std::ostream* out) { *out << failure.name; }

class OpenglShaderBuildFailureTest : public OpenglShaderTest, public testing::WithParamInterface<BuildFailure> {};

// Two attempts show that a failure is not remembered: each use() builds again from scratch.
TEST_P(OpenglShaderBuildFailureTest, PrintsTheLogLeavesNoProgramAndRetriesAtTheNextUse) {
    const BuildFailure& failure = GetParam();
    const LiveGLObjects before = LiveGLObjects::now();
    core::OpenglShader shader(failure.vertex, failure.fragment);

    for (int attempt = 0; attempt < 2; ++attempt) {
        GLCallRecorder recorder;
        const std::string printed = capturedStdout([&] { shader.use(); });
        // rfind with position 0 only matches at the start, so this tests that the output begins
        // with the prefix.
        EXPECT_EQ(printed.rfind(failure.printedStart, 0), 0u) << printed;
        // Longer than the prefix plus the trailing newline means some log text was printed.
        EXPECT_GT(printed.size(), std::string(failure.printedStart).size() + 1) << "the log is missing";
        EXPECT_EQ(printed.back(), '\n');
        EXPECT_EQ(shader.programName(), 0u);
        EXPECT_EQ(recorder.count("glCompileShader"), failure.compiledStages) << recorder.summary();
        ASSERT_FALSE(recorder.calls().empty());
        // A failed use still ends with glUseProgram(0), so no program is left current.
        EXPECT_EQ(recorder.calls().back().name, "glUseProgram");
        EXPECT_EQ(recorder.calls().back().arguments.at(0), "0");
        // Every attempt deletes whatever shader objects or program it made.
        EXPECT_EQ(LiveGLObjects::now(), before) << "shader objects or programs left behind";
    }
}

// Fails to compile in either stage.
const char* const brokenSource = "#version 330\nvoid main() { this is not glsl; }\n";
// Compiles, but has no main(), so the link fails.
const char* const fragmentWithoutMain = "#version 330\nout vec4 colourOut;\nvoid helper() { colourOut = vec4(1.0); }\n";

// The lambda names each instance after its `name` field, for example VertexStage.
INSTANTIATE_TEST_SUITE_P(
    Failures, OpenglShaderBuildFailureTest,
    testing::Values(BuildFailure{"VertexStage", brokenSource, fragmentSource, "Shader vert error:\n", 1},
                    BuildFailure{"FragmentStage", vertexSource, brokenSource, "Shader frag error:\n", 2},
                    BuildFailure{"Link", vertexSource, fragmentWithoutMain, "Program error:\n", 2}),
    [](const testing::TestParamInfo<BuildFailure>& info) { return std::string(info.param.name); });

// Forty undeclared identifiers make the driver's log far longer than 512 characters.
TEST_F(OpenglShaderTest, CutsALongCompileLogTo512Characters) {
    std::string source = "#version 330\nvoid main() {\n";
    for (int line = 0; line < 40; ++line) {
        source += "    undeclared_identifier_number_" + std::to_string(line) + " = 1.0;\n";
    }
    source += "}\n";

    // The whole log, straight from GL.
    const gl::GLuint probe = gl::glCreateShader(gl::GL_VERTEX_SHADER);
    const char* text = source.c_str();
    gl::glShaderSource(probe, 1, &text, nullptr);
    gl::glCompileShader(probe);
    gl::GLint logLength = 0;
    gl::glGetShaderiv(probe, gl::GL_INFO_LOG_LENGTH, &logLength);
    // GL_INFO_LOG_LENGTH includes the terminating nul, so the buffer is cut at the first nul
    // below.
    std::string fullLog(static_cast<std::size_t>(logLength), '\0');
    gl::glGetShaderInfoLog(probe, logLength, nullptr, fullLog.data());
    gl::glDeleteShader(probe);
    fullLog.resize(fullLog.find('\0') == std::string::npos ? fullLog.size() : fullLog.find('\0'));
    // Under 600 characters the cut at 512 would be too close to the log's end to show clearly.
    ASSERT_GT(fullLog.size(), 600u) << "the driver's log is too short to show the cut";

    core::OpenglShader shader(source, fragmentSource);
    const std::string printed = capturedStdout([&] { shader.use(); });
    // Exactly the prefix, the first 512 characters of the log and one newline.
    EXPECT_EQ(printed, "Shader vert error:\n" + fullLog.substr(0, 512) + "\n");
}

// Column-major upload of [a b tx; c d ty; 0 0 1]: {1,2,3,4,5,6} becomes columns (1,4,0), (2,5,0),
// (3,6,1).
TEST_F(OpenglShaderTest, UploadsAffineMatricesAsColumnMajorMat3) {
    core::OpenglShader shader(vertexSource, fragmentSource);
    shader.use();
    const TestAffine matrices[2] = {{1, 2, 3, 4, 5, 6}, {-1.5, 0.25, 100, 7, -8, 0.125}};
    shader.setMat3Array("m3", matrices, 2);

    EXPECT_EQ(uniformFloats(shader.programName(), "m3[0]", 9), (std::vector<float>{1, 4, 0, 2, 5, 0, 3, 6, 1}));
    EXPECT_EQ(uniformFloats(shader.programName(), "m3[1]", 9),
              (std::vector<float>{-1.5f, 7, 0, 0.25f, -8, 0, 100, 0.125f, 1}));
}

// A count of zero with a null pointer is not filtered out but forwarded to glUniformMatrix3fv.
TEST_F(OpenglShaderTest, PassesACountOfZeroOnToGL) {
    core::OpenglShader shader(vertexSource, fragmentSource);
    shader.use();
    GLCallRecorder recorder;
    shader.setMat3Array("m3", static_cast<const TestAffine*>(nullptr), 0);
    ASSERT_EQ(recorder.count("glUniformMatrix3fv"), 1) << recorder.summary();
    // Argument 1 of glUniformMatrix3fv is the count.
    EXPECT_EQ(recorder.calls().back().arguments.at(1), "0");
}

TEST_F(OpenglShaderTest, UploadsMat4ElementsInTheGivenOrder) {
    core::OpenglShader shader(vertexSource, fragmentSource);
    shader.use();
    double matrix[16];
    std::vector<float> expected;
    for (int k = 0; k < 16; ++k) {
        // Values from -0.7 to 0.8 in steps of 0.1 are all distinct, so any reordering would show
        // in the read-back.
        matrix[k] = 0.1 * k - 0.7;
        expected.push_back(static_cast<float>(matrix[k]));
    }
    GLCallRecorder recorder;
    shader.setMat4("m4", matrix);
    EXPECT_EQ(uniformFloats(shader.programName(), "m4", 16), expected);
    bool untransposed = false;
    for (const auto& call : recorder.calls()) {
        // Argument 2 is the transpose flag; the last glUniformMatrix4fv call is the one checked.
        if (call.name == "glUniformMatrix4fv")
            untransposed = call.arguments.at(2) == "GL_FALSE";
    }
    EXPECT_TRUE(untransposed);
}

// Double inputs become the nearest float, for example 1.0 / 3.0 is compared against
// static_cast<float>(1.0 / 3.0).
TEST_F(OpenglShaderTest, SettersUploadNearestFloatsOfTheirValues) {
    core::OpenglShader shader(vertexSource, fragmentSource);
    shader.use();
    const gl::GLuint program = shader.programName();

    shader.setFloat("f", 0.3f);
    EXPECT_EQ(uniformFloats(program, "f", 1), std::vector<float>{0.3f});

    shader.setInt("i", -7);
    gl::GLint integer = 0;
    gl::glGetUniformiv(program, gl::glGetUniformLocation(program, "i"), &integer);
    EXPECT_EQ(integer, -7);

    shader.setVec2("v2", 0.1f, 2.5f);
    EXPECT_EQ(uniformFloats(program, "v2", 2), (std::vector<float>{0.1f, 2.5f}));

    shader.setVec2("v2", TestVec2{1.0 / 3.0, -0.1});
    EXPECT_EQ(uniformFloats(program, "v2", 2), (std::vector<float>{static_cast<float>(1.0 / 3.0), -0.1f}));

    shader.setVec4("v4", TestVec4{0.1, 0.2, 1e-3, 1.0 / 7.0});
    EXPECT_EQ(uniformFloats(program, "v4", 4), (std::vector<float>{0.1f, 0.2f, 1e-3f, static_cast<float>(1.0 / 7.0)}));
}

// A name the program lacks has location -1, and no setter then issues an upload.
TEST_F(OpenglShaderTest, SkipsUniformsTheProgramLacks) {
    core::OpenglShader shader(vertexSource, fragmentSource);
    shader.use();
    GLCallRecorder recorder;
    shader.setFloat("absent", 1.0f);
    shader.setInt("absent", 1);
    shader.setVec2("absent", 1.0f, 1.0f);
    shader.setVec4("absent", TestVec4{1, 1, 1, 1});
    const TestAffine identity{1, 0, 0, 0, 1, 0};
    shader.setMat3Array("absent", &identity, 1);
    const double matrix[16] = {};
    shader.setMat4("absent", matrix);
    // One location lookup per setter and nothing else.
    EXPECT_EQ(recorder.names(), std::vector<std::string>(6, "glGetUniformLocation"));
}

// The texture unit is activated and the texture bound even when the sampler name is missing; only
// the uniform write is skipped.
TEST_F(OpenglShaderTest, SetTextureBindsTheUnitEvenWithoutTheSampler) {
    gl::GLuint textures[2] = {0, 0};
    gl::glGenTextures(2, textures);
    core::OpenglShader shader(vertexSource, fragmentSource);
    shader.use();
    gl::GLint value = 0;

    {
        GLCallRecorder recorder;
        shader.setTexture("absent", gl::GL_TEXTURE_2D, textures[0], 3);
        EXPECT_EQ(recorder.count("glUniform1i"), 0);
    }
    gl::glGetIntegerv(gl::GL_ACTIVE_TEXTURE, &value);
    // Unit 3 is GL_TEXTURE3.
    EXPECT_EQ(value, static_cast<gl::GLint>(gl::GL_TEXTURE3));
    gl::glGetIntegerv(gl::GL_TEXTURE_BINDING_2D, &value);
    EXPECT_EQ(static_cast<gl::GLuint>(value), textures[0]);

    shader.setTexture("tex", gl::GL_TEXTURE_2D, textures[1], 2);
    gl::glGetIntegerv(gl::GL_ACTIVE_TEXTURE, &value);
    EXPECT_EQ(value, static_cast<gl::GLint>(gl::GL_TEXTURE2));
    gl::glGetIntegerv(gl::GL_TEXTURE_BINDING_2D, &value);
    EXPECT_EQ(static_cast<gl::GLuint>(value), textures[1]);
    gl::glGetUniformiv(shader.programName(), gl::glGetUniformLocation(shader.programName(), "tex"), &value);
    // The sampler uniform holds the unit number, not the texture name.
    EXPECT_EQ(value, 2);

    // Restores unit 0 so later tests do not inherit unit 2.
    gl::glActiveTexture(gl::GL_TEXTURE0);
    gl::glDeleteTextures(2, textures);
}

// A vertex array and an array buffer are bound so the attribute state has somewhere to live and
// offsets refer into the buffer.
TEST_F(OpenglShaderTest, SwitchesVertexAttributesOnAndOff) {
    core::OpenglShader shader(vertexSource, fragmentSource);
    shader.use();
    gl::GLuint vao = 0;
    gl::GLuint vbo = 0;
    gl::glGenVertexArrays(1, &vao);
    gl::glBindVertexArray(vao);
    gl::glGenBuffers(1, &vbo);
    gl::glBindBuffer(gl::GL_ARRAY_BUFFER, vbo);

    // Arguments are index, byte offset and stride: 3 position floats take 12 bytes, so uv starts
    // at 12 and a vertex spans 12 + 8 = 20 bytes.
    shader.enableAttribute3f(0, 0, 20);
    shader.enableAttribute2f(1, 12, 20);
    const auto attribute = [](gl::GLuint index, gl::GLenum what) {
        gl::GLint value = 0;
        gl::glGetVertexAttribiv(index, what, &value);
        return value;
    };
    EXPECT_EQ(attribute(0, gl::GL_VERTEX_ATTRIB_ARRAY_ENABLED), 1);
    EXPECT_EQ(attribute(0, gl::GL_VERTEX_ATTRIB_ARRAY_SIZE), 3);
    EXPECT_EQ(attribute(0, gl::GL_VERTEX_ATTRIB_ARRAY_STRIDE), 20);
    EXPECT_EQ(attribute(1, gl::GL_VERTEX_ATTRIB_ARRAY_ENABLED), 1);
    EXPECT_EQ(attribute(1, gl::GL_VERTEX_ATTRIB_ARRAY_SIZE), 2);
    void* offset = nullptr;
    gl::glGetVertexAttribPointerv(1, gl::GL_VERTEX_ATTRIB_ARRAY_POINTER, &offset);
    // GL returns the buffer offset in the form of a pointer.
    EXPECT_EQ(reinterpret_cast<std::intptr_t>(offset), 12);

    shader.disableAttribute(0);
    shader.disableAttribute(1);
    EXPECT_EQ(attribute(0, gl::GL_VERTEX_ATTRIB_ARRAY_ENABLED), 0);
    EXPECT_EQ(attribute(1, gl::GL_VERTEX_ATTRIB_ARRAY_ENABLED), 0);

    // Unbinding before deletion leaves no deleted names bound for later tests.
    gl::glBindVertexArray(0);
    gl::glBindBuffer(gl::GL_ARRAY_BUFFER, 0);
    gl::glDeleteBuffers(1, &vbo);
    gl::glDeleteVertexArrays(1, &vao);
}

}  // namespace
}  // namespace render_test
