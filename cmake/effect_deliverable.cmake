# An effect's deliverable: a plug-in module without "lib" prefix that exports EntryPointFunc only, built
# from the effect's object library and its own build of the GL core, carrying its property list.
#   bl_effect_deliverable(<target> OBJECTS <effect objects> GL_CORE <GL core objects>
#                         PIPL <description file> NAMESPACE <namespace>)
# The effect's code reads the property list's identity from "pipl_identity.h" (cmake/pipl.cmake). On
# Windows the module is packaged as <target>.aex (cmake/windows_plugin.cmake). Include from the top.
include_guard(GLOBAL)
set(BL_EFFECT_EXPORTS_MAP ${CMAKE_CURRENT_LIST_DIR}/effect_exports.map)

function(bl_effect_deliverable target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "OBJECTS;GL_CORE;PIPL;NAMESPACE" "")
  # Linking the object libraries directly puts their objects into the module.
  add_library(${target} MODULE)
  target_link_libraries(${target} PRIVATE ${arg_OBJECTS} ${arg_GL_CORE} host_api bl_build_options)
  set_target_properties(${target} PROPERTIES
    PREFIX ""
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    # Finds libwin32_gl.so beside it once installed.
    BUILD_RPATH "$ORIGIN"
    INSTALL_RPATH "$ORIGIN")
  if(NOT WIN32 AND NOT APPLE)
    # EntryPointFunc is the only export; every other symbol stays inside the module.
    target_link_options(${target} PRIVATE "LINKER:--version-script=${BL_EFFECT_EXPORTS_MAP}")
    if(NOT BL_SANITIZE)
      target_link_options(${target} PRIVATE "LINKER:--no-undefined")  # every symbol resolved at link time
    endif()
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${BL_EFFECT_EXPORTS_MAP})
  endif()
  bl_add_pipl(${target} ${arg_PIPL} IDENTITY ${arg_OBJECTS} NAMESPACE ${arg_NAMESPACE})
  if(WIN32)
    bl_windows_plugin(${target})  # one export, system imports only, PiPL and manifest
  endif()
endfunction()
