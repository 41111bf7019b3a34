# BL Mount Box's property list for the host (built by cmake/pipl.cmake). The effect version and the two
# out-flag words must agree with what global setup writes; the match name must never change, since the
# host stores the effect in projects under it.
set(BL_PIPL_KIND eFKT)
set(BL_PIPL_NAME "BL Mount Box")
set(BL_PIPL_CATEGORY "BL")
set(BL_PIPL_ENTRY_POINT "EntryPointFunc")
set(BL_PIPL_PIPL_VERSION_MAJOR 2)
set(BL_PIPL_PIPL_VERSION_MINOR 0)
set(BL_PIPL_EFFECT_API_VERSION_MAJOR 13)
set(BL_PIPL_EFFECT_API_VERSION_MINOR 15)
set(BL_PIPL_EFFECT_VERSION 0x80001)
set(BL_PIPL_INFO_FLAGS 0)
set(BL_PIPL_OUT_FLAGS 0)
set(BL_PIPL_OUT_FLAGS_2 0)
set(BL_PIPL_RESERVED_INFO 8)
set(BL_PIPL_MATCH_NAME "BL_Mount_Box")
