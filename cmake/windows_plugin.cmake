# Windows packaging of a deliverable (a MODULE library) as a host plug-in, after bl_add_pipl (pipl.cmake):
#   bl_windows_plugin(<target>)
# The plug-in is named <target>.aex, exports only EntryPointFunc (the .def list; nothing is auto-exported),
# links the compiler's runtimes statically so that it imports only system DLLs, and carries its PiPL and
# manifest as resources compiled by windres (CMake's RC language). Include this file from the top directory.
include_guard(GLOBAL)
enable_language(RC)
set(BL_WINDOWS_PLUGIN_DIR ${CMAKE_CURRENT_LIST_DIR}/windows)

function(bl_windows_plugin target)
  get_target_property(BL_PLUGIN_PIPL_RC ${target} BL_PIPL_RC)
  if(NOT BL_PLUGIN_PIPL_RC)
    message(FATAL_ERROR "bl_windows_plugin(${target}): call bl_add_pipl(${target} ...) first")
  endif()
  set(BL_PLUGIN_MANIFEST_FILE ${BL_WINDOWS_PLUGIN_DIR}/plugin.manifest)
  set(rc_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.rc)
  configure_file(${BL_WINDOWS_PLUGIN_DIR}/plugin_resources.rc.in ${rc_file} @ONLY)
  # windres reads the files that the script names; CMake does not scan them, so list them here.
  set_source_files_properties(${rc_file} PROPERTIES
    OBJECT_DEPENDS "${BL_PLUGIN_PIPL_RC};${BL_PLUGIN_MANIFEST_FILE}")

  target_sources(${target} PRIVATE ${rc_file} ${BL_WINDOWS_PLUGIN_DIR}/plugin_exports.def)
  set_target_properties(${target} PROPERTIES PREFIX "" SUFFIX ".aex")
  target_link_options(${target} PRIVATE -static -Wl,--exclude-all-symbols)
endfunction()
