// Our declarations of the compositing host's effect plug-in API: the records, command codes, error codes
// and callbacks that the effects and the stand-in host exchange. Only what the effects use is declared;
// numeric values are the host's published ones.
#pragma once

#include <cstdint>

extern "C" {

// The A_ names fix each width through <cstdint>, so A_long is 32 bits and A_u_long is unsigned 32
// bits, whatever the platform's own long is.
typedef char A_char;
typedef int32_t A_long;
typedef uint32_t A_u_long;
typedef int16_t A_short;
typedef uint16_t A_u_short;
typedef uint8_t A_u_char;
typedef int32_t A_Err;
typedef uint64_t A_HandleSize;

typedef int32_t PF_Err;
// With 16 fraction bits, 1.0 is 65536 and 1.5 is 98304; dividing the raw value by 65536.0 gives
// the number.
typedef int32_t PF_Fixed;  // 16.16 fixed point
typedef double PF_FpLong;
typedef float PF_FpShort;
typedef int32_t PF_ParamIndex;
typedef int32_t PF_ParamType;
typedef int32_t PF_ParamFlags;
typedef int32_t PF_ParamUIFlags;
typedef int32_t PF_ParamValue;
typedef uint32_t PF_OutFlags;
typedef uint32_t PF_OutFlags2;
typedef void* PF_ProgPtr;  // the host's opaque reference to one effect instance
typedef void** PF_Handle;  // host memory handle
typedef struct SPBasicSuite SPBasicSuite;

enum {
    PF_Err_NONE = 0,
    PF_Err_OUT_OF_MEMORY = 4,
    PF_Err_INTERNAL_STRUCT_DAMAGED = 512,
    PF_Err_INVALID_INDEX = 513,
    PF_Err_UNRECOGNIZED_PARAM_TYPE = 514,
    PF_Err_INVALID_CALLBACK = 515,
    PF_Err_BAD_CALLBACK_PARAM = 516,
};

enum { A_Err_NONE = 0, A_Err_MISSING_SUITE = 13 };

// The entry point receives one of these as its cmd argument; the codes run from 0 to 24 without a
// gap.
typedef int32_t PF_Cmd;
enum {
    PF_Cmd_ABOUT = 0,
    PF_Cmd_GLOBAL_SETUP = 1,
    PF_Cmd_UNUSED_0 = 2,
    PF_Cmd_GLOBAL_SETDOWN = 3,
    PF_Cmd_PARAMS_SETUP = 4,
    PF_Cmd_SEQUENCE_SETUP = 5,
    PF_Cmd_SEQUENCE_RESETUP = 6,
    PF_Cmd_SEQUENCE_FLATTEN = 7,
    PF_Cmd_SEQUENCE_SETDOWN = 8,
    PF_Cmd_DO_DIALOG = 9,
    PF_Cmd_FRAME_SETUP = 10,
    PF_Cmd_RENDER = 11,
    PF_Cmd_FRAME_SETDOWN = 12,
    PF_Cmd_USER_CHANGED_PARAM = 13,
    PF_Cmd_UPDATE_PARAMS_UI = 14,
    PF_Cmd_EVENT = 15,
    PF_Cmd_GET_EXTERNAL_DEPENDENCIES = 16,
    PF_Cmd_COMPLETELY_GENERAL = 17,
    PF_Cmd_QUERY_DYNAMIC_FLAGS = 18,
    PF_Cmd_AUDIO_RENDER = 19,
    PF_Cmd_AUDIO_SETUP = 20,
    PF_Cmd_AUDIO_SETDOWN = 21,
    PF_Cmd_ARBITRARY_CALLBACK = 22,
    PF_Cmd_SMART_PRE_RENDER = 23,
    PF_Cmd_SMART_RENDER = 24,
};

// The stage goes into two bits of PF_VERSION, so these four fit; PF_VERSION(1, 0, 0,
// PF_Stage_RELEASE, 1) is 524288 + 1536 + 1 = 525825.
enum { PF_Stage_DEVELOP = 0, PF_Stage_ALPHA = 1, PF_Stage_BETA = 2, PF_Stage_RELEASE = 3 };

// The host's packing of an effect version: version, sub-version, fix level, stage, build.
#define PF_VERSION(vers, subvers, bugvers, stage, build)                                                            \
    ((((uint32_t)(vers)&0x1fffu) << 19) | (((uint32_t)(subvers)&0xfu) << 15) | (((uint32_t)(bugvers)&0xfu) << 11) | \
     (((uint32_t)(stage)&0x3u) << 9) | ((uint32_t)(build)&0x1ffu))

// The codes skip 8, 11 and 12, so they are tags to compare against, not a dense range to index
// with.
enum {
    PF_Param_LAYER = 0,
    PF_Param_SLIDER = 1,
    PF_Param_FIX_SLIDER = 2,
    PF_Param_ANGLE = 3,
    PF_Param_CHECKBOX = 4,
    PF_Param_COLOR = 5,
    PF_Param_POINT = 6,
    PF_Param_POPUP = 7,
    PF_Param_NO_DATA = 9,
    PF_Param_FLOAT_SLIDER = 10,
    PF_Param_GROUP_START = 13,
    PF_Param_GROUP_END = 14,
};

// 1 << 6 is 64, a single bit, so it combines with other flag bits by or.
enum { PF_ParamFlag_SUPERVISE = 1 << 6 };
enum { PF_ValueDisplayFlag_NONE = 0, PF_ValueDisplayFlag_PERCENT = 1 };
enum { PF_LayerDefault_MYSELF = -1, PF_LayerDefault_NONE = 0 };

// Each limit leaves out the terminating zero: the buffers sized from them below hold
// PF_MAX_EFFECT_PARAM_NAME_LEN + 1 = 32 and PF_MAX_EFFECT_MSG_LEN + 1 = 256 bytes.
enum { PF_MAX_EFFECT_MSG_LEN = 255, PF_MAX_EFFECT_PARAM_NAME_LEN = 31 };

// Four bytes in memory order alpha, red, green, blue; the transition shader's swapChannel reorders
// them to red, green, blue, alpha after upload.
typedef struct {
    A_u_char alpha, red, green, blue;
} PF_Pixel;
typedef PF_Pixel PF_Pixel8;
typedef PF_Pixel* PF_PixelPtr;

typedef struct {
    A_long left, top, right, bottom;
} PF_Rect;

// The scale is num / den with an unsigned denominator; num 1 and den 2, for instance, is one half.
typedef struct {
    A_long num;
    A_u_long den;
} PF_RationalScale;

// A layer image ("world"): rows of PF_Pixel, `rowbytes` apart, top row first.
typedef struct PF_LayerDef {
    void* reserved0;
    void* reserved1;
    A_long world_flags;
    // Pixel (x, y) lies at (char*)data + y * rowbytes + 4 * x, since rows are rowbytes apart and
    // each PF_Pixel is four bytes.
    PF_PixelPtr data;
    A_long rowbytes;
    A_long width;
    A_long height;
    PF_Rect extent_hint;
    void* platform_ref;
    PF_RationalScale pix_aspect_ratio;
    A_long origin_x;
    A_long origin_y;
    A_long dephault;  // layer parameters only: PF_LayerDefault_*
} PF_LayerDef;
typedef PF_LayerDef PF_EffectWorld;

typedef struct {
    PF_ParamValue value;
    A_char value_str[32];
    A_char value_desc[32];
    PF_ParamValue valid_min, valid_max;
    PF_ParamValue slider_min, slider_max;
    PF_ParamValue dephault;
} PF_SliderDef;

typedef struct {
    PF_Fixed value;
    A_char value_str[32];
    A_char value_desc[32];
    PF_Fixed valid_min, valid_max;
    PF_Fixed slider_min, slider_max;
    PF_Fixed dephault;
    A_short precision;
    A_short display_flags;
} PF_FixedSliderDef;

typedef struct {
    PF_FpLong value;
    PF_FpLong phase;
    A_char value_desc[32];
    PF_FpShort valid_min, valid_max;
    PF_FpShort slider_min, slider_max;
    PF_FpShort dephault;
    A_short precision;
    A_short display_flags;
    A_u_long fs_flags;
    PF_FpShort curve_tolerance;
} PF_FloatSliderDef;

// Both fields are 16.16 degrees, so 90 degrees is 90 x 65536 = 5898240.
typedef struct {
    PF_Fixed value;  // degrees, 16.16
    PF_Fixed dephault;
} PF_AngleDef;

typedef struct {
    PF_ParamValue value;
    PF_ParamValue dephault;
    union {
        const A_char* nameptr;
    } u;
} PF_CheckBoxDef;

typedef struct {
    PF_Pixel value;
    PF_Pixel dephault;
} PF_ColorDef;

typedef struct {
    PF_Fixed x_value;
    PF_Fixed y_value;
    PF_Fixed x_dephault;  // per cent of the layer's size, 16.16
    PF_Fixed y_dephault;
    A_char restrict_bounds;
} PF_PointDef;

typedef struct {
    PF_ParamValue value;  // 1-based choice
    A_short num_choices;
    A_short dephault;
    // With namesptr "A|B|C" and num_choices 3, a value of 2 picks "B".
    union {
        const A_char* namesptr;  // choices separated by '|'
    } u;
} PF_PopupDef;

// One member holds data at a time; the enclosing PF_ParamDef's param_type says which, for example
// PF_Param_POPUP for pd.
typedef union {
    PF_LayerDef ld;
    PF_SliderDef sd;
    PF_FixedSliderDef fd;
    PF_FloatSliderDef fs_d;
    PF_AngleDef ad;
    PF_CheckBoxDef bd;
    PF_ColorDef cd;
    PF_PointDef td;
    PF_PopupDef pd;
} PF_ParamDefUnion;

typedef struct PF_ParamDef {
    union {
        A_long id;
        A_long change_flags;
    } uu;
    PF_ParamUIFlags ui_flags;
    A_short ui_width;
    A_short ui_height;
    PF_ParamType param_type;
    // 32 bytes, so a name has at most 31 characters before its terminating zero.
    A_char name[PF_MAX_EFFECT_PARAM_NAME_LEN + 1];
    PF_ParamFlags flags;
    A_long unused;
    PF_ParamDefUnion u;
} PF_ParamDef;
typedef PF_ParamDef* PF_ParamDefPtr;
// A list of parameter pointers, the shape of the entry point's params[] argument.
typedef PF_ParamDef** PF_ParamList;

// The times given to checkout_param are in units of time_scale, like PF_InData's current_time and
// time_step.
typedef struct {
    PF_Err (*checkout_param)(PF_ProgPtr effect_ref, PF_ParamIndex index, A_long what_time, A_long time_step,
                             A_u_long time_scale, PF_ParamDef* param);
    PF_Err (*checkin_param)(PF_ProgPtr effect_ref, PF_ParamDef* param);
    PF_Err (*add_param)(PF_ProgPtr effect_ref, PF_ParamIndex index, PF_ParamDefPtr def);
} PF_InteractCallbacks;

typedef struct {
    A_char* (*strcpy)(A_char* dst, const A_char* src);
} PF_ANSICallbacks;

typedef struct {
    PF_Err (*get_pixel_data8)(PF_EffectWorld* world, PF_PixelPtr pixels0, PF_Pixel8** pixels);
    PF_ANSICallbacks ansi;
} PF_UtilCallbacks;

typedef struct PF_InData {
    PF_InteractCallbacks inter;
    PF_UtilCallbacks* utils;
    PF_ProgPtr effect_ref;
    A_long version_major;
    A_long version_minor;
    // current_time / time_scale is the frame's time in seconds: 600 with a time_scale of 24 is 25
    // seconds. The renderer's layerTime uses 0 when time_scale is 0.
    A_long current_time;
    A_long time_step;
    A_long total_time;
    A_u_long time_scale;
    A_long width;
    A_long height;
    PF_RationalScale downsample_x;
    PF_RationalScale downsample_y;
    SPBasicSuite* pica_basicP;
} PF_InData;

typedef struct PF_OutData {
    A_u_long my_version;
    // 32 bytes, including the terminating zero.
    A_char name[32];
    PF_OutFlags out_flags;
    PF_OutFlags2 out_flags2;
    A_long num_params;
    A_char return_msg[PF_MAX_EFFECT_MSG_LEN + 1];
} PF_OutData;

// Appends a parameter (index -1) through the host's add-parameter callback.
#define PF_ADD_PARAM(in_data, index, def) ((in_data)->inter.add_param((in_data)->effect_ref, (index), (def)))
// Copies a C string with the host's ANSI copy; expects `in_data` in scope, as the host's macro does.
#define PF_STRCPY(dst, src) ((*in_data->utils->ansi.strcpy)((dst), (src)))

// The host calls this with one PF_Cmd; params, output and extra carry what that command needs.
typedef PF_Err (*PF_EntryPointFunc)(PF_Cmd cmd, PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[],
                                    PF_LayerDef* output, void* extra);

}  // extern "C"
