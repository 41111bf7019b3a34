/*
 * Implements the callbacks and suites an effect reaches during a command. Callbacks with an effect
 * reference find their Host by checking it against the registry of live hosts; those without one
 * use the thread's commanding host, set by CommandScope, or else the only live host. Each then
 * takes that host's mutex, applies any injected fault, records the call in the command log and
 * appends manners violations. Callbacks that find no host return an error, null or nothing, and
 * log nothing.
 */
#include "effect_host/host_callbacks.h"

#include "effect_host/host.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace Brightloom::EffectHost {

namespace {

std::mutex liveHostsMutex;
std::vector<Host*> liveHosts;  // every Host that exists, under the mutex
// The host whose command runs on this thread, set and restored by CommandScope.
thread_local Host* commandingHost = nullptr;

// The host a callback with an effect reference belongs to: the live Host it names, or null (with no host to
// tell) when it names none.
Host* hostOf(PF_ProgPtr effectRef) {
    std::lock_guard<std::mutex> lock(liveHostsMutex);
    // The reference is only compared with registered pointers, so a stale or foreign one yields
    // null and is never dereferenced.
    const auto found = std::find(liveHosts.begin(), liveHosts.end(), static_cast<Host*>(effectRef));
    return found == liveHosts.end() ? nullptr : *found;
}

// The host a callback without an effect reference belongs to, or null.
Host* callingHost() {
    if (commandingHost)
        return commandingHost;
    std::lock_guard<std::mutex> lock(liveHostsMutex);
    // Outside a command on this thread, a callback is tied to a host only when exactly one exists;
    // with several it gets none.
    return liveHosts.size() == 1 ? liveHosts.front() : nullptr;
}

}  // namespace

void HostCallbacks::attach(Host* host) {
    std::lock_guard<std::mutex> lock(liveHostsMutex);
    liveHosts.push_back(host);
}

void HostCallbacks::detach(Host* host) {
    std::lock_guard<std::mutex> lock(liveHostsMutex);
    liveHosts.erase(std::remove(liveHosts.begin(), liveHosts.end(), host), liveHosts.end());
}

// Saving the previous host lets scopes nest: a render inside a check-out sets the inner host and
// restores the outer one when it ends.
HostCallbacks::CommandScope::CommandScope(Host* host) : previous_(commandingHost) { commandingHost = host; }

HostCallbacks::CommandScope::~CommandScope() { commandingHost = previous_; }

PF_InteractCallbacks HostCallbacks::interact() {
    PF_InteractCallbacks callbacks{};
    callbacks.checkout_param = &HostCallbacks::checkoutParam;
    callbacks.checkin_param = &HostCallbacks::checkinParam;
    callbacks.add_param = &HostCallbacks::addParam;
    return callbacks;
}

PF_UtilCallbacks* HostCallbacks::utils() {
    static PF_UtilCallbacks callbacks{&HostCallbacks::getPixelData8, PF_ANSICallbacks{&HostCallbacks::ansiStrcpy}};
    return &callbacks;
}

SPBasicSuite* HostCallbacks::basicSuite() {
    static SPBasicSuite suite{&HostCallbacks::acquireSuite, &HostCallbacks::releaseSuite};
    return &suite;
}

PF_Err HostCallbacks::checkoutParam(PF_ProgPtr effectRef, PF_ParamIndex index, A_long time, A_long timeStep,
                                    A_u_long timeScale, PF_ParamDef* def) {
    Host* host = hostOf(effectRef);
    if (!host)
        return PF_Err_BAD_CALLBACK_PARAM;
    CheckoutCall call{index, time, timeStep, timeScale, PF_Err_NONE};
    // The nested render runs first and without this host's lock, so it happens even when the
    // check-out then fails for a bad record, index or fault.
    const std::string nestingProblem = renderNestedIn(*host, call);
    std::lock_guard<std::mutex> lock(host->mutex_);
    if (!nestingProblem.empty())
        host->log_.violations.push_back(nestingProblem);
    const auto fault = host->faults_.checkoutErrors.find(index);
    // Checks in order: missing record, invalid index, injected fault; only a check-out passing all
    // three fills the record and marks it checked out.
    if (!def) {
        host->log_.violations.push_back("checkout_param of parameter " + std::to_string(index) + " without a record");
        call.result = PF_Err_BAD_CALLBACK_PARAM;
    } else if (!host->params_.valid(index)) {
        call.result = PF_Err_INVALID_INDEX;
    } else if (fault != host->faults_.checkoutErrors.end()) {
        call.result = fault->second;
    } else {
        const auto previous = host->checkedOut_.find(def);
        // The same record address checked out again without a check-in is reported, and the new
        // index then replaces the old.
        if (previous != host->checkedOut_.end())
            host->log_.violations.push_back("parameter " + std::to_string(previous->second) +
                                            " checked out and not checked in before its record was reused");
        *def = host->params_.record(index, host->input_);
        // Keyed by the record's address, which is how check-in and the end-of-command check find
        // it.
        host->checkedOut_[def] = index;
    }
    host->log_.checkouts.push_back(call);
    return call.result;
}

std::string HostCallbacks::renderNestedIn(Host& host, CheckoutCall& call) {
    Host* inner = nullptr;
    {
        std::lock_guard<std::mutex> lock(host.mutex_);
        const auto nested = host.faults_.nestedRenders.find(call.index);
        if (nested == host.faults_.nestedRenders.end())
            return {};
        inner = nested->second;
    }
    // Without this host's lock: the nested render's callbacks reach the inner host, which takes its own, and its
    // command scope gives this host back to the thread afterwards.
    if (!hostOf(inner))
        return "the host to render inside the check-out of parameter " + std::to_string(call.index) +
               " no longer exists";
    // An atomic flag read without the inner host's lock; a busy host is refused rather than
    // entered twice.
    if (inner->commandRunning_)
        return "the host to render inside the check-out of parameter " + std::to_string(call.index) +
               " is running a command already";
    // false: the nested render leaves the GL context as the outer effect has it.
    call.nestedResult = inner->run(PF_Cmd_RENDER, false);
    call.nestedRender = true;
    return {};
}

PF_Err HostCallbacks::checkinParam(PF_ProgPtr effectRef, PF_ParamDef* def) {
    Host* host = hostOf(effectRef);
    if (!host)
        return PF_Err_BAD_CALLBACK_PARAM;
    std::lock_guard<std::mutex> lock(host->mutex_);
    CheckinCall call;
    if (!def) {
        host->log_.violations.push_back("checkin_param without a record");
        call.result = PF_Err_BAD_CALLBACK_PARAM;
    } else {
        // A record never checked out is logged with index -1 and succeeds; a check-in fault
        // applies only to a matched record.
        const auto found = host->checkedOut_.find(def);
        if (found != host->checkedOut_.end()) {
            call.index = found->second;
            host->checkedOut_.erase(found);
            const auto fault = host->faults_.checkinErrors.find(call.index);
            if (fault != host->faults_.checkinErrors.end())
                call.result = fault->second;
        }
    }
    host->log_.checkins.push_back(call);
    return call.result;
}

PF_Err HostCallbacks::addParam(PF_ProgPtr effectRef, PF_ParamIndex index, PF_ParamDefPtr def) {
    Host* host = hostOf(effectRef);
    if (!host)
        return PF_Err_BAD_CALLBACK_PARAM;
    std::lock_guard<std::mutex> lock(host->mutex_);
    AddParamCall call;
    call.index = index;
    if (!def) {
        host->log_.violations.push_back("add_param without a record");
        call.result = PF_Err_BAD_CALLBACK_PARAM;
    } else {
        // The record is copied into the log before the fault or the declaration decides the
        // result.
        call.def = *def;
        Host::Faults& faults = host->faults_;
        // For failAddParam(2) the countdown is 2: the next call takes it to 1 and declares, the
        // one after takes it to 0 and fails, and later calls see 0 and declare.
        if (faults.addParamCountdown > 0 && --faults.addParamCountdown == 0)
            call.result = faults.addParamError;
        else
            call.result = host->params_.declare(index, *def, host->log_.violations);
    }
    host->log_.addParams.push_back(call);
    return call.result;
}

PF_Err HostCallbacks::getPixelData8(PF_EffectWorld* world, PF_PixelPtr, PF_Pixel8** pixels) {
    Host* host = callingHost();
    if (!host)
        return PF_Err_BAD_CALLBACK_PARAM;
    std::lock_guard<std::mutex> lock(host->mutex_);
    ++host->log_.pixelDataCalls;
    if (!pixels) {
        host->log_.violations.push_back("get_pixel_data8 without a place for the result");
        return PF_Err_BAD_CALLBACK_PARAM;
    }
    if (!world) {
        host->log_.violations.push_back("get_pixel_data8 without a world");
        *pixels = nullptr;
        return PF_Err_BAD_CALLBACK_PARAM;
    }
    // A null data pointer is passed back without the check; a non-null one must belong to a world
    // the host gave.
    if (world->data && !host->knowsPixels(world->data))
        host->log_.violations.push_back("get_pixel_data8 of a world the host did not give");
    *pixels = host->faults_.nullPixels ? nullptr : world->data;
    // Success is reported even under the null-pixels fault.
    return PF_Err_NONE;
}

A_char* HostCallbacks::ansiStrcpy(A_char* destination, const A_char* source) {
    return std::strcpy(destination, source);
}

A_long HostCallbacks::ansiSprintf(A_char* buffer, const A_char* format, ...) {
    Host* host = callingHost();
    va_list arguments;
    va_start(arguments, format);
    int written = 0;
    // Into the host's own message buffer the text is bounded, and an overlong one is a violation.
    if (host && buffer == host->outData_.return_msg) {
        written = std::vsnprintf(buffer, sizeof host->outData_.return_msg, format, arguments);
        // vsnprintf returns the full length; anything at or above the buffer's size means the text
        // was cut to size minus one characters.
        if (written >= static_cast<int>(sizeof host->outData_.return_msg)) {
            // The mutex is taken only to log; the formatting itself runs outside it.
            std::lock_guard<std::mutex> lock(host->mutex_);
            host->log_.violations.push_back("message of " + std::to_string(written) + " bytes truncated to " +
                                            std::to_string(sizeof host->outData_.return_msg - 1));
        }
    } else {
        written = std::vsprintf(buffer, format, arguments);
    }
    va_end(arguments);
    return written;
}

namespace {

const PF_ANSICallbacksSuite1 ansiSuite{&HostCallbacks::ansiSprintf, &HostCallbacks::ansiStrcpy};
const PF_HandleSuite2 handleSuite{&HostCallbacks::newHandle, &HostCallbacks::lockHandle, &HostCallbacks::unlockHandle,
                                  &HostCallbacks::disposeHandle, &HostCallbacks::handleSize};

}  // namespace

SPErr HostCallbacks::acquireSuite(const char* name, int32_t version, const void** suite) {
    Host* host = callingHost();
    // Without a host the call fails and nothing is logged.
    if (!host)
        return A_Err_MISSING_SUITE;
    std::lock_guard<std::mutex> lock(host->mutex_);
    if (!name || !suite) {
        host->log_.violations.push_back("AcquireSuite without a name or a place for the suite");
        return A_Err_MISSING_SUITE;
    }
    SuiteCall call{name, version, A_Err_MISSING_SUITE};
    const void* table = nullptr;
    // A refused name is refused under every version; otherwise only these exact name and version
    // pairs give a table.
    if (host->faults_.refusedSuites.count(name) == 0) {
        if (call.name == kPFANSISuite && version == kPFANSISuiteVersion1)
            table = &ansiSuite;
        else if (call.name == kPFHandleSuite && version == kPFHandleSuiteVersion2)
            table = &handleSuite;
    }
    // The tables are static and constant, so every acquisition gets the same pointer.
    if (table) {
        *suite = table;
        call.result = A_Err_NONE;
        // Each success is held separately, so two acquisitions need two releases.
        host->heldSuites_.push_back(Host::HeldSuite{name, version});
    }
    host->log_.acquisitions.push_back(call);
    return call.result;
}

SPErr HostCallbacks::releaseSuite(const char* name, int32_t version) {
    Host* host = callingHost();
    if (!host)
        return A_Err_MISSING_SUITE;
    std::lock_guard<std::mutex> lock(host->mutex_);
    // A null name is logged as the empty string.
    SuiteCall call{name ? name : "", version, A_Err_NONE};
    auto& held = host->heldSuites_;
    auto found = held.begin();
    // Finds the first held entry with this name and version; only that one is removed.
    while (found != held.end() && !(found->name == call.name && found->version == version))
        ++found;
    if (found == held.end()) {
        host->log_.violations.push_back("suite \"" + call.name + "\" version " + std::to_string(version) +
                                        " released but not held");
        call.result = A_Err_MISSING_SUITE;
    } else {
        held.erase(found);
    }
    host->log_.releases.push_back(call);
    return call.result;
}

PF_Handle HostCallbacks::newHandle(A_HandleSize size) {
    Host* host = callingHost();
    if (!host)
        return nullptr;
    std::lock_guard<std::mutex> lock(host->mutex_);
    // The injected failure returns null without counting a created handle.
    if (host->faults_.newHandleFails)
        return nullptr;
    PF_Handle handle = host->handles_.create(size);
    // Only successful creations are counted; create() returns null for sizes above kMaxHandleBytes
    // or when memory or a slot cannot be had.
    if (handle)
        ++host->log_.handlesCreated;
    return handle;
}

void* HostCallbacks::lockHandle(PF_Handle handle) {
    Host* host = callingHost();
    if (!host)
        return nullptr;
    std::lock_guard<std::mutex> lock(host->mutex_);
    // Misuse found by the table lands directly in this command's violations.
    return host->handles_.lock(handle, host->log_.violations);
}

void HostCallbacks::unlockHandle(PF_Handle handle) {
    Host* host = callingHost();
    if (!host)
        return;
    std::lock_guard<std::mutex> lock(host->mutex_);
    host->handles_.unlock(handle, host->log_.violations);
}

void HostCallbacks::disposeHandle(PF_Handle handle) {
    Host* host = callingHost();
    if (!host)
        return;
    std::lock_guard<std::mutex> lock(host->mutex_);
    host->handles_.dispose(handle, host->log_.violations);
}

A_HandleSize HostCallbacks::handleSize(PF_Handle handle) {
    Host* host = callingHost();
    if (!host)
        return 0;
    std::lock_guard<std::mutex> lock(host->mutex_);
    // An unknown handle gets size 0 and a violation.
    return host->handles_.size(handle, host->log_.violations);
}

}  // namespace Brightloom::EffectHost
