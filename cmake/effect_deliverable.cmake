# An effect's deliverable: a plug-in module without "lib" prefix that exports EntryPointFunc only, built
# from the effect's sources and its own build of the GL core, carrying its property list.
#   bl_effect_deliverable(<target> OBJECTS <object library> GL_CORE <GL core library> NAMESPACE <namespace>
#                         PIPL <description file> [STACK_OPTIONS] SOURCES <source>...)
# makes the GL core's build (bl_gl_core, in Brightloom::<namespace>, STACK_OPTIONS passed on), the object
# library of the effect's sources (compiled once, linked into the deliverable and into the effect's tests
# and benchmark, which link both libraries by these names) and the deliverable. Relative paths are the
# calling folder's; its parent folder is on the include path, so headers read "<folder>/<file>.h". The
# effect's code reads the property list's identity from "pipl_identity.h" (cmake/pipl.cmake). On Windows the
# module is packaged as <target>.aex (cmake/windows_plugin.cmake). Include from the top.
include_guard(GLOBAL)
set(BL_EFFECT_EXPORTS_MAP ${CMAKE_CURRENT_LIST_DIR}/effect_exports.map)

function(bl_effect_deliverable target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "STACK_OPTIONS" "OBJECTS;GL_CORE;NAMESPACE;PIPL" "SOURCES")
  foreach(required OBJECTS GL_CORE NAMESPACE PIPL SOURCES)
    if(NOT arg_${required})
      message(FATAL_ERROR "bl_effect_deliverable(${target}): ${required} is missing")
    endif()
  endforeach()
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "bl_effect_deliverable(${target}): unknown arguments ${arg_UNPARSED_ARGUMENTS}")
  endif()

  set(stack_options)
  if(arg_STACK_OPTIONS)
    set(stack_options STACK_OPTIONS)
  endif()
  bl_gl_core(${arg_GL_CORE} ${arg_NAMESPACE} ${stack_options})

  add_library(${arg_OBJECTS} OBJECT ${arg_SOURCES})
  set_target_properties(${arg_OBJECTS} PROPERTIES
    POSITION_INDEPENDENT_CODE ON CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  target_include_directories(${arg_OBJECTS} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/..)
  target_link_libraries(${arg_OBJECTS} PUBLIC ${arg_GL_CORE} host_api PRIVATE bl_build_options)

  # Linking the object libraries directly puts their objects into the module.
  add_library(${target} MODULE)
  target_link_libraries(${target} PRIVATE ${arg_OBJECTS} ${arg_GL_CORE} host_api bl_build_options)
  set_target_properties(${target} PROPERTIES
    PREFIX ""
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    # Besides the build tree's win32_gl/, the Win32/WGL stand-in is looked for beside the module, so that a
    # copy of the deliverable with libwin32_gl.so beside it loads wherever the two are put.
    BUILD_RPATH "$ORIGIN")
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
