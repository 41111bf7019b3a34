// The test fixture effect's controls: what it does wrong on purpose, and what it saw of the host. Both are
// reached through the fixture's exported functions (found with the host's module symbol lookup).
#pragma once

#include <host_api/effect_api.h>

extern "C" {

struct FakeEffectScript {
    int leakHandle;           // render: makes a second handle and never disposes it
    int disposeTwice;         // render: disposes its handle twice
    int disposeLocked;        // render: disposes its handle without unlocking it
    int keepHandleSuite;      // render: does not release the handle suite
    int releaseWrongVersion;  // render: releases the handle suite as version 1
    int keepLayerCheckedOut;  // render: does not check "Other Layer" in
    int releaseGlContext;     // every command: leaves no GL context current
    int throwInRender;        // render: lets an exception out of the entry point
    int longAbout;            // about: writes a message longer than the host's buffer
};

enum { kFakeParamCount = 18 };  // declared parameters; num_params is one more
// The widest and tallest canvas the fixture renders; beyond it a render fails with PF_Err_OUT_OF_MEMORY, as
// a GL effect's does for a canvas its driver cannot hold.
enum { kFakeLargestSide = 4096 };

enum {
    kFakeMode = 1,  // popup "Copy|Invert|Other Layer"
    kFakeAmount = 2,
    kFakeMix = 3,
    kFakeAngle = 4,
    kFakeEnabled = 5,
    kFakeTint = 6,
    kFakeCenter = 7,
    kFakeOtherLayer = 8,  // layer, default none
    kFakeSelfLayer = 9,   // layer, default the effect's own
    kFakeGroupStart = 10,
    kFakeFixed = 11,
    kFakeGroupEnd = 12,
    kFakeBoxStart = 13,  // group "Box" around a slider "Top" and a group "Inner" with another "Top"
    kFakeBoxTop = 14,    // slider 0..10
    kFakeInnerStart = 15,
    kFakeInnerTop = 16,  // slider -5..5
    kFakeInnerEnd = 17,
    kFakeBoxEnd = 18,
};

struct FakeEffectSeen {
    PF_Cmd command;
    PF_InData in;
    int paramsGiven;      // params array was non-null
    PF_ParamDef params0;  // params[0]
    PF_LayerDef output;   // render: the output world's record
    int outputGiven;
    PF_ParamDef checkedOut[kFakeParamCount + 1];  // render: each parameter as checked out (index 1..)
    PF_Err checkoutResults[kFakeParamCount + 1];
    PF_Err checkinResults[kFakeParamCount + 1];
    PF_Pixel8* outputPixels;  // render: what get_pixel_data8 gave for the output
};

typedef void (*FakeEffectSetScript)(const FakeEffectScript* script);
typedef const FakeEffectSeen* (*FakeEffectGetSeen)(void);

}  // extern "C"
