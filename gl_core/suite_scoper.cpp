#include "gl_core/suite_scoper.h"

namespace Brightloom::BL_GL_CORE_NAMESPACE {

SuiteScoper::SuiteScoper(SPBasicSuite* basicSuite, const char* name, int32_t version)
    : suite(nullptr), basic(basicSuite), suiteName(name), suiteVersion(version) {
    // A host without a basic suite offers no suite at all.
    if (!basic || !basic->AcquireSuite)
        throw static_cast<int>(A_Err_MISSING_SUITE);
    if (basic->AcquireSuite(suiteName, suiteVersion, &suite) != 0) {
        suite = nullptr;
        throw static_cast<int>(A_Err_MISSING_SUITE);
    }
    if (!suite) {
        // Acquired without a table: give it back so the host's count stays even, and treat it as missing.
        if (basic->ReleaseSuite)
            static_cast<void>(basic->ReleaseSuite(suiteName, suiteVersion));
        throw static_cast<int>(A_Err_MISSING_SUITE);
    }
}

SuiteScoper::~SuiteScoper() { release(); }

void SuiteScoper::release() noexcept {
    if (!suite)
        return;
    suite = nullptr;
    if (basic->ReleaseSuite)
        static_cast<void>(basic->ReleaseSuite(suiteName, suiteVersion));
}

}  // namespace Brightloom::BL_GL_CORE_NAMESPACE
