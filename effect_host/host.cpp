/*
 * Hosts register with HostCallbacks on construction and unregister on destruction; most setters
 * only store state and faults for later commands. run() resets the command log, builds the in
 * data, the parameter records and, for a render, a fresh output world, applies the GL setting,
 * then calls the entry point inside a CommandScope so that callbacks find this host. Afterwards,
 * under the mutex, it records the GL state and any escaped exception and reports unbalanced
 * check-outs, suites and handles.
 */
#include "effect_host/host.h"

#include "effect_host/host_callbacks.h"
#include "effect_host/host_error.h"

#include <cstdio>
#include <cstring>

namespace Brightloom::EffectHost {

namespace {

// The input world a host starts with: not square, so that swapped axes show.
constexpr int kDefaultInputWidth = 64;
constexpr int kDefaultInputHeight = 48;

}  // namespace

Host::Host(std::shared_ptr<Deliverable> deliverable)
    : deliverable_(std::move(deliverable)),
      input_(kDefaultInputWidth, kDefaultInputHeight),
      output_(0, 0),
      outData_(freshOutData()) {
    // The check comes before attach(): a throwing constructor runs no destructor, so a host
    // registered first would stay in the registry.
    if (!deliverable_)
        throw HostError("a host needs a deliverable");
    HostCallbacks::attach(this);
}

Host::~Host() {
    // Only the host's own context is let go; a different context current on this thread is left
    // alone.
    if (gl_ && currentGlContext() == gl_->handles())
        releaseCurrentGlContext();
    HostCallbacks::detach(this);
}

PF_OutData Host::freshOutData() {
    PF_OutData out;
    // Every byte, padding included, so any field the effect leaves alone still reads as the fill
    // value.
    std::memset(&out, kOutDataFill, sizeof out);
    return out;
}

void Host::setInput(World world) { input_ = std::move(world); }

World& Host::keepWorld(World world) {
    keptWorlds_.push_back(std::move(world));
    return keptWorlds_.back();
}

void Host::setLayerImage(int index, World world) {
    params_.at(index);  // an unknown index is refused before any image is replaced
    // try_emplace makes an empty world only for a new index; the map keeps each kept world at one
    // address, which the parameter points to.
    World& kept = layerImages_.try_emplace(index, 0, 0).first->second;
    // The parameter lets go of the world while it is replaced, then points at it again.
    params_.setLayer(index, nullptr);
    kept = std::move(world);
    params_.setLayer(index, &kept);
}

void Host::setOutputPadding(int bytes) {
    if (bytes < 0)
        throw HostError("output padding must not be negative");
    outputPadding_ = bytes;
}

void Host::setTime(A_long currentTime, A_long timeStep, A_u_long timeScale) {
    currentTime_ = currentTime;
    timeStep_ = timeStep;
    timeScale_ = timeScale;
}

void Host::setDownsample(PF_RationalScale x, PF_RationalScale y) {
    downsampleX_ = x;
    downsampleY_ = y;
}

void Host::refuseSuite(const std::string& name) { faults_.refusedSuites.insert(name); }

void Host::failAddParam(int nth, PF_Err error) {
    if (nth < 1)
        throw HostError("failAddParam counts calls from 1");
    faults_.addParamCountdown = nth;
    faults_.addParamError = error;
}

void Host::failCheckout(PF_ParamIndex index, PF_Err error) { faults_.checkoutErrors[index] = error; }

void Host::failCheckin(PF_ParamIndex index, PF_Err error) { faults_.checkinErrors[index] = error; }

void Host::failNewHandle(bool fail) { faults_.newHandleFails = fail; }

void Host::giveNullPixels(bool give) { faults_.nullPixels = give; }

void Host::nestRenderInCheckout(PF_ParamIndex index, Host& inner) {
    if (&inner == this)
        throw HostError("a host cannot render itself inside its own check-out");
    faults_.nestedRenders[index] = &inner;
}

void Host::clearFaults() { faults_ = Faults{}; }

void Host::setGlBeforeCommand(GlBeforeCommand mode) {
    // The context is made first, so when making it throws the mode stays unchanged.
    if (mode == GlBeforeCommand::HostContext)
        glContext();
    glBefore_ = mode;
}

HostGlContext& Host::glContext() {
    if (!gl_)
        gl_ = std::make_unique<HostGlContext>();
    return *gl_;
}

int Host::liveHandles() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return handles_.live();
}

bool Host::knowsPixels(const void* pixels) const {
    if (input_.owns(pixels, 1) || output_.owns(pixels, 1))
        return true;
    for (const World& world : keptWorlds_)
        if (world.owns(pixels, 1))
            return true;
    // Parameter 0 is the input layer, already covered by input_.
    for (int index = 1; index < params_.count(); ++index) {
        const Parameter& parameter = params_.at(index);
        if (parameter.layerSource == LayerSource::World && parameter.layer && parameter.layer->owns(pixels, 1))
            return true;
    }
    return false;
}

PF_Err Host::send(PF_Cmd command) { return run(command, true); }

PF_Err Host::run(PF_Cmd command, bool applyGlSetting) {
    // Clears the running flag however run() is left, an exception included.
    struct Running {
        std::atomic<bool>& flag;
        ~Running() { flag = false; }
    } running{commandRunning_};
    commandRunning_ = true;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        log_ = CommandLog{};
        log_.command = command;
    }
    if (command == PF_Cmd_PARAMS_SETUP)
        params_.clearDeclared();

    PF_InData in{};
    in.inter = HostCallbacks::interact();
    in.utils = HostCallbacks::utils();
    in.effect_ref = this;
    in.version_major = kApiVersionMajor;
    in.version_minor = kApiVersionMinor;
    in.current_time = currentTime_;
    in.time_step = timeStep_;
    in.total_time = totalTime_;
    in.time_scale = timeScale_;
    in.width = input_.width();
    in.height = input_.height();
    in.downsample_x = downsampleX_;
    in.downsample_y = downsampleY_;
    in.pica_basicP = HostCallbacks::basicSuite();

    // Each command starts from fresh out data, so nothing an earlier command wrote carries over.
    outData_ = freshOutData();

    // The parameter array: params[0] is the input layer, then every declared parameter's current value.
    std::vector<PF_ParamDef> records;
    for (int index = 0; index < params_.count(); ++index)
        records.push_back(params_.record(index, input_));
    // Pointers are taken only after records is complete, since a push_back that reallocates would
    // leave earlier pointers dangling.
    std::vector<PF_ParamDef*> pointers;
    for (PF_ParamDef& record : records)
        pointers.push_back(&record);

    PF_LayerDef* output = nullptr;
    if (command == PF_Cmd_RENDER) {
        // For instance a 64-pixel-wide input with 16 bytes of padding gives rows of 64 * 4 + 16 =
        // 272 bytes.
        const int rowbytes = input_.width() * 4 + outputPadding_;
        output_ = World(input_.width(), input_.height(), rowbytes > 0 ? rowbytes : 0);
        output_.fill(kUnwrittenPixel);
        output = output_.def();
    }

    // A nested render (applyGlSetting false) leaves the context as the effect that checked out its
    // layer has it.
    switch (applyGlSetting ? glBefore_ : GlBeforeCommand::Untouched) {
    case GlBeforeCommand::Untouched: break;
    case GlBeforeCommand::HostContext:
        if (!glContext().makeCurrent())
            throw HostError("cannot make the host's GL context current");
        break;
    case GlBeforeCommand::NoContext: releaseCurrentGlContext(); break;
    }
    const CurrentGlContext before = currentGlContext();

    PF_Err result = PF_Err_NONE;
    std::string escaped;
    std::fflush(stdout);  // what the host printed stays ahead of the effect's output, even if it crashes
    try {
        // The scope makes this host the thread's commanding host for the callbacks and restores
        // the previous one on any exit, so a nested render hands the outer host back.
        HostCallbacks::CommandScope scope(this);
        result = deliverable_->entryPoint()(command, &in, &outData_, pointers.data(), output, nullptr);
    } catch (const std::exception& error) {
        escaped = std::string("an exception left the entry point: ") + error.what();
    } catch (...) {
        escaped = "an exception left the entry point";
    }
    const CurrentGlContext after = currentGlContext();

    // The lock is taken only after the entry point returns, since the callbacks it makes take the
    // same mutex.
    std::lock_guard<std::mutex> lock(mutex_);
    log_.glBefore = before;
    log_.glAfter = after;
    if (!escaped.empty()) {
        // An escaped exception replaces whatever result the call had.
        result = kExceptionEscaped;
        log_.violations.push_back(escaped);
    }
    log_.result = result;
    checkMannersAfterCommand();
    return result;
}

void Host::checkMannersAfterCommand() {
    // Records still checked out at the end were never checked in; the list is cleared so the next
    // command starts balanced.
    for (const auto& [record, index] : checkedOut_)
        log_.violations.push_back("parameter " + std::to_string(index) + " checked out and not checked in");
    checkedOut_.clear();
    for (const HeldSuite& suite : heldSuites_)
        log_.violations.push_back("suite \"" + suite.name + "\" version " + std::to_string(suite.version) +
                                  " acquired and not released");
    heldSuites_.clear();
    handles_.reportOutstanding(log_.violations);
}

}  // namespace Brightloom::EffectHost
