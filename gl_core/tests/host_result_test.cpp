// What the host receives for each way a command can end: nothing thrown ever reaches it.
#include "gl_core/aesdk_opengl_fault.h"
#include "gl_core/gl_out_of_memory.h"
#include "gl_core/host_result.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <system_error>

namespace {

using Brightloom::BL_GL_CORE_NAMESPACE::AESDK_OpenGL_Fault;
using Brightloom::BL_GL_CORE_NAMESPACE::GLOutOfMemory;
using Brightloom::BL_GL_CORE_NAMESPACE::resultForHost;

// One way a command can end, paired with the PF_Err that the host should get for it.
struct Ending {
    const char* label;
    std::function<PF_Err()> command;
    PF_Err expected;
};

TEST(ResultForHostTest, EachEndingGivesItsHostCode) {
    // Returned codes pass through unchanged. Any thrown integer gives PF_Err_BAD_CALLBACK_PARAM,
    // whatever its value. std::bad_alloc and GLOutOfMemory give PF_Err_OUT_OF_MEMORY. Every other
    // throw, whether a std::exception subclass or a non-standard type such as a double, gives
    // PF_Err_INTERNAL_STRUCT_DAMAGED.
    const Ending endings[] = {
        {"no error", [] { return PF_Err(PF_Err_NONE); }, PF_Err_NONE},
        {"host error passed on", [] { return PF_Err(PF_Err_INVALID_INDEX); }, PF_Err_INVALID_INDEX},
        {"missing suite", []() -> PF_Err { throw 13; }, PF_Err_BAD_CALLBACK_PARAM},
        {"out of host memory", []() -> PF_Err { throw 4; }, PF_Err_BAD_CALLBACK_PARAM},
        {"any integer", []() -> PF_Err { throw -7; }, PF_Err_BAD_CALLBACK_PARAM},
        {"allocation failure", []() -> PF_Err { throw std::bad_alloc(); }, PF_Err_OUT_OF_MEMORY},
        {"graphics driver out of memory", []() -> PF_Err { throw GLOutOfMemory(); }, PF_Err_OUT_OF_MEMORY},
        {"context fault", []() -> PF_Err { throw AESDK_OpenGL_Fault(1); }, PF_Err_INTERNAL_STRUCT_DAMAGED},
        {"lock error",
         []() -> PF_Err { throw std::system_error(std::make_error_code(std::errc::resource_deadlock_would_occur)); },
         PF_Err_INTERNAL_STRUCT_DAMAGED},
        {"standard exception", []() -> PF_Err { throw std::runtime_error("x"); }, PF_Err_INTERNAL_STRUCT_DAMAGED},
        {"non-standard type", []() -> PF_Err { throw 2.5; }, PF_Err_INTERNAL_STRUCT_DAMAGED},
    };
    // The label is streamed so that a failure names the ending, because the table rows themselves
    // print as bytes.
    for (const Ending& ending : endings) {
        EXPECT_EQ(resultForHost(ending.command), ending.expected) << ending.label;
    }
}

}  // namespace
