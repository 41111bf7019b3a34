// Holds one host suite, acquired by name and version through the basic suite, for the length of a scope.
#pragma once

#include "gl_core/namespace.h"

#include <host_api/suites.h>

#include <cstdint>

namespace Brightloom::BL_GL_CORE_NAMESPACE {

class SuiteScoper {
public:
    // Throws the integer A_Err_MISSING_SUITE (13) when the host refuses; nothing is held then.
    SuiteScoper(SPBasicSuite* basicSuite, const char* name, int32_t version);
    ~SuiteScoper();

    SuiteScoper(const SuiteScoper&) = delete;
    SuiteScoper& operator=(const SuiteScoper&) = delete;

    // The suite's function table, seen as the suite type the caller asked for by name and version.
    template <typename Suite>
    const Suite* get() const {
        return static_cast<const Suite*>(suite);
    }

    // Gives the suite back once; the host's result is ignored and nothing is thrown.
    void release() noexcept;

private:
    const void* suite;
    SPBasicSuite* basic;
    const char* suiteName;
    int32_t suiteVersion;
};

}  // namespace Brightloom::BL_GL_CORE_NAMESPACE
