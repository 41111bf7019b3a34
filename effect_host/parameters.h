// The effect's parameters as the host keeps them: what add_param declared (copies of the records and of
// the strings they point at) and the current value of each, which tests set. Index 0 is the effect's own
// layer, supplied by the host and never declared.
#pragma once

#include "effect_host/world.h"

#include <host_api/effect_api.h>

#include <string>
#include <vector>

namespace Brightloom::EffectHost {

// What a layer parameter holds: its declared default (the effect's own layer for PF_LayerDefault_MYSELF,
// else none), no layer, a world of the host's, or the effect's own layer.
enum class LayerSource { Default, None, World, Self };

struct Parameter {
    PF_ParamDef declared{};     // as add_param received it (pointers still point into the effect)
    std::string choices;        // popups: the choice string, copied when declared
    std::string checkboxLabel;  // checkboxes: the label, copied when declared
    PF_ParamDef value{};        // the current value; starts as declared
    LayerSource layerSource = LayerSource::Default;
    World* layer = nullptr;  // LayerSource::World only; owned by whoever set it
    bool pointSet = false;   // points: false until a value is set; the record then holds the default
};

const char* paramTypeName(PF_ParamType type);  // "POPUP", "SLIDER", ...; "UNKNOWN" otherwise

// The names of a popup's choices, in order: its choice string split at each '|'.
std::vector<std::string> choiceNames(const std::string& choices);

// Whether a float slider's valid range holds `value`, compared as the record stores it (a double). Each bound
// is a float and stands for its own value and for the shortest decimal that rounds to it, so that 0.1 lies
// within a range declared from 0.1f while 100.0000000001 lies beyond one declared up to 100.
bool floatSliderRangeHolds(const PF_FloatSliderDef& slider, double value);

class ParameterStore {
public:
    // Strings an effect hands over are read up to this many bytes.
    static constexpr std::size_t kMaxStringBytes = 4096;

    ParameterStore();

    // add_param: index -1 appends, an explicit index must be the next free one. Returns the error the host
    // answers with; notes problems with the record (unterminated name, inconsistent popup, value out of
    // range) in `problems` while still accepting it.
    PF_Err declare(PF_ParamIndex index, const PF_ParamDef& def, std::vector<std::string>& problems);
    // Forgets every declared parameter (index 0 stays).
    void clearDeclared();

    int count() const { return static_cast<int>(params_.size()); }  // including index 0
    bool valid(int index) const { return index >= 0 && index < count(); }
    const Parameter& at(int index) const;
    Parameter& at(int index);

    // Setters of current values; each throws HostError when the index does not hold that type.
    void setSlider(int index, int value);
    void setFixedSlider(int index, double value);
    void setFloatSlider(int index, double value);
    void setAngle(int index, double degrees);
    void setCheckbox(int index, bool on);
    void setColor(int index, PF_Pixel color);
    void setPoint(int index, double x, double y);  // pixels
    void setPopup(int index, int choice);          // 1-based
    void setLayer(int index, World* world);        // null: no layer
    void setSelfLayer(int index);                  // the effect's own layer
    void setDefaultLayer(int index);
    // Sets a value from text as the command line writes it (parameter_text.h), without its range check:
    // any value of the right kind is taken. Throws HostError for text that does not fit the kind.
    void setFromText(int index, const std::string& text);

    // The record the host hands out for a check-out (and in the params array): the current value, and for
    // layers the PF_LayerDef of the world it holds (index 0: `input`), or a zero one with null data. A point
    // that was never set holds its declared default, which is in per cent of the layer's width and height,
    // as pixels of `input`.
    PF_ParamDef record(int index, const World& input) const;

private:
    std::vector<Parameter> params_;

    Parameter& typed(int index, PF_ParamType type);
};

// One line describing a parameter: index, type, name and its settings.
std::string describeParameter(const Parameter& parameter, int index);

}  // namespace Brightloom::EffectHost
