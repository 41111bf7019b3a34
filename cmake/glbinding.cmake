# glbinding, linked statically into everything that links the GL core, so that each deliverable carries its
# own copy: its per-context state then belongs to that deliverable alone, guarded by that deliverable's own
# render lock, as on Windows where each DLL links it statically. Include this file from the top directory.
#
#   bl_glbinding_static  the library (version 2.1.1, built from Debian's source package), its headers and
#                        what it needs; a module linking it exports none of its symbols.
#
# Linux: a position-independent static build in the prefix BL_GLBINDING_PREFIX, made once per machine by
# scripts/build-deps.sh (scripts/build.sh runs it and passes the prefix). Windows: the static cross build
# that the toolchain finds through BL_WINDOWS_DEPS_PREFIXES (scripts/windows/build-deps.sh).
include_guard(GLOBAL)
set(BL_GLBINDING_VERSION 2.1.1)

if(WIN32)
  find_package(glbinding REQUIRED)
  get_target_property(type glbinding::glbinding TYPE)
  if(NOT type STREQUAL "STATIC_LIBRARY")
    message(FATAL_ERROR "glbinding found for Windows is not a static library (${type})")
  endif()
  add_library(bl_glbinding_static INTERFACE)
  target_link_libraries(bl_glbinding_static INTERFACE glbinding::glbinding)
  return()
endif()

set(BL_GLBINDING_PREFIX "" CACHE PATH
  "Install prefix of glbinding ${BL_GLBINDING_VERSION} built static and position-independent (scripts/build-deps.sh)")
set(library "${BL_GLBINDING_PREFIX}/lib/libglbinding.a")
set(version_header "${BL_GLBINDING_PREFIX}/include/glbinding/glbinding-version.h")
if(NOT BL_GLBINDING_PREFIX OR NOT EXISTS "${library}" OR NOT EXISTS "${version_header}")
  message(FATAL_ERROR "No static glbinding in BL_GLBINDING_PREFIX='${BL_GLBINDING_PREFIX}'. scripts/build.sh "
    "builds it once (scripts/build-deps.sh) and passes -DBL_GLBINDING_PREFIX=<its prefix in the cache>.")
endif()
file(STRINGS "${version_header}" version_line REGEX "define GLBINDING_VERSION +\"")
if(NOT version_line MATCHES "\"${BL_GLBINDING_VERSION}\"")
  message(FATAL_ERROR "${version_header} is not glbinding ${BL_GLBINDING_VERSION}: ${version_line}")
endif()

# glbinding fetches GL functions through glXGetProcAddress.
find_package(OpenGL REQUIRED COMPONENTS GLX)
find_package(Threads REQUIRED)

add_library(bl_glbinding_static STATIC IMPORTED)
set_target_properties(bl_glbinding_static PROPERTIES
  IMPORTED_LOCATION "${library}"
  IMPORTED_LINK_INTERFACE_LANGUAGES CXX
  INTERFACE_INCLUDE_DIRECTORIES "${BL_GLBINDING_PREFIX}/include"
  INTERFACE_COMPILE_DEFINITIONS GLBINDING_STATIC_DEFINE
  INTERFACE_LINK_LIBRARIES "OpenGL::GLX;Threads::Threads"
  # The version script of a module already keeps its symbols local; this keeps every symbol of the archive
  # out of the dynamic symbol table whatever the module's own export list says.
  INTERFACE_LINK_OPTIONS "LINKER:--exclude-libs,libglbinding.a")
