// The host side for calling an effect in-process, through its EntryPointFunc (each unit test program links one
// effect): the GL core's test host (pixel access, the handle suite with its faults) with the ANSI suite, the
// parameter callbacks and a log of what the effect did added. Its parameter records are the ones the effect's
// own parameter setup declares; tests change their values and the layers they hold. One at a time per
// process, like the host beneath it.
#pragma once

#include <host_api/effect_api.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "render_test_support.h"

namespace effect_test {

using render_test::Pixel;
using render_test::TestWorld;

// Whether the effect's one renderer exists now; each effect's test program defines it.
bool effectRendererExists();

class InProcessHost {
public:
    // Declares the parameters through the effect's parameter setup, which must succeed.
    InProcessHost();
    ~InProcessHost();
    InProcessHost(const InProcessHost&) = delete;
    InProcessHost& operator=(const InProcessHost&) = delete;

    PF_InData* inData() { return &in; }
    PF_OutData* outData() { return &out; }
    render_test::FakeHost& base() { return fakeHost; }
    // Calls the effect's EntryPointFunc as the host does: these records and parameters, `output` the output world.
    PF_Err send(PF_Cmd command, PF_LayerDef* output);

    // Values of the parameters as the host hands them out at check-out.
    PF_ParamDef& record(int index);
    void setFloat(int index, double value);  // float sliders, as the user types them (percent: 50 for 50 %)
    void setSlider(int index, int value);    // whole-number sliders
    void setPopup(int index, int choice);    // counted from 1
    void setAngle(int index, double degrees);
    void setPoint(int index, double x, double y);  // pixels
    void setCheckbox(int index, bool on);
    void setColor(int index, Pixel colour);
    // The world a layer parameter holds; null: no layer (a record with null data).
    void setLayer(int index, TestWorld* world);
    // The effect's own layer (parameter 0), as the render's params array hands it over.
    void setInput(TestWorld& world);
    PF_ParamDef** params() { return paramPointers.data(); }

    // Every suite is refused (the handle suite's own faults are the base's).
    bool refuseSuites = false;
    // add_param fails with `error` at the nth call (1-based) of the next parameter setup; 0: never.
    void failAddParamAt(int nth, PF_Err error);
    // Check-outs of this index fail with `error` until cleared.
    std::map<int, PF_Err> failingCheckouts;
    // Check-ins of the record with this id fail with `error` until cleared.
    std::map<int, PF_Err> failingCheckins;

    // What the effect did.
    using SuiteCall = std::pair<std::string, std::int32_t>;
    struct Checkout {
        int index;
        A_long time, timeStep;
        A_u_long timeScale;
        const PF_ParamDef* record;  // the effect's record that the value was asked into
    };
    std::vector<SuiteCall> acquired, released;  // every suite asked for or given back, refused ones included
    std::vector<PF_ParamDef> added;             // add_param records, since the host was made or cleared
    int stringCopies = 0;                       // calls of the utility callbacks' strcpy
    std::vector<Checkout> checkedOut;           // in call order, failed ones included
    std::vector<int> checkedIn;                 // ids of the records checked in, in call order
    std::vector<const PF_ParamDef*> checkedInRecords;
    std::vector<int> checkedOutIndices() const;

private:
    static InProcessHost* current;
    static SPErr acquireSuite(const char* name, int32_t version, const void** suite);
    static SPErr releaseSuite(const char* name, int32_t version);
    static PF_Err addParam(PF_ProgPtr effectRef, PF_ParamIndex index, PF_ParamDefPtr def);
    static PF_Err checkoutParam(PF_ProgPtr effectRef, PF_ParamIndex index, A_long time, A_long timeStep,
                                A_u_long timeScale, PF_ParamDef* param);
    static PF_Err checkinParam(PF_ProgPtr effectRef, PF_ParamDef* param);
    static A_long formatString(A_char* buffer, const A_char* format, ...);
    static A_char* copyString(A_char* destination, const A_char* source);

    render_test::FakeHost fakeHost;
    PF_InData in{};
    PF_OutData out{};
    PF_UtilCallbacks utils{};
    SPBasicSuite basic{};
    const SPBasicSuite* baseSuites = nullptr;
    std::vector<PF_ParamDef> records;
    std::vector<PF_ParamDef*> paramPointers;
    int addParamFailsAt = 0;
    PF_Err addParamError = PF_Err_NONE;
};

}  // namespace effect_test
