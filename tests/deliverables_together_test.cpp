// Every deliverable of this build loaded into one stand-in host process, as the compositing host loads all
// its plug-ins: each must keep to itself (its own glbinding, GL core, contexts and lock) and render what it
// renders alone, taking turns and from several threads at once. Each deliverable is loaded twice, the
// second time from a copy of its file, so that a deliverable's own twin in the process is covered too.
#include "effect_host/deliverable.h"
#include "effect_host/host.h"
#include "effect_host/testing/scratch_folder.h"
#include "tests/together/scenes.h"

#include <gtest/gtest.h>

#include <link.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <thread>

namespace Brightloom::Together {
namespace {

using EffectHost::Deliverable;
using EffectHost::Host;
using EffectHost::World;

// Each scene of each module twice, in both tests.
constexpr int kTimesEachScene = 2;

struct LoadedModule {
    std::string label;  // "BLMountBox", "BLMountBox (copy)"
    std::shared_ptr<Deliverable> deliverable;
    std::vector<Scene> scenes;
};

std::string fileNameOf(const std::string& path) { return std::filesystem::path(path).filename().string(); }

class DeliverablesTogether : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        try {
            scratch = std::make_unique<EffectHost::Testing::ScratchFolder>();
            folder = scratch->path();
            writeSceneImages(folder);
            std::filesystem::create_directory(folder + "/copies");
            for (const DeliverableModule& module : deliverablesOfThisBuild()) {
                const std::vector<Scene> scenes = scenesOf(module.name);
                if (scenes.empty())
                    throw std::runtime_error(module.name + " has no scene");
                for (const Scene& scene : scenes)
                    references.emplace(scene.name, renderAlone(scene, module.path, folder));
                const std::string copy = folder + "/copies/" + fileNameOf(module.path);
                std::filesystem::copy_file(module.path, copy);
                modules.push_back({module.name, Deliverable::load(module.path), scenes});
                modules.push_back({module.name + " (copy)", Deliverable::load(copy), scenes});
            }
        } catch (const std::exception& error) {
            setUpFailure = error.what();
        }
    }

    static void TearDownTestSuite() {
        modules.clear();  // unloads the modules before their copies go
        references.clear();
        scratch.reset();
    }

    void SetUp() override {
        if (!setUpFailure.empty())
            FAIL() << setUpFailure;  // the test body does not run
    }

    // One host per loaded module, global setup sent.
    static std::vector<std::unique_ptr<Host>> setUpHosts() {
        std::vector<std::unique_ptr<Host>> hosts;
        for (const LoadedModule& module : modules) {
            hosts.push_back(std::make_unique<Host>(module.deliverable));
            sendCleanly(*hosts.back(), PF_Cmd_GLOBAL_SETUP, (module.label + ": global setup").c_str());
        }
        return hosts;
    }

    static void setDown(std::vector<std::unique_ptr<Host>>& hosts) {
        for (std::size_t i = 0; i < hosts.size(); ++i)
            EXPECT_NO_THROW(sendCleanly(*hosts[i], PF_Cmd_GLOBAL_SETDOWN, "global setdown")) << modules[i].label;
    }

    // Renders the scene on the calling thread and checks it; empty when all is well, else what is wrong.
    static std::string renderAndCheck(Host& host, const std::string& label, const Scene& scene) {
        try {
            applyScene(host, scene, folder);
            const PF_Err result = host.send(PF_Cmd_RENDER);
            if (result != PF_Err_NONE || !host.violations().empty())
                return label + ", " + scene.name + ": render returned " + std::to_string(result) +
                       (host.violations().empty() ? "" : ", " + host.violations().front());
            if (host.lastCommand().glAfter != host.lastCommand().glBefore)
                return label + ", " + scene.name + ": the render left another GL context current";
            const std::string problem = checkRender(scene, references.at(scene.name), host.output());
            return problem.empty() ? "" : label + ", " + problem;
        } catch (const std::exception& error) {
            return label + ", " + scene.name + ": " + error.what();
        }
    }

    // Every scene of the module kTimesEachScene times, in turn; the problems found.
    static std::vector<std::string> renderEveryScene(Host& host, const LoadedModule& module) {
        std::vector<std::string> problems;
        for (int time = 0; time < kTimesEachScene; ++time)
            for (const Scene& scene : module.scenes)
                if (std::string problem = renderAndCheck(host, module.label, scene); !problem.empty())
                    problems.push_back(problem);
        return problems;
    }

    static std::unique_ptr<EffectHost::Testing::ScratchFolder> scratch;
    static std::string folder;
    static std::map<std::string, World> references;  // by scene name
    static std::vector<LoadedModule> modules;
    static std::string setUpFailure;
};

std::unique_ptr<EffectHost::Testing::ScratchFolder> DeliverablesTogether::scratch;
std::string DeliverablesTogether::folder;
std::map<std::string, World> DeliverablesTogether::references;
std::vector<LoadedModule> DeliverablesTogether::modules;
std::string DeliverablesTogether::setUpFailure;

std::vector<std::string> loadedObjects() {
    std::vector<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* data) {
            static_cast<std::vector<std::string>*>(data)->push_back(info->dlpi_name ? info->dlpi_name : "");
            return 0;
        },
        &names);
    return names;
}

TEST_F(DeliverablesTogether, NoModuleBringsASharedGlbinding) {
    const std::vector<std::string> objects = loadedObjects();
    for (const LoadedModule& module : modules) {
        const std::string& path = module.deliverable->path();
        EXPECT_NE(std::find(objects.begin(), objects.end(), path), objects.end()) << path << " is not loaded";
    }
    for (const std::string& object : objects)
        EXPECT_EQ(object.find("glbinding"), std::string::npos) << object << " is loaded";
}

TEST_F(DeliverablesTogether, EachSceneRenderedAloneShowsWhatItShould) {
    for (const DeliverableModule& module : deliverablesOfThisBuild())
        for (const Scene& scene : scenesOf(module.name)) {
            const std::string problem = checkShows(scene, references.at(scene.name));
            EXPECT_TRUE(problem.empty()) << module.name << ", rendered alone: " << problem;
        }
}

TEST_F(DeliverablesTogether, RenderedInTurnEachMatchesItsRenderAlone) {
    std::vector<std::unique_ptr<Host>> hosts = setUpHosts();
    // Round by round, every module renders its next scene: the modules' renders interleave.
    std::size_t longest = 0;
    for (const LoadedModule& module : modules)
        longest = std::max(longest, module.scenes.size());
    for (std::size_t round = 0; round < longest * kTimesEachScene; ++round)
        for (std::size_t i = 0; i < modules.size(); ++i) {
            const Scene& scene = modules[i].scenes[round % modules[i].scenes.size()];
            const std::string problem = renderAndCheck(*hosts[i], modules[i].label, scene);
            EXPECT_TRUE(problem.empty()) << "round " << round << ": " << problem;
        }
    setDown(hosts);
}

TEST_F(DeliverablesTogether, RenderedFromThreadsAtOnceEachMatchesItsRenderAlone) {
    std::vector<std::unique_ptr<Host>> hosts = setUpHosts();
    std::vector<std::vector<std::string>> problems(modules.size());
    std::atomic<std::size_t> waiting{modules.size()};
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < modules.size(); ++i)
        threads.emplace_back([&, i] {
            // All threads start together, so that the modules' renders overlap.
            waiting.fetch_sub(1);
            while (waiting.load() > 0)
                std::this_thread::yield();
            problems[i] = renderEveryScene(*hosts[i], modules[i]);
        });
    for (std::thread& thread : threads)
        thread.join();
    for (std::size_t i = 0; i < modules.size(); ++i)
        for (const std::string& problem : problems[i])
            ADD_FAILURE() << "from its own thread: " << problem;
    // The rendering threads have ended; setdown on this one still frees their contexts and the root.
    setDown(hosts);
}

}  // namespace
}  // namespace Brightloom::Together
