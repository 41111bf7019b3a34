// A test fixture: a stand-in host with the fixture effect loaded (once per suite), its script reset around
// each test, and what the effect saw at hand.
#pragma once

#include "effect_host/host.h"
#include "effect_host/testing/problem_list.h"
#include "fake_effect_control.h"

#include <gtest/gtest.h>

#include <memory>

namespace Brightloom::EffectHost {

class FakeEffectHostTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { deliverable = Deliverable::load(FAKE_EFFECT_PATH); }
    static void TearDownTestSuite() { deliverable.reset(); }

    void SetUp() override {
        setScript(FakeEffectScript{});
        host = std::make_unique<Host>(deliverable);
    }
    void TearDown() override {
        host.reset();
        setScript(FakeEffectScript{});
    }

    static void setScript(const FakeEffectScript& script) {
        auto set = reinterpret_cast<FakeEffectSetScript>(deliverable->module().findSymbol("fake_effect_set_script"));
        ASSERT_NE(set, nullptr);
        set(&script);
    }
    static const FakeEffectSeen& seen() {
        auto get = reinterpret_cast<FakeEffectGetSeen>(deliverable->module().findSymbol("fake_effect_seen"));
        return *get();
    }

    // Parameter setup, which must succeed.
    void setUpParams() {
        ASSERT_EQ(host->send(PF_Cmd_PARAMS_SETUP), PF_Err_NONE);
        ASSERT_TRUE(host->violations().empty()) << Testing::joined(host->violations());
    }

    static inline std::shared_ptr<Deliverable> deliverable;
    std::unique_ptr<Host> host;
};

}  // namespace Brightloom::EffectHost
