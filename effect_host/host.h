// The stand-in host: drives a deliverable's entry point the way the compositing host does, keeps its
// parameters and worlds, implements the callbacks and suites, injects faults and checks the effect's
// manners (balanced check-outs, suites and handles) after every command.
//
// Several Hosts may exist at once, each driving its own deliverable, as a host process runs several effects.
// The callbacks that carry no effect reference (utilities, suites, handles) reach the Host whose command runs
// on the calling thread (see host_callbacks.h).
#pragma once

#include "effect_host/deliverable.h"
#include "effect_host/handle_table.h"
#include "effect_host/host_gl_context.h"
#include "effect_host/parameters.h"
#include "effect_host/world.h"

#include <host_api/suites.h>

#include <atomic>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace Brightloom::EffectHost {

// What the host does with the calling thread's GL context before each command.
enum class GlBeforeCommand {
    Untouched,    // leaves whatever is current
    HostContext,  // makes the host's own context current
    NoContext,    // makes no context current
};

struct AddParamCall {
    PF_ParamIndex index = 0;
    PF_ParamDef def{};
    PF_Err result = PF_Err_NONE;
};

struct CheckoutCall {
    PF_ParamIndex index = 0;
    A_long time = 0;
    A_long timeStep = 0;
    A_u_long timeScale = 0;
    PF_Err result = PF_Err_NONE;
    bool nestedRender = false;          // a render of another host ran inside this check-out
    PF_Err nestedResult = PF_Err_NONE;  // and returned this
};

struct CheckinCall {
    PF_ParamIndex index = -1;  // -1: a record that was not checked out (for instance a cleared one)
    PF_Err result = PF_Err_NONE;
};

struct SuiteCall {
    std::string name;
    int32_t version = 0;
    SPErr result = 0;
};

// Everything the host saw during one command.
struct CommandLog {
    PF_Cmd command = 0;
    PF_Err result = PF_Err_NONE;
    std::vector<AddParamCall> addParams;
    std::vector<CheckoutCall> checkouts;
    std::vector<CheckinCall> checkins;
    std::vector<SuiteCall> acquisitions;
    std::vector<SuiteCall> releases;
    int pixelDataCalls = 0;
    int handlesCreated = 0;
    CurrentGlContext glBefore;  // current on the sending thread just before the entry point was called
    CurrentGlContext glAfter;   // and just after it returned
    std::vector<std::string> violations;
};

class Host {
public:
    // Result of send() when an exception left the entry point (the violations say so too).
    static constexpr PF_Err kExceptionEscaped = -2147483647 - 1;
    static constexpr A_long kApiVersionMajor = 13;
    static constexpr A_long kApiVersionMinor = 28;
    static constexpr std::uint8_t kOutDataFill = 0x5A;
    static constexpr PF_Pixel kUnwrittenPixel{0x5A, 0x5A, 0x5A, 0x5A};

    // Throws HostError without a deliverable.
    explicit Host(std::shared_ptr<Deliverable> deliverable);
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // Calls the entry point with this command and the records a host gives for it, then checks manners.
    // Parameter setup starts a fresh parameter list; a render gets a new output world the size of the
    // input world, filled with kUnwrittenPixel.
    PF_Err send(PF_Cmd command);

    const Deliverable& deliverable() const { return *deliverable_; }
    ParameterStore& params() { return params_; }
    const ParameterStore& params() const { return params_; }

    // The effect's own layer (parameter 0).
    World& input() { return input_; }
    void setInput(World world);
    // Keeps a world for the host's lifetime (for layer parameters) and returns it at a stable address.
    World& keepWorld(World world);
    // Gives layer parameter `index` this image, which the host keeps in place of any it gave it before.
    void setLayerImage(int index, World world);
    // The output world of the last render.
    World& output() { return output_; }
    // Bytes added to width * 4 for the rowbytes of the next output worlds.
    void setOutputPadding(int bytes);

    // Out data as the last command left it; freshOutData() is what the host hands in (every byte
    // kOutDataFill, so that whatever the effect wrote shows).
    const PF_OutData& outData() const { return outData_; }
    static PF_OutData freshOutData();

    void setTime(A_long currentTime, A_long timeStep, A_u_long timeScale);
    void setDownsample(PF_RationalScale x, PF_RationalScale y);

    // Faults. A refused suite is refused under every version; the add_param failure hits the nth call
    // from now (1 = the next) once; check-out and check-in failures hit every call for that index until
    // cleared; the handle and pixel faults hold until cleared.
    void refuseSuite(const std::string& name);
    void failAddParam(int nth, PF_Err error);
    void failCheckout(PF_ParamIndex index, PF_Err error);
    void failCheckin(PF_ParamIndex index, PF_Err error);
    void failNewHandle(bool fail);
    void giveNullPixels(bool give);
    // During every check-out of parameter `index` (a layer's), the host first runs a whole render command of
    // `inner` on the calling thread, as a host renders a layer's own effects when an effect checks the layer
    // out, then completes the check-out. `inner` is another Host, of this deliverable or another, set up to
    // render; it must outlive the option. Its GL setting does not apply to the nested render, which leaves the
    // calling effect's context current. A Host cannot nest itself (HostError).
    void nestRenderInCheckout(PF_ParamIndex index, Host& inner);
    void clearFaults();

    void setGlBeforeCommand(GlBeforeCommand mode);
    // The host's own GL context, made on first use (throws HostError when it cannot be made).
    HostGlContext& glContext();

    const CommandLog& lastCommand() const { return log_; }
    // Manners problems of the last command; empty when it behaved.
    const std::vector<std::string>& violations() const { return log_.violations; }
    int liveHandles() const;

private:
    friend struct HostCallbacks;

    struct Faults {
        std::set<std::string> refusedSuites;
        int addParamCountdown = 0;
        PF_Err addParamError = PF_Err_NONE;
        std::map<PF_ParamIndex, PF_Err> checkoutErrors;
        std::map<PF_ParamIndex, PF_Err> checkinErrors;
        bool newHandleFails = false;
        bool nullPixels = false;
        std::map<PF_ParamIndex, Host*> nestedRenders;
    };

    struct HeldSuite {
        std::string name;
        int32_t version;
    };

    std::shared_ptr<Deliverable> deliverable_;
    ParameterStore params_;
    World input_;
    World output_;
    std::deque<World> keptWorlds_;
    std::map<int, World> layerImages_;
    int outputPadding_ = 0;
    PF_OutData outData_;
    A_long currentTime_ = 0;
    A_long timeStep_ = 1;
    A_u_long timeScale_ = 30;
    A_long totalTime_ = 300;
    PF_RationalScale downsampleX_{1, 1};
    PF_RationalScale downsampleY_{1, 1};
    Faults faults_;
    GlBeforeCommand glBefore_ = GlBeforeCommand::Untouched;
    std::unique_ptr<HostGlContext> gl_;

    // True while a command runs: a render nested in a check-out is never sent to a host that is busy already.
    std::atomic<bool> commandRunning_{false};

    // State the callbacks touch, under the mutex.
    mutable std::mutex mutex_;
    CommandLog log_;
    std::map<const PF_ParamDef*, PF_ParamIndex> checkedOut_;
    std::vector<HeldSuite> heldSuites_;
    HandleTable handles_;

    // send(), or a render nested in another host's check-out (`applyGlSetting` false): that one runs in the
    // middle of an effect's command and leaves the GL context as the effect has it.
    PF_Err run(PF_Cmd command, bool applyGlSetting);
    bool knowsPixels(const void* pixels) const;
    void checkMannersAfterCommand();
};

}  // namespace Brightloom::EffectHost
