// Runs a check in a newly started copy of the test program, for checks whose premise holds only in a process
// without history (as when ctest starts the program for one case).
#pragma once

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

namespace gl_core_test {

// In the copy: runs the check, writes each of its failures on standard error (which the calling case shows
// when it fails) and ends the copy, with status 0 when there were none.
[[noreturn]] inline void runReportingFailures(const std::function<void()>& check) {
    testing::TestPartResultArray results;
    {
        testing::ScopedFakeTestPartResultReporter reporter(
            testing::ScopedFakeTestPartResultReporter::INTERCEPT_ALL_THREADS, &results);
        check();
    }
    bool failed = false;
    for (int i = 0; i < results.size(); ++i) {
        const testing::TestPartResult& result = results.GetTestPartResult(i);
        if (!result.failed())
            continue;
        failed = true;
        std::fprintf(stderr, "%s:%d: %s\n", result.file_name() ? result.file_name() : "?", result.line_number(),
                     result.message());
    }
    std::exit(failed ? 1 : 0);
}

// The copy runs the calling case up to here (its fixture's SetUp included), then `check`.
inline void inFreshProcess(const std::function<void()>& check) {
    // Re-executes the program instead of forking one that holds GL contexts and driver threads.
    const std::string previousStyle = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(runReportingFailures(check), testing::ExitedWithCode(0), "") << "the check failed in a fresh process";
    GTEST_FLAG_SET(death_test_style, previousStyle);
}

}  // namespace gl_core_test
