# The fixture effect's property list, but naming a C library function as its entry point: a module's
# dependencies define it, the module does not.
include(${CMAKE_CURRENT_LIST_DIR}/fake_effect_pipl.cmake)
set(BL_PIPL_ENTRY_POINT "abort")
