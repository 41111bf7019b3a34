// The C callbacks and suite tables the host hands to effects, bridged to the Host they belong to. Several
// Hosts may live in one process, each driving its own deliverable. A callback that carries an effect
// reference reaches the live Host it names. One that carries none (utilities, suites, handles) reaches the
// Host whose command runs on the calling thread; outside any command, the only Host when just one lives.
// A call that reaches no Host fails as a host answers a stranger.
#pragma once

#include <host_api/suites.h>

#include <string>

namespace Brightloom::EffectHost {

class Host;
struct CheckoutCall;

struct HostCallbacks {
    static void attach(Host* host);
    static void detach(Host* host);

    // While it lives, the calling thread runs a command of `host` (scopes nest: the previous one returns).
    class CommandScope {
    public:
        explicit CommandScope(Host* host);
        ~CommandScope();
        CommandScope(const CommandScope&) = delete;
        CommandScope& operator=(const CommandScope&) = delete;

    private:
        Host* previous_;
    };

    static PF_InteractCallbacks interact();
    static PF_UtilCallbacks* utils();
    static SPBasicSuite* basicSuite();

    // interact
    static PF_Err checkoutParam(PF_ProgPtr effectRef, PF_ParamIndex index, A_long time, A_long timeStep,
                                A_u_long timeScale, PF_ParamDef* def);
    static PF_Err checkinParam(PF_ProgPtr effectRef, PF_ParamDef* def);
    static PF_Err addParam(PF_ProgPtr effectRef, PF_ParamIndex index, PF_ParamDefPtr def);
    // utils
    static PF_Err getPixelData8(PF_EffectWorld* world, PF_PixelPtr pixels0, PF_Pixel8** pixels);
    static A_char* ansiStrcpy(A_char* destination, const A_char* source);
    static A_long ansiSprintf(A_char* buffer, const A_char* format, ...);
    // basic suite
    static SPErr acquireSuite(const char* name, int32_t version, const void** suite);
    static SPErr releaseSuite(const char* name, int32_t version);
    // handle suite
    static PF_Handle newHandle(A_HandleSize size);
    static void* lockHandle(PF_Handle handle);
    static void unlockHandle(PF_Handle handle);
    static void disposeHandle(PF_Handle handle);
    static A_HandleSize handleSize(PF_Handle handle);

private:
    // The render that `host` nests in this check-out, if any, run and noted in `call`; what kept it from
    // running, else empty.
    static std::string renderNestedIn(Host& host, CheckoutCall& call);
};

}  // namespace Brightloom::EffectHost
