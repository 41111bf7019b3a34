/*
 * Tests the HandleTable behind effect handles: create hands out a handle, and lock, unlock, size
 * and dispose each take a problem list that any misuse is appended to as text. reportOutstanding
 * adds what is still alive or locked at the end. Each test builds its own table and list, and most
 * check only that the list mentions a given phrase. The last test cycles through many handles to
 * show that the table's own memory follows the live handles, and that a disposed handle is still
 * recognised long after.
 */
#include "effect_host/handle_table.h"
#include "effect_host/testing/problem_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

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
    // The locked memory is what the handle points at, so an effect that dereferences the handle
    // itself reaches the same bytes.
    EXPECT_EQ(memory, *handle);
    EXPECT_EQ(table.size(handle, problems), 64u);
    // Writing index 63 of a 64-byte handle touches the last byte it promised.
    static_cast<unsigned char*>(memory)[63] = 1;  // the whole size is usable
    table.unlock(handle, problems);
    table.dispose(handle, problems);
    // After a balanced lock, unlock and dispose, reporting adds nothing; problems.front() is
    // streamed only when the expectation fails, so it never reads an empty list.
    table.reportOutstanding(problems);
    EXPECT_TRUE(problems.empty()) << problems.front();
    EXPECT_EQ(table.live(), 0);
}

TEST(HandleTable, RefusesSizesBeyondItsLimit) {
    HandleTable table;
    // One byte above kMaxHandleBytes gives null, and no live handle is counted for the refusal.
    EXPECT_EQ(table.create(HandleTable::kMaxHandleBytes + 1), nullptr);
    EXPECT_EQ(table.live(), 0);
}

TEST(HandleTable, ReportsEachMisuse) {
    struct Case {
        const char* what;
        void (*misuse)(HandleTable&, PF_Handle, std::vector<std::string>&);
        const char* message;
    };
    // Each case gets a fresh table and an 8-byte handle, runs its misuse and then
    // reportOutstanding; the case passes when some problem contains its message. The leak case
    // does nothing, so only the final report can supply "not disposed".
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
        {"left locked", [](HandleTable& t, PF_Handle h, std::vector<std::string>& p) { t.lock(h, p); }, "still locked"},
        {"lock after dispose",
         [](HandleTable& t, PF_Handle h, std::vector<std::string>& p) {
             t.dispose(h, p);
             // Locking a disposed handle both reports it and returns null, so no memory is handed
             // back.
             EXPECT_EQ(t.lock(h, p), nullptr);
         },
         "after it was disposed"},
        {"the next slot's address, never handed out",
         [](HandleTable& t, PF_Handle h, std::vector<std::string>& p) { t.lock(h + 1, p); }, "never made"},
        {"foreign handle",
         [](HandleTable& t, PF_Handle, std::vector<std::string>& p) {
             // The address of a local pointer has the shape of a handle, but the table never made
             // it.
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
        // Reporting runs for every case, so misuses that leave the handle alive or locked are
        // caught at the end as well.
        table.reportOutstanding(problems);
        EXPECT_TRUE(mentions(problems, c.message)) << c.what;
    }
}

TEST(HandleTable, ReportsALeakOnce) {
    HandleTable table;
    std::vector<std::string> problems;
    table.create(8);
    table.reportOutstanding(problems);
    // A second report adds nothing: the leak is reported once, and reporting does not dispose the
    // handle, which is still counted live.
    table.reportOutstanding(problems);
    EXPECT_EQ(problems.size(), 1u);
    EXPECT_EQ(table.live(), 1);
}

// A long-running host makes and disposes handles at every render: what the table holds stays bounded by the
// handles alive, and no handle is handed out twice, so that a stale one never reaches a newer allocation.
TEST(HandleTable, AfterManyHandlesItHoldsOnlyWhatTheLiveOnesNeed) {
    HandleTable table;
    std::vector<std::string> problems;
    PF_Handle kept = table.create(8);
    ASSERT_NE(kept, nullptr);
    const PF_Handle first = table.create(16);
    ASSERT_NE(first, nullptr);
    table.dispose(first, problems);
    std::set<PF_Handle> handed{kept, first};
    std::size_t mostSlotBytes = 0;
    // Five chunks' worth of slots plus seven, so the loop crosses several chunk boundaries and
    // stops partway into one.
    const std::size_t cycles = 5 * HandleSlots::kSlotsPerChunk + 7;
    for (std::size_t i = 0; i < cycles; ++i) {
        PF_Handle handle = table.create(16);
        ASSERT_NE(handle, nullptr);
        // insert returns false in .second for a pointer already in the set, which would mean a
        // slot address was handed out again.
        EXPECT_TRUE(handed.insert(handle).second) << "handed out twice: " << handle;
        ASSERT_NE(table.lock(handle, problems), nullptr);
        table.unlock(handle, problems);
        table.dispose(handle, problems);
        // The peak of the table's slot memory across the loop, not only its final value.
        mostSlotBytes = std::max(mostSlotBytes, table.slotBytes());
    }
    ASSERT_TRUE(problems.empty()) << Testing::joined(problems);
    EXPECT_EQ(table.live(), 1);
    // The kept handle pins its chunk; one more chunk serves everything else.
    EXPECT_LE(mostSlotBytes, 2 * HandleSlots::kChunkBytes);

    // The first handle, disposed all those handles ago, is still known as disposed.
    EXPECT_EQ(table.lock(first, problems), nullptr);
    // The stale first handle is still recognised: the report names the lock and the earlier
    // disposal.
    EXPECT_TRUE(mentions(problems, "lock of handle")) << Testing::joined(problems);
    EXPECT_TRUE(mentions(problems, "after it was disposed")) << Testing::joined(problems);
    // The kept handle still answers its own size after all the cycles around it.
    EXPECT_EQ(table.size(kept, problems), 8u);
    table.dispose(kept, problems);
    EXPECT_EQ(table.live(), 0);
}

}  // namespace
}  // namespace Brightloom::EffectHost
