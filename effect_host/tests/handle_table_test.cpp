#include "effect_host/handle_table.h"
#include "effect_host/testing/problem_list.h"

#include <gtest/gtest.h>

namespace Brightloom::EffectHost {
namespace {

using Testing::mentions;

TEST(HandleTable, AWellUsedHandleLeavesNothingBehind) {
    HandleTable table;
    std::vector<std::string> problems;
    PF_Handle handle = table.create(64);
    ASSERT_NE(handle, nullptr);
    void* memory = table.lock(handle, problems);
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(memory, *handle);
    EXPECT_EQ(table.size(handle, problems), 64u);
    static_cast<unsigned char*>(memory)[63] = 1;  // the whole size is usable
    table.unlock(handle, problems);
    table.dispose(handle, problems);
    table.reportOutstanding(problems);
    EXPECT_TRUE(problems.empty()) << problems.front();
    EXPECT_EQ(table.live(), 0);
}

TEST(HandleTable, RefusesSizesBeyondItsLimit) {
    HandleTable table;
    EXPECT_EQ(table.create(HandleTable::kMaxHandleBytes + 1), nullptr);
    EXPECT_EQ(table.live(), 0);
}

TEST(HandleTable, ReportsEachMisuse) {
    struct Case {
        const char* what;
        void (*misuse)(HandleTable&, PF_Handle, std::vector<std::string>&);
        const char* message;
    };
    const Case cases[] = {
        {"leak", [](HandleTable&, PF_Handle, std::vector<std::string>&) {}, "not disposed"},
        {"double dispose",
         [](HandleTable& t, PF_Handle h, std::vector<std::string>& p) {
             t.dispose(h, p);
             t.dispose(h, p);
         },
         "after it was disposed"},
        {"dispose while locked",
         [](HandleTable& t, PF_Handle h, std::vector<std::string>& p) {
             t.lock(h, p);
             t.dispose(h, p);
         },
         "while it is locked"},
        {"unlock without lock", [](HandleTable& t, PF_Handle h, std::vector<std::string>& p) { t.unlock(h, p); },
         "not locked"},
        {"left locked",
         [](HandleTable& t, PF_Handle h, std::vector<std::string>& p) { t.lock(h, p); },
         "still locked"},
        {"lock after dispose",
         [](HandleTable& t, PF_Handle h, std::vector<std::string>& p) {
             t.dispose(h, p);
             EXPECT_EQ(t.lock(h, p), nullptr);
         },
         "after it was disposed"},
        {"foreign handle",
         [](HandleTable& t, PF_Handle, std::vector<std::string>& p) {
             void* memory = nullptr;
             t.dispose(&memory, p);
         },
         "never made"},
    };
    for (const Case& c : cases) {
        HandleTable table;
        std::vector<std::string> problems;
        PF_Handle handle = table.create(8);
        c.misuse(table, handle, problems);
        table.reportOutstanding(problems);
        EXPECT_TRUE(mentions(problems, c.message)) << c.what;
    }
}

TEST(HandleTable, ReportsALeakOnce) {
    HandleTable table;
    std::vector<std::string> problems;
    table.create(8);
    table.reportOutstanding(problems);
    table.reportOutstanding(problems);
    EXPECT_EQ(problems.size(), 1u);
    EXPECT_EQ(table.live(), 1);
}

}  // namespace
}  // namespace Brightloom::EffectHost
