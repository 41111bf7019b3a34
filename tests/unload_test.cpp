// Each deliverable loaded, set up, rendering on two threads and unloaded without global setdown, thirty times
// in one process, as a host may unload a plug-in: what the deliverable made (its contexts, windows, window
// classes, GL objects and memory) goes with it, and the host's context stays current.
#include "effect_host/deliverable.h"
#include "effect_host/host.h"
#include "effect_host/host_gl_context.h"
#include "effect_host/testing/problem_list.h"
#include "gl_core/tests/gl_test_support.h"

#include <gtest/gtest.h>

#include <link.h>
#include <malloc.h>
#include <pthread.h>
#include <stdlib.h>
#include <sys/mman.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>

namespace Brightloom::EffectHost {
namespace {

namespace fs = std::filesystem;
using gl_core_test::LiveObjects;

constexpr int kCycles = 30;
// Less than one cycle left behind before (about 10 MB for BL Mount Box, 18 MB for BL Glide Pack), twice what
// the driver's own caches and the allocator's bookkeeping add over the thirty cycles (under 2 MB).
constexpr std::int64_t kAllowedGrowthKiB = 4 * 1024;

struct DeliverableCase {
    const char* name;
    const char* path;
};

void PrintTo(const DeliverableCase& deliverable, std::ostream* out) { *out << deliverable.name; }

const DeliverableCase kDeliverables[] = {
    {"BLMountBox", BL_MOUNT_BOX_PATH},
#ifdef BL_GLIDE_PACK_PATH
    {"BLGlidePack", BL_GLIDE_PACK_PATH},
#endif
};

// For the whole program, the allocator's thresholds are held at their starting values (128 KiB): left to
// themselves they grow with the sizes freed so far (up to 64 MiB), and the freed memory below them that a heap
// keeps resident would come and go with the order of the frees.
class HeldAllocatorThresholds : public ::testing::Environment {
public:
    void SetUp() override {
        constexpr int bytes = 128 * 1024;
        mallopt(M_TRIM_THRESHOLD, bytes);
        mallopt(M_MMAP_THRESHOLD, bytes);
    }
};
::testing::Environment* const heldAllocatorThresholds =
    ::testing::AddGlobalTestEnvironment(new HeldAllocatorThresholds);

// Anonymous resident memory in KiB (the heaps, stacks and generated code where what is not freed stays; the
// pages of the libraries come and go with the system's file cache), after the allocator has given back to
// the system what it holds unused.
std::int64_t anonymousResidentKiB() {
    malloc_trim(0);
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("RssAnon:", 0) == 0)
            return std::stoll(line.substr(8));
    throw std::runtime_error("no RssAnon in /proc/self/status");
}

bool isLoaded(const std::string& path) {
    struct Search {
        const std::string& path;
        bool found;
    } search{path, false};
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* data) {
            auto* search = static_cast<Search*>(data);
            if (info->dlpi_name && search->path == info->dlpi_name)
                search->found = true;
            return 0;
        },
        &search);
    return search.found;
}

// Runs `step` on a new thread whose stack is mapped here and unmapped once it has ended: the C library keeps
// the stacks of ended threads it made for later threads, with whatever pages they touched.
void onThreadWithStackOfItsOwn(const std::function<void()>& step) {
    constexpr std::size_t stackBytes = std::size_t(8) << 20;
    void* stack = mmap(nullptr, stackBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(stack, MAP_FAILED);
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstack(&attributes, stack, stackBytes);
    pthread_t thread;
    const int made = pthread_create(
        &thread, &attributes,
        [](void* argument) -> void* {
            (*static_cast<const std::function<void()>*>(argument))();
            return nullptr;
        },
        const_cast<std::function<void()>*>(&step));
    pthread_attr_destroy(&attributes);
    EXPECT_EQ(made, 0);
    if (made == 0)
        pthread_join(thread, nullptr);
    munmap(stack, stackBytes);
}

class UnloadTest : public ::testing::TestWithParam<DeliverableCase> {
protected:
    // The deliverable is loaded from a copy of its own, which nothing else in the process holds loaded.
    void SetUp() override {
        const std::string pattern = (fs::path(::testing::TempDir()) / "bl_unload_XXXXXX").string();
        std::string buffer = pattern;
        ASSERT_NE(mkdtemp(buffer.data()), nullptr) << "cannot make a folder from " << pattern;
        folder = buffer;
        copy = (fs::path(folder) / fs::path(GetParam().path).filename()).string();
        fs::copy_file(GetParam().path, copy);
    }
    void TearDown() override {
        if (!folder.empty())
            fs::remove_all(folder);
    }

    // Sends a command, checking the effect's manners; false (the failure recorded) when it went wrong.
    static bool sent(Host& host, PF_Cmd command) {
        const PF_Err result = host.send(command);
        EXPECT_EQ(result, PF_Err_NONE) << "command " << command;
        EXPECT_TRUE(host.violations().empty()) << "command " << command << ":" << Testing::joined(host.violations());
        return result == PF_Err_NONE && host.violations().empty();
    }

    // A render of a transparent own layer without other layers, which both effects turn into transparent black.
    static void renderTransparentBlack(Host& host) {
        constexpr int width = 64;
        constexpr int height = 36;
        host.setInput(World(width, height));
        if (!sent(host, PF_Cmd_RENDER))
            return;
        World expected(width, height);
        expected.fill(PF_Pixel{0, 0, 0, 0});
        EXPECT_EQ(host.output().countDifferences(expected), 0u) << "pixels that are not transparent black";
    }

    // Load, global and parameter setup, a render on this thread and one on another, unload without setdown.
    void cycle(HostGlContext& hostContext) {
        {
            Host host(Deliverable::load(copy));
            ASSERT_TRUE(hostContext.makeCurrent());
            ASSERT_TRUE(sent(host, PF_Cmd_GLOBAL_SETUP));
            ASSERT_TRUE(sent(host, PF_Cmd_PARAMS_SETUP));
            renderTransparentBlack(host);
            onThreadWithStackOfItsOwn([&host] { renderTransparentBlack(host); });
        }  // the host lets the deliverable go: it is unloaded here, with the host's context current
        EXPECT_FALSE(isLoaded(copy)) << "the deliverable was not unloaded";
        EXPECT_EQ(currentGlContext(), hostContext.handles()) << "the unload changed the host's current context";
    }

    std::string folder;
    std::string copy;
};

TEST_P(UnloadTest, ThirtyCyclesWithoutGlobalSetdownLeaveNoObjectAndNoMemoryBehind) {
    HostGlContext hostContext;
    const LiveObjects before = LiveObjects::now();
    cycle(hostContext);
    EXPECT_EQ(LiveObjects::now(), before) << "after cycle 1";
    [[maybe_unused]] const std::int64_t afterFirst = anonymousResidentKiB();
    for (int number = 2; number <= kCycles && !HasFailure(); ++number) {
        cycle(hostContext);
        EXPECT_EQ(LiveObjects::now(), before) << "after cycle " << number;
    }
    [[maybe_unused]] const std::int64_t afterLast = anonymousResidentKiB();
#ifndef __SANITIZE_ADDRESS__  // the sanitizer's allocator holds freed memory back in its quarantine
    EXPECT_LE(afterLast - afterFirst, kAllowedGrowthKiB)
        << "resident memory went from " << afterFirst << " KiB after the first cycle to " << afterLast
        << " KiB after the last";
#endif
}

INSTANTIATE_TEST_SUITE_P(Deliverables, UnloadTest, ::testing::ValuesIn(kDeliverables),
                         [](const ::testing::TestParamInfo<DeliverableCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace Brightloom::EffectHost
