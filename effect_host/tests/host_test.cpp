// The stand-in host driving the fixture effect: the records it hands over, the callbacks and suites, the
// faults it injects and the manners it checks.
#include "effect_host/host.h"
#include "effect_host/host_callbacks.h"
#include "effect_host/host_error.h"
#include "effect_host/testing/cut_copy.h"
#include "effect_host/testing/problem_list.h"
#include "effect_host/testing/scratch_folder.h"
#include "fake_effect_host.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <thread>

namespace Brightloom::EffectHost {
namespace {

using Testing::joined;
using Testing::mentions;

// Every pixel of the world equals `pixel`.
bool uniform(const World& world, PF_Pixel pixel) {
    // Scans every row and column and stops at the first mismatch; a world with zero width or
    // height counts as uniform.
    for (int y = 0; y < world.height(); ++y)
        for (int x = 0; x < world.width(); ++x)
            if (world.pixel(x, y) != pixel)
                return false;
    return true;
}

// An input image whose pixels all differ: (255, x, y, x ^ y).
World patterned(int width, int height, int rowbytes = 0) {
    World world(width, height, rowbytes);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            world.setPixel(x, y, PF_Pixel{255, A_u_char(x), A_u_char(y), A_u_char(x ^ y)});
    return world;
}

using HostTest = FakeEffectHostTest;

TEST_F(HostTest, FindsTheEntryPointThatThePropertyListNames) {
    EXPECT_EQ(deliverable->pipl().find("name")->value.text, "Fake Effect");
    // The entry point the deliverable resolved is the module's own EntryPointFunc symbol.
    EXPECT_EQ(reinterpret_cast<void*>(deliverable->entryPoint()), deliverable->module().findSymbol("EntryPointFunc"));
}

// A copy of the fixture effect cut short after `bytes` bytes, in `folder`.
std::string cutFixture(const Testing::ScratchFolder& folder, std::size_t bytes) {
    // The byte count is part of the file name, so several cuts can sit in one scratch folder.
    return Testing::writeCutCopy(FAKE_EFFECT_PATH, bytes,
                                 folder.file("cut_fake_effect_" + std::to_string(bytes) + ".so"));
}

TEST(Deliverable, RefusesModulesItCannotUse) {
    const Testing::ScratchFolder scratch;
    // Each path is paired with a phrase that the HostError message must contain. The scratch
    // folder's own path is a directory. A cut at 3000 bytes fails where something runs past the
    // end, and a cut at 40 bytes fails already in the file header.
    const std::pair<std::string, const char*> cases[] = {
        {"/nonexistent/BLNothing.so", "cannot load /nonexistent/BLNothing.so: "},
        {scratch.path(), "not a regular file"},
        {cutFixture(scratch, 3000), "runs past the end of the file"},
        {cutFixture(scratch, 40), "file header runs past the end of the file"},
        {MODULE_WITHOUT_PIPL_PATH, "no property list"},
        {MODULE_NAMING_LIBC_ENTRY_PATH, "exports no function 'abort' of its own"},
    };
    for (const auto& [path, message] : cases) {
        try {
            Deliverable::load(path);
            // Reached only when load returns; ADD_FAILURE records the failure and lets the loop go
            // on to the next case.
            ADD_FAILURE() << path << ": loaded";
        } catch (const HostError& error) {
            EXPECT_NE(std::string(error.what()).find(message), std::string::npos) << error.what();
        }
    }
}

TEST(Deliverable, FindsOnlySymbolsTheModuleItselfExports) {
    const auto deliverable = Deliverable::load(FAKE_EFFECT_PATH);
    // The fixture's own export is found, so the null results below come from where a symbol is
    // defined, not from a failing lookup.
    EXPECT_NE(deliverable->module().findSymbol("fake_effect_seen"), nullptr);
    // The module's dependencies define these; dlsym alone would find them through it.
    for (const char* name : {"abort", "malloc", "printf", "wglCreateContext"})
        EXPECT_EQ(deliverable->module().findSymbol(name), nullptr) << name;
}

// Several hosts, as a host process runs several effects: each command's callbacks reach the host that sent
// it, and only that one.
TEST_F(HostTest, EachOfSeveralHostsGetsTheCallbacksOfItsOwnCommands) {
    setUpParams();
    Host second(deliverable);
    ASSERT_EQ(second.send(PF_Cmd_PARAMS_SETUP), PF_Err_NONE);
    ASSERT_EQ(second.send(PF_Cmd_RENDER), PF_Err_NONE);
    // The effect sees the sending host's address as its effect_ref, here the second host's.
    EXPECT_EQ(seen().in.effect_ref, static_cast<PF_ProgPtr>(&second));
    const CommandLog& log = second.lastCommand();
    // One check-out for each of the 18 declared parameters; params[0], the effect's own layer, is
    // handed over without one.
    EXPECT_EQ(log.checkouts.size(), std::size_t(kFakeParamCount));
    EXPECT_EQ(log.acquisitions.size(), 1u);  // the handle suite
    EXPECT_EQ(log.handlesCreated, 1);
    EXPECT_EQ(log.pixelDataCalls, 1);
    EXPECT_TRUE(second.violations().empty()) << joined(second.violations());
    // The first host saw nothing of it: its log is still that of its parameter setup.
    EXPECT_EQ(host->lastCommand().command, PF_Cmd_PARAMS_SETUP);
    EXPECT_TRUE(host->lastCommand().checkouts.empty());
    EXPECT_TRUE(host->lastCommand().acquisitions.empty());
    EXPECT_EQ(host->lastCommand().pixelDataCalls, 0);

    // Now the first host renders, and seen() shows only this latest command.
    ASSERT_EQ(host->send(PF_Cmd_RENDER), PF_Err_NONE);
    EXPECT_EQ(seen().in.effect_ref, static_cast<PF_ProgPtr>(host.get()));
    EXPECT_EQ(host->lastCommand().handlesCreated, 1);
    EXPECT_EQ(second.lastCommand().command, PF_Cmd_RENDER);
    EXPECT_EQ(second.lastCommand().checkouts.size(), std::size_t(kFakeParamCount));
    // Each render disposed its one handle in its own host's table, so neither host holds one
    // afterwards.
    EXPECT_EQ(host->liveHandles(), 0);
    EXPECT_EQ(second.liveHandles(), 0);
}

TEST_F(HostTest, CallbacksWithAnEffectReferenceReachTheHostItNames) {
    // The second host lives in storage that outlives it, so that its address stays a valid pointer.
    alignas(Host) unsigned char storage[sizeof(Host)];
    // Placement new puts the second host into the storage, so its address can still be passed
    // after it is destroyed.
    Host* second = new (storage) Host(deliverable);
    PF_ParamDef cleared;
    std::memset(&cleared, 0, sizeof cleared);
    // A call naming a host by its address is credited to that host alone: the second host logs one
    // check-in and the first none.
    EXPECT_EQ(HostCallbacks::checkinParam(second, &cleared), PF_Err_NONE);
    EXPECT_EQ(second->lastCommand().checkins.size(), 1u);
    EXPECT_TRUE(host->lastCommand().checkins.empty());

    // A host that is gone is a stranger.
    second->~Host();
    // Once destroyed, the same address is refused with PF_Err_BAD_CALLBACK_PARAM, and the first
    // host is not credited in its place.
    EXPECT_EQ(HostCallbacks::checkinParam(storage, &cleared), PF_Err_BAD_CALLBACK_PARAM);
    EXPECT_EQ(HostCallbacks::addParam(storage, -1, &cleared), PF_Err_BAD_CALLBACK_PARAM);
    EXPECT_TRUE(host->lastCommand().checkins.empty());
}

TEST_F(HostTest, CallbacksWithoutAnEffectReferenceReachTheHostCommandingTheirThread) {
    Host second(deliverable);
    SPBasicSuite* basic = HostCallbacks::basicSuite();
    const void* suite = nullptr;
    // Outside any command, with two hosts, such a call belongs to neither.
    EXPECT_EQ(basic->AcquireSuite("PF ANSI Suite", 1, &suite), A_Err_MISSING_SUITE);
    PF_Pixel8* pixels = nullptr;
    EXPECT_EQ(HostCallbacks::getPixelData8(host->input().def(), nullptr, &pixels), PF_Err_BAD_CALLBACK_PARAM);
    // The same lack of a host turns a pixel request into PF_Err_BAD_CALLBACK_PARAM and a new
    // handle into null.
    EXPECT_EQ(HostCallbacks::newHandle(8), nullptr);
    EXPECT_TRUE(host->lastCommand().acquisitions.empty());
    EXPECT_TRUE(second.lastCommand().acquisitions.empty());

    // Each thread reaches the host whose command it runs, whatever another thread runs at the same time.
    auto acquireAndRelease = [basic](Host& commanding, int times) {
        // While the scope lives, calls made on this thread without an effect reference go to the
        // commanding host.
        HostCallbacks::CommandScope scope(&commanding);
        for (int i = 0; i < times; ++i) {
            const void* table = nullptr;
            EXPECT_EQ(basic->AcquireSuite("PF Handle Suite", 2, &table), A_Err_NONE);
            EXPECT_EQ(basic->ReleaseSuite("PF Handle Suite", 2), A_Err_NONE);
        }
    };
    // The two threads make different numbers of calls, 300 and 200, so a call reaching the wrong
    // host would show in both counts.
    std::thread other([&] { acquireAndRelease(second, 300); });
    acquireAndRelease(*host, 200);
    other.join();
    EXPECT_EQ(host->lastCommand().acquisitions.size(), 200u);
    EXPECT_EQ(second.lastCommand().acquisitions.size(), 300u);

    // Scopes nest: the inner one ends and the outer host is reached again.
    {
        HostCallbacks::CommandScope outer(host.get());
        {
            HostCallbacks::CommandScope inner(&second);
            // Inside the inner scope the call reaches the second host; once the inner scope ends,
            // the next call reaches the outer host again.
            EXPECT_EQ(HostCallbacks::getPixelData8(second.input().def(), nullptr, &pixels), PF_Err_NONE);
        }
        EXPECT_EQ(HostCallbacks::getPixelData8(host->input().def(), nullptr, &pixels), PF_Err_NONE);
    }
    // Each host logs exactly one pixel request: neither scope's call reached the other host.
    EXPECT_EQ(second.lastCommand().pixelDataCalls, 1);
    EXPECT_EQ(host->lastCommand().pixelDataCalls, 1);
    EXPECT_TRUE(host->violations().empty()) << joined(host->violations());
    EXPECT_TRUE(second.violations().empty()) << joined(second.violations());
}

TEST_F(HostTest, HandsEveryCommandTheRecordsOfAHost) {
    host->setInput(World(20, 10));
    // Time 7 with step 2 at scale 24, and downsampling of 1/2 across and 1/3 down, each checked
    // below in the PF_InData the effect saw.
    host->setTime(7, 2, 24);
    host->setDownsample(PF_RationalScale{1, 2}, PF_RationalScale{1, 3});
    ASSERT_EQ(host->send(PF_Cmd_GLOBAL_SETUP), PF_Err_NONE);

    const PF_InData& in = seen().in;
    EXPECT_EQ(seen().command, PF_Cmd_GLOBAL_SETUP);
    EXPECT_EQ(in.effect_ref, static_cast<PF_ProgPtr>(host.get()));
    EXPECT_EQ(in.current_time, 7);
    EXPECT_EQ(in.time_step, 2);
    EXPECT_EQ(in.time_scale, 24u);
    EXPECT_EQ(in.width, 20);
    EXPECT_EQ(in.height, 10);
    EXPECT_EQ(in.downsample_x.den, 2u);
    EXPECT_EQ(in.downsample_y.den, 3u);
    EXPECT_NE(in.pica_basicP, nullptr);
    EXPECT_NE(in.utils, nullptr);
    EXPECT_NE(in.inter.add_param, nullptr);
    ASSERT_TRUE(seen().paramsGiven);
    // params[0] is a layer parameter carrying the input world's data pointer.
    EXPECT_EQ(seen().params0.param_type, PF_Param_LAYER);
    EXPECT_EQ(seen().params0.u.ld.data, host->input().record().data);
    EXPECT_FALSE(seen().outputGiven);  // only a render gets an output world

    // The effect's writes show against the fill; what it did not write keeps it.
    const PF_OutData fresh = Host::freshOutData();
    // The version and flags are what the fixture effect writes at global setup.
    EXPECT_EQ(host->outData().my_version, PF_VERSION(2, 3, 0, PF_Stage_DEVELOP, 1));
    EXPECT_EQ(host->outData().out_flags, 0u);
    EXPECT_EQ(std::memcmp(host->outData().name, fresh.name, sizeof fresh.name), 0);
    EXPECT_EQ(std::memcmp(host->outData().return_msg, fresh.return_msg, sizeof fresh.return_msg), 0);
    EXPECT_EQ(host->lastCommand().result, PF_Err_NONE);
}

TEST_F(HostTest, AboutFormatsThroughTheAnsiSuite) {
    ASSERT_EQ(host->send(PF_Cmd_ABOUT), PF_Err_NONE);
    // The message comes out of the ANSI suite's sprintf, the one suite the effect acquires for
    // this command.
    EXPECT_STREQ(host->outData().return_msg, "Fake Effect v2.3\rFake Effect");
    const CommandLog& log = host->lastCommand();
    ASSERT_EQ(log.acquisitions.size(), 1u);
    EXPECT_EQ(log.acquisitions[0].name, "PF ANSI Suite");
    EXPECT_EQ(log.acquisitions[0].version, 1);
    EXPECT_EQ(log.acquisitions[0].result, 0);
    ASSERT_EQ(log.releases.size(), 1u);
    EXPECT_EQ(log.releases[0].name, "PF ANSI Suite");
    EXPECT_TRUE(host->violations().empty()) << joined(host->violations());
}

TEST_F(HostTest, ARefusedSuiteIsAnsweredWithMissingSuite) {
    // The refused suite is answered with A_Err_MISSING_SUITE; the effect then fails with
    // PF_Err_BAD_CALLBACK_PARAM, releases nothing and writes no message.
    host->refuseSuite("PF ANSI Suite");
    EXPECT_EQ(host->send(PF_Cmd_ABOUT), PF_Err_BAD_CALLBACK_PARAM);
    const CommandLog& log = host->lastCommand();
    ASSERT_EQ(log.acquisitions.size(), 1u);
    EXPECT_EQ(log.acquisitions[0].result, A_Err_MISSING_SUITE);
    EXPECT_TRUE(log.releases.empty());
    const PF_OutData fresh = Host::freshOutData();
    EXPECT_EQ(std::memcmp(host->outData().return_msg, fresh.return_msg, sizeof fresh.return_msg), 0);
    EXPECT_TRUE(host->violations().empty()) << joined(host->violations());

    host->clearFaults();
    // clearFaults lifts the refusal, and the next about succeeds.
    EXPECT_EQ(host->send(PF_Cmd_ABOUT), PF_Err_NONE);
}

TEST_F(HostTest, OffersOnlyTheSuitesItHas) {
    SPBasicSuite* basic = HostCallbacks::basicSuite();
    // Only "PF ANSI Suite" version 1 and "PF Handle Suite" version 2 are offered; neighbouring
    // versions and unknown names are refused, and the suite pointer stays null.
    const std::pair<const char*, int32_t> refused[] = {
        {"PF ANSI Suite", 2}, {"PF ANSI Suite", 0}, {"PF Handle Suite", 1}, {"PF Handle Suite", 3}, {"PF Nothing", 1}};
    for (const auto& [name, version] : refused) {
        const void* suite = nullptr;
        EXPECT_EQ(basic->AcquireSuite(name, version, &suite), A_Err_MISSING_SUITE) << name << " " << version;
        EXPECT_EQ(suite, nullptr);
    }
    const void* ansi = nullptr;
    const void* handles = nullptr;
    EXPECT_EQ(basic->AcquireSuite("PF ANSI Suite", 1, &ansi), 0);
    EXPECT_EQ(basic->AcquireSuite("PF Handle Suite", 2, &handles), 0);
    ASSERT_NE(ansi, nullptr);
    ASSERT_NE(handles, nullptr);
    char text[32];
    // The ANSI suite's sprintf formats as the C library's does: 12 and "ab" give "12-ab".
    static_cast<const PF_ANSICallbacksSuite1*>(ansi)->sprintf(text, "%d-%s", 12, "ab");
    EXPECT_STREQ(text, "12-ab");
    const auto* handleSuite = static_cast<const PF_HandleSuite2*>(handles);
    // A handle made through the suite reports the size it was made with and is disposed through
    // the same suite, so no live handle is left.
    PF_Handle handle = handleSuite->host_new_handle(10);
    EXPECT_EQ(handleSuite->host_get_handle_size(handle), 10u);
    handleSuite->host_dispose_handle(handle);
    EXPECT_EQ(basic->ReleaseSuite("PF ANSI Suite", 1), 0);
    EXPECT_EQ(basic->ReleaseSuite("PF Handle Suite", 2), 0);
    EXPECT_EQ(host->liveHandles(), 0);
}

TEST_F(HostTest, BoundsAndReportsAMessageTooLongForItsBuffer) {
    FakeEffectScript script{};
    script.longAbout = 1;
    setScript(script);
    host->send(PF_Cmd_ABOUT);
    // The message is cut to the buffer's size less one byte, which keeps the terminating null that
    // strlen relies on.
    EXPECT_EQ(std::strlen(host->outData().return_msg), sizeof(PF_OutData::return_msg) - 1);
    EXPECT_TRUE(mentions(host->violations(), "truncated")) << joined(host->violations());
}

TEST_F(HostTest, ParamsSetupRecordsTheDeclarationsInOrder) {
    setUpParams();
    // num_params is 19: the 18 declared parameters plus params[0].
    EXPECT_EQ(host->outData().num_params, kFakeParamCount + 1);
    const CommandLog& log = host->lastCommand();
    ASSERT_EQ(log.addParams.size(), std::size_t(kFakeParamCount));
    for (const AddParamCall& call : log.addParams) {
        // The effect declares each parameter with index -1, and the host accepts every one.
        EXPECT_EQ(call.index, -1);
        EXPECT_EQ(call.result, PF_Err_NONE);
    }
    const std::pair<PF_ParamType, const char*> expected[] = {
        {PF_Param_POPUP, "Mode"},        {PF_Param_SLIDER, "Amount"},     {PF_Param_FLOAT_SLIDER, "Mix"},
        {PF_Param_ANGLE, "Angle"},       {PF_Param_CHECKBOX, "Enabled"},  {PF_Param_COLOR, "Tint"},
        {PF_Param_POINT, "Center"},      {PF_Param_LAYER, "Other Layer"}, {PF_Param_LAYER, "Self Layer"},
        {PF_Param_GROUP_START, "Group"}, {PF_Param_FIX_SLIDER, "Fixed"},  {PF_Param_GROUP_END, ""},
        {PF_Param_GROUP_START, "Box"},   {PF_Param_SLIDER, "Top"},        {PF_Param_GROUP_START, "Inner"},
        {PF_Param_SLIDER, "Top"},        {PF_Param_GROUP_END, ""},        {PF_Param_GROUP_END, ""},
    };
    ASSERT_EQ(host->params().count(), kFakeParamCount + 1);
    for (int index = 1; index <= kFakeParamCount; ++index) {
        const PF_ParamDef& def = host->params().at(index).declared;
        EXPECT_EQ(def.param_type, expected[index - 1].first) << index;
        EXPECT_STREQ(def.name, expected[index - 1].second) << index;
        // Each declaration's id equals its position in the list.
        EXPECT_EQ(def.uu.id, index);
    }
    // A popup's choices are kept as one string with "|" between them.
    EXPECT_EQ(host->params().at(kFakeMode).choices, "Copy|Invert|Other Layer");
    EXPECT_EQ(host->params().at(kFakeEnabled).checkboxLabel, "on");

    // A second setup leaves 19 entries, not 37: the earlier declarations are dropped.
    setUpParams();  // a second setup starts a fresh list
    EXPECT_EQ(host->params().count(), kFakeParamCount + 1);
}

TEST_F(HostTest, AFailingAddParamStopsTheSetupWithItsError) {
    // The third add_param call is answered with 77. Setup stops there and returns 77, leaving
    // params[0] plus "Mode" and "Amount", three entries in all.
    host->failAddParam(3, 77);
    EXPECT_EQ(host->send(PF_Cmd_PARAMS_SETUP), 77);
    const CommandLog& log = host->lastCommand();
    ASSERT_EQ(log.addParams.size(), 3u);
    EXPECT_EQ(log.addParams[2].result, 77);
    EXPECT_STREQ(log.addParams[2].def.name, "Mix");
    EXPECT_EQ(host->params().count(), 3);                     // the effect's layer and the two accepted ones
    // The fault fires once, so the next setup succeeds.
    EXPECT_EQ(host->send(PF_Cmd_PARAMS_SETUP), PF_Err_NONE);  // the fault fires once
}

TEST_F(HostTest, RenderChecksOutTheCurrentValuesAtTheRequestedTime) {
    setUpParams();
    host->setInput(patterned(12, 9));
    // Every check-out below must carry time 30, step 3 and scale 25.
    host->setTime(30, 3, 25);
    ParameterStore& params = host->params();
    params.setSlider(kFakeAmount, 42);
    params.setFloatSlider(kFakeMix, 12.5);
    params.setAngle(kFakeAngle, 90);
    params.setCheckbox(kFakeEnabled, true);
    params.setColor(kFakeTint, PF_Pixel{200, 1, 2, 3});
    params.setPoint(kFakeCenter, 3, 4);
    params.setFixedSlider(kFakeFixed, 2.5);

    ASSERT_EQ(host->send(PF_Cmd_RENDER), PF_Err_NONE);
    EXPECT_TRUE(host->violations().empty()) << joined(host->violations());

    const CommandLog& log = host->lastCommand();
    ASSERT_EQ(log.checkouts.size(), std::size_t(kFakeParamCount));
    for (int index = 1; index <= kFakeParamCount; ++index) {
        const CheckoutCall& call = log.checkouts[std::size_t(index - 1)];
        EXPECT_EQ(call.index, index);
        EXPECT_EQ(call.time, 30);
        EXPECT_EQ(call.timeStep, 3);
        EXPECT_EQ(call.timeScale, 25u);
        // Check-ins come back in the same order as the check-outs.
        EXPECT_EQ(log.checkins[std::size_t(index - 1)].index, index);
    }
    const auto& out = seen().checkedOut;
    // Mode was not set, so it keeps the value 1 it was declared with, "Copy".
    EXPECT_EQ(out[kFakeMode].u.pd.value, 1);
    EXPECT_EQ(out[kFakeAmount].u.sd.value, 42);
    EXPECT_EQ(out[kFakeMix].u.fs_d.value, 12.5);
    // Angles, points and fixed sliders arrive in 16.16 fixed point: 90 degrees is 90 << 16 =
    // 5898240, and 2.5 is 5 << 15 = 163840.
    EXPECT_EQ(out[kFakeAngle].u.ad.value, 90 << 16);
    EXPECT_EQ(out[kFakeEnabled].u.bd.value, 1);
    EXPECT_EQ(out[kFakeTint].u.cd.value, (PF_Pixel{200, 1, 2, 3}));
    EXPECT_EQ(out[kFakeCenter].u.td.x_value, 3 << 16);
    EXPECT_EQ(out[kFakeCenter].u.td.y_value, 4 << 16);
    EXPECT_EQ(out[kFakeFixed].u.fd.value, 5 << 15);
    EXPECT_EQ(out[kFakeOtherLayer].u.ld.data, nullptr);                     // default none
    EXPECT_EQ(out[kFakeSelfLayer].u.ld.data, host->input().record().data);  // default: the effect's own layer
    EXPECT_EQ(out[kFakeSelfLayer].u.ld.width, 12);

    // "Copy": the output world is the input, and only its pixels were written.
    EXPECT_EQ(seen().output.width, 12);
    EXPECT_EQ(seen().output.height, 9);
    // In "Copy" mode the output matches the input pixel for pixel.
    EXPECT_EQ(host->output().countDifferences(host->input()), 0u);
    // The bytes past each row's pixels are as the host left them.
    EXPECT_TRUE(host->output().paddingIntact());
    EXPECT_EQ(log.handlesCreated, 1);
    EXPECT_EQ(host->liveHandles(), 0);
}

TEST_F(HostTest, OutputWorldsHaveTheInputsSizeAndTheirOwnPadding) {
    setUpParams();
    host->setInput(patterned(10, 6, 48));
    host->setOutputPadding(12);
    host->params().setPopup(kFakeMode, 2);  // "Invert"
    ASSERT_EQ(host->send(PF_Cmd_RENDER), PF_Err_NONE);
    // Input and output are each 10 pixels, or 40 bytes, wide; the input's rows take 48 bytes, and
    // the output's take 40 + 12 = 52, from its own padding.
    EXPECT_EQ(seen().output.rowbytes, 52);
    EXPECT_EQ(host->output().rowbytes(), 52);
    EXPECT_TRUE(host->output().paddingIntact());
    // "Invert" flips the colour channels and keeps alpha: input {255, 9, 5, 12} becomes {255, 246,
    // 250, 243}.
    EXPECT_EQ(host->output().pixel(9, 5), (PF_Pixel{255, 255 - 9, 255 - 5, 255 - (9 ^ 5)}));
    // get_pixel_data8 handed back the output world's own data.
    EXPECT_EQ(seen().outputPixels, host->output().record().data);
}

TEST_F(HostTest, LayerParametersCarryTheWorldsTheHostWasGiven) {
    setUpParams();
    host->setInput(patterned(8, 8));
    // keepWorld returns a world the host holds on to, so the layer parameter's data stays valid
    // through the render.
    World& other = host->keepWorld(World(8, 8));
    other.fill(PF_Pixel{255, 0, 128, 0});
    host->params().setLayer(kFakeOtherLayer, &other);
    host->params().setPopup(kFakeMode, 3);  // "Other Layer"
    ASSERT_EQ(host->send(PF_Cmd_RENDER), PF_Err_NONE);
    EXPECT_EQ(seen().checkedOut[kFakeOtherLayer].u.ld.data, other.record().data);
    // In "Other Layer" mode the output is that layer's uniform fill.
    EXPECT_TRUE(uniform(host->output(), PF_Pixel{255, 0, 128, 0}));
    EXPECT_TRUE(host->violations().empty()) << joined(host->violations());
}

TEST_F(HostTest, InjectedCheckoutAndCheckinFailuresReachTheEffect) {
    setUpParams();
    // Check-out of Amount fails with 99 and check-in of Mix with 98; the effect goes on, and the
    // render still succeeds.
    host->failCheckout(kFakeAmount, 99);
    host->failCheckin(kFakeMix, 98);
    ASSERT_EQ(host->send(PF_Cmd_RENDER), PF_Err_NONE);
    EXPECT_EQ(seen().checkoutResults[kFakeAmount], 99);
    // The failed check-out leaves the record as the effect zeroed it, so its type reads 0.
    EXPECT_EQ(seen().checkedOut[kFakeAmount].param_type, 0);  // the record is left as the effect cleared it
    EXPECT_EQ(seen().checkoutResults[kFakeMix], PF_Err_NONE);
    EXPECT_EQ(seen().checkinResults[kFakeMix], 98);
    // A failed check-in still ends the check-out: nothing is left outstanding.
    EXPECT_TRUE(host->violations().empty()) << joined(host->violations());
}

TEST_F(HostTest, InjectedHandleAndPixelFaultsLeaveTheOutputUnwritten) {
    setUpParams();
    struct Case {
        const char* what;
        void (*arm)(Host&);
        PF_Err expected;
    };
    // Each fault stops the render before it writes the output, with its own error. The output
    // keeps kUnwrittenPixel, and the effect still cleans up, so no manners are breached.
    const Case cases[] = {
        {"null handle", [](Host& h) { h.failNewHandle(true); }, PF_Err_OUT_OF_MEMORY},
        {"null pixels", [](Host& h) { h.giveNullPixels(true); }, PF_Err_BAD_CALLBACK_PARAM},
        {"handle suite refused", [](Host& h) { h.refuseSuite("PF Handle Suite"); }, PF_Err_BAD_CALLBACK_PARAM},
    };
    for (const Case& c : cases) {
        // Clearing first leaves exactly one fault armed in each case.
        host->clearFaults();
        c.arm(*host);
        EXPECT_EQ(host->send(PF_Cmd_RENDER), c.expected) << c.what;
        EXPECT_TRUE(uniform(host->output(), Host::kUnwrittenPixel)) << c.what;
        EXPECT_TRUE(host->violations().empty()) << c.what << ": " << joined(host->violations());
    }
}

TEST_F(HostTest, CatchesEachBreachOfManners) {
    setUpParams();
    struct Case {
        const char* what;
        // A pointer to a member picks which of the script's flags the case raises.
        int FakeEffectScript::*flag;
        const char* violation;
    };
    const Case cases[] = {
        {"handle leak", &FakeEffectScript::leakHandle, "not disposed"},
        {"double dispose", &FakeEffectScript::disposeTwice, "after it was disposed"},
        {"dispose while locked", &FakeEffectScript::disposeLocked, "while it is locked"},
        {"suite kept", &FakeEffectScript::keepHandleSuite, "\"PF Handle Suite\" version 2 acquired and not released"},
        {"suite released under another version", &FakeEffectScript::releaseWrongVersion,
         "\"PF Handle Suite\" version 1 released but not held"},
        {"parameter kept", &FakeEffectScript::keepLayerCheckedOut, "parameter 8 checked out and not checked in"},
        {"exception", &FakeEffectScript::throwInRender, "an exception left the entry point: fake render failure"},
    };
    for (const Case& c : cases) {
        FakeEffectScript script{};
        script.*c.flag = 1;
        setScript(script);
        const PF_Err result = host->send(PF_Cmd_RENDER);
        EXPECT_TRUE(mentions(host->violations(), c.violation)) << c.what << ": " << joined(host->violations());
        // Only the escaping exception has a known return, kExceptionEscaped; the other breaches
        // are checked by their reports alone.
        if (c.flag == &FakeEffectScript::throwInRender) {
            EXPECT_EQ(result, Host::kExceptionEscaped);
        }
        setScript(FakeEffectScript{});
        host->send(PF_Cmd_RENDER);
        // A clean render afterwards reports nothing, so the breach does not carry over to the next
        // command.
        EXPECT_TRUE(host->violations().empty()) << "after " << c.what << ": " << joined(host->violations());
    }
}

TEST_F(HostTest, StrayCheckinsAreAcceptedAndLogged) {
    // An effect may check in a cleared record that it never checked out (after a failed or skipped one).
    PF_ParamDef cleared;
    std::memset(&cleared, 0, sizeof cleared);
    // An unknown record is logged with index -1, accepted, and not counted as a breach.
    EXPECT_EQ(HostCallbacks::checkinParam(host.get(), &cleared), PF_Err_NONE);
    ASSERT_EQ(host->lastCommand().checkins.size(), 1u);
    EXPECT_EQ(host->lastCommand().checkins[0].index, -1);
    EXPECT_TRUE(host->violations().empty());
}

TEST_F(HostTest, RefusesCallsThatDoNotComeFromItsEffect) {
    PF_ParamDef def;
    std::memset(&def, 0, sizeof def);
    int other = 0;
    // The address of a plain int is no host, so check-out and add_param are refused with
    // PF_Err_BAD_CALLBACK_PARAM.
    EXPECT_EQ(HostCallbacks::checkoutParam(&other, 0, 0, 1, 30, &def), PF_Err_BAD_CALLBACK_PARAM);
    EXPECT_EQ(HostCallbacks::addParam(&other, -1, &def), PF_Err_BAD_CALLBACK_PARAM);
    // No parameter setup was sent, so index 5 is not known to the host.
    EXPECT_EQ(HostCallbacks::checkoutParam(host.get(), 5, 0, 1, 30, &def), PF_Err_INVALID_INDEX);

    World stranger(2, 2);
    PF_Pixel8* pixels = nullptr;
    // Pixels of a world the host never gave are still served, but the request is reported.
    EXPECT_EQ(HostCallbacks::getPixelData8(stranger.def(), nullptr, &pixels), PF_Err_NONE);
    EXPECT_TRUE(mentions(host->violations(), "did not give"));
}

TEST_F(HostTest, ReportsTheGlContextAroundEachCommand) {
    // HostContext makes the host's own context current before each command; its handles are what
    // glBefore and glAfter are compared with.
    host->setGlBeforeCommand(GlBeforeCommand::HostContext);
    const CurrentGlContext mine = host->glContext().handles();
    ASSERT_NE(mine.context, nullptr);
    ASSERT_NE(mine.deviceContext, nullptr);
    host->send(PF_Cmd_ABOUT);
    EXPECT_EQ(host->lastCommand().glBefore, mine);
    EXPECT_EQ(host->lastCommand().glAfter, mine);

    FakeEffectScript script{};
    script.releaseGlContext = 1;
    setScript(script);
    host->send(PF_Cmd_ABOUT);
    EXPECT_EQ(host->lastCommand().glBefore, mine);
    // An effect that leaves no context current shows as an empty CurrentGlContext after the
    // command.
    EXPECT_EQ(host->lastCommand().glAfter, CurrentGlContext{});

    setScript(FakeEffectScript{});
    host->setGlBeforeCommand(GlBeforeCommand::NoContext);
    host->send(PF_Cmd_ABOUT);
    // NoContext leaves nothing current before the command, and the effect makes nothing current
    // either.
    EXPECT_EQ(host->lastCommand().glBefore, CurrentGlContext{});
    EXPECT_EQ(host->lastCommand().glAfter, CurrentGlContext{});
}

// A host renders a layer's own effects when an effect checks that layer out: the nested render runs inside
// the check-out, on the same thread, with callbacks of its own host; the outer one gets its host back after
// it, and the GL context stays as the outer effect has it.
TEST_F(HostTest, ARenderNestedInACheckOutGetsItsOwnCallbacksAndGivesTheOuterHostBack) {
    setUpParams();
    Host inner(deliverable);
    ASSERT_EQ(inner.send(PF_Cmd_PARAMS_SETUP), PF_Err_NONE);
    inner.setInput(patterned(6, 4));
    inner.setGlBeforeCommand(GlBeforeCommand::NoContext);  // not applied in the middle of another command
    host->setGlBeforeCommand(GlBeforeCommand::HostContext);
    // When the outer effect checks out "Other Layer", the inner host renders inside that
    // check-out.
    host->nestRenderInCheckout(kFakeOtherLayer, inner);
    ASSERT_EQ(host->send(PF_Cmd_RENDER), PF_Err_NONE);

    const CommandLog& outer = host->lastCommand();
    ASSERT_EQ(outer.checkouts.size(), std::size_t(kFakeParamCount));
    for (const CheckoutCall& call : outer.checkouts) {
        // Only the "Other Layer" check-out runs a nested render, and it succeeds.
        EXPECT_EQ(call.nestedRender, call.index == kFakeOtherLayer) << call.index;
        EXPECT_EQ(call.nestedResult, PF_Err_NONE);
    }
    // The effect acquires its suite and makes its handle after its check-outs: the outer host was given back.
    EXPECT_EQ(outer.acquisitions.size(), 1u);
    EXPECT_EQ(outer.handlesCreated, 1);
    EXPECT_TRUE(host->violations().empty()) << joined(host->violations());

    const CommandLog& nested = inner.lastCommand();
    EXPECT_EQ(nested.command, PF_Cmd_RENDER);
    EXPECT_EQ(nested.result, PF_Err_NONE);
    EXPECT_EQ(nested.checkouts.size(), std::size_t(kFakeParamCount));
    EXPECT_EQ(nested.acquisitions.size(), 1u);
    EXPECT_EQ(nested.handlesCreated, 1);
    EXPECT_EQ(nested.pixelDataCalls, 1);
    // The inner host's NoContext setting was not applied, so the nested render starts under the
    // outer host's context.
    EXPECT_EQ(nested.glBefore, host->glContext().handles());
    EXPECT_TRUE(inner.violations().empty()) << joined(inner.violations());
    // The inner effect renders in "Copy" mode, so its output equals its own 6 by 4 input.
    EXPECT_EQ(inner.output().countDifferences(patterned(6, 4)), 0u) << "the inner effect copies its own layer";

    // clearFaults also removes the nesting, so the next render nests nothing.
    host->clearFaults();
    ASSERT_EQ(host->send(PF_Cmd_RENDER), PF_Err_NONE);
    for (const CheckoutCall& call : host->lastCommand().checkouts)
        EXPECT_FALSE(call.nestedRender) << call.index;
}

// A host never renders itself inside its own check-out, nor a host whose command runs already (two hosts
// nesting each other) or that is gone: the check-out goes on, and the host says why nothing was nested.
TEST_F(HostTest, RefusesToNestARenderItCannotRun) {
    setUpParams();
    // A host nesting itself is refused when it is armed, not during the render.
    EXPECT_THROW(host->nestRenderInCheckout(kFakeOtherLayer, *host), HostError);

    Host inner(deliverable);
    ASSERT_EQ(inner.send(PF_Cmd_PARAMS_SETUP), PF_Err_NONE);
    host->nestRenderInCheckout(kFakeOtherLayer, inner);
    // The two hosts nest each other. The outer render runs the inner one, whose own check-out
    // would render the outer host, which is already running.
    inner.nestRenderInCheckout(kFakeOtherLayer, *host);
    ASSERT_EQ(host->send(PF_Cmd_RENDER), PF_Err_NONE);
    // Check-outs are logged from position 0, so parameter 8 sits at position 7.
    EXPECT_TRUE(host->lastCommand().checkouts[kFakeOtherLayer - 1].nestedRender);
    EXPECT_TRUE(host->violations().empty()) << joined(host->violations());
    EXPECT_FALSE(inner.lastCommand().checkouts[kFakeOtherLayer - 1].nestedRender);
    // The inner host skips the nesting and reports why.
    EXPECT_TRUE(mentions(inner.violations(), "running a command already")) << joined(inner.violations());

    // The second host lives in storage that outlives it, so that its address stays a valid pointer.
    alignas(Host) unsigned char storage[sizeof(Host)];
    // The nesting is armed while this host exists and is then destroyed before the render that
    // would run it.
    Host* gone = new (storage) Host(deliverable);
    host->nestRenderInCheckout(kFakeOtherLayer, *gone);
    gone->~Host();
    ASSERT_EQ(host->send(PF_Cmd_RENDER), PF_Err_NONE);
    EXPECT_FALSE(host->lastCommand().checkouts[kFakeOtherLayer - 1].nestedRender);
    // The check-out goes on without a nested render, and the outer host reports that the nested
    // host no longer exists.
    EXPECT_TRUE(mentions(host->violations(), "no longer exists")) << joined(host->violations());
    // Clearing removes the nesting that names the destroyed host.
    host->clearFaults();
}

}  // namespace
}  // namespace Brightloom::EffectHost
