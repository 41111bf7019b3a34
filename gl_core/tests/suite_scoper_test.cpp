// Holding a host suite: acquired by name and version, released exactly once with the same name and version,
// and nothing released when the host refuses.
#include "gl_core/suite_scoper.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using Brightloom::BL_GL_CORE_NAMESPACE::SuiteScoper;

// A basic suite that hands out one table and records every call.
struct FakeBasicSuite {
    using Call = std::pair<std::string, int32_t>;
    // Each acquire and release call is appended here as a (name, version) pair, so tests can check
    // both how many calls were made and their arguments.
    static inline std::vector<Call> acquired, released;
    // When set, acquire still records the call but returns 1 without writing the suite pointer,
    // which models a host that refuses the suite.
    static inline bool refuse = false;
    // Every release call returns this value; a nonzero value lets a test check that a failing
    // release does not surface as an exception.
    static inline SPErr releaseResult = 0;
    // Tests compare the pointer that acquire hands out with this object's address; the value
    // itself is never read.
    static inline const int table = 42;

    static SPErr acquire(const char* name, int32_t version, const void** suite) {
        acquired.emplace_back(name, version);
        if (refuse)
            return 1;
        *suite = &table;
        return 0;
    }
    static SPErr release(const char* name, int32_t version) {
        released.emplace_back(name, version);
        return releaseResult;
    }
    static void reset() {
        acquired.clear();
        released.clear();
        refuse = false;
        releaseResult = 0;
    }

    // Both entries are static functions, so every instance shares the same call logs and flags.
    SPBasicSuite basic{&FakeBasicSuite::acquire, &FakeBasicSuite::release};
};

class SuiteScoperTest : public ::testing::Test {
protected:
    // The static logs and flags outlive each test, so they are cleared before every one.
    void SetUp() override { FakeBasicSuite::reset(); }
    FakeBasicSuite host;
};

TEST_F(SuiteScoperTest, AcquiredSuiteIsReleasedOnceWithItsNameAndVersion) {
    const FakeBasicSuite::Call suites[] = {{"PF ANSI Suite", 1}, {"PF Handle Suite", 2}};
    for (const auto& [name, version] : suites) {
        SCOPED_TRACE(name);
        // Cleared on each pass so the logs hold only the calls for the suite under test.
        FakeBasicSuite::reset();
        {
            SuiteScoper scoper(&host.basic, name.c_str(), version);
            // While the scoper is alive, get must return exactly the address that acquire wrote,
            // and nothing may have been released yet.
            EXPECT_EQ(scoper.get<int>(), &FakeBasicSuite::table);
            EXPECT_TRUE(FakeBasicSuite::released.empty());
        }
        // Leaving the block ends the scoper's lifetime. That must produce exactly one acquire and
        // one release, with the same name and version.
        EXPECT_EQ(FakeBasicSuite::acquired, (std::vector<FakeBasicSuite::Call>{{name, version}}));
        EXPECT_EQ(FakeBasicSuite::released, (std::vector<FakeBasicSuite::Call>{{name, version}}));
    }
}

TEST_F(SuiteScoperTest, RefusedSuiteThrowsThirteenAndReleasesNothing) {
    FakeBasicSuite::refuse = true;
    int thrown = 0;
    try {
        SuiteScoper scoper(&host.basic, "PF ANSI Suite", 1);
    } catch (int code) {
        thrown = code;
    }
    EXPECT_EQ(thrown, 13);
    EXPECT_EQ(FakeBasicSuite::acquired.size(), 1u);
    // The refused acquire is still logged, but a suite that was never handed out must not be
    // released.
    EXPECT_TRUE(FakeBasicSuite::released.empty());
}

TEST_F(SuiteScoperTest, MissingBasicSuiteThrowsThirteen) {
    int thrown = 0;
    try {
        SuiteScoper scoper(nullptr, "PF ANSI Suite", 1);
    } catch (int code) {
        thrown = code;
    }
    EXPECT_EQ(thrown, 13);
}

TEST_F(SuiteScoperTest, ExplicitReleaseIsNotRepeatedByTheDestructor) {
    {
        SuiteScoper scoper(&host.basic, "PF Handle Suite", 2);
        scoper.release();
        EXPECT_EQ(FakeBasicSuite::released.size(), 1u);
        // The second release must add no call, and the count checked after the block shows the
        // destructor adds none either.
        scoper.release();
    }
    EXPECT_EQ(FakeBasicSuite::released.size(), 1u);
}

TEST_F(SuiteScoperTest, ReleasedDuringUnwindingAndAFailedReleaseThrowsNothing) {
    // Release now fails while the runtime_error unwinds the scoper. A destructor that threw here
    // would end the program through std::terminate instead of letting EXPECT_THROW see the
    // original exception.
    FakeBasicSuite::releaseResult = 5;
    EXPECT_THROW(
        {
            SuiteScoper scoper(&host.basic, "PF ANSI Suite", 1);
            throw std::runtime_error("command failed");
        },
        std::runtime_error);
    // Even during unwinding, and even though it fails, the release still happens once with the
    // acquired name and version.
    EXPECT_EQ(FakeBasicSuite::released, (std::vector<FakeBasicSuite::Call>{{"PF ANSI Suite", 1}}));
}

}  // namespace
