# Builds the host's property list (PiPL) of an effect from a small description file, at configure time.
#
#   bl_add_pipl(<target> <description file> [IDENTITY <target using it> NAMESPACE <namespace>])
#
# The description file sets these variables (all required):
#   BL_PIPL_KIND                             four-char code of the plug-in kind (eFKT: an effect)
#   BL_PIPL_NAME                             display name
#   BL_PIPL_CATEGORY                         menu category
#   BL_PIPL_ENTRY_POINT                      exported entry point (the 64-bit x86 Windows code entry, key 8664)
#   BL_PIPL_PIPL_VERSION_MAJOR/_MINOR        host property-list version (ePVR)
#   BL_PIPL_EFFECT_API_VERSION_MAJOR/_MINOR  effect API version the effect was written for (eSVR)
#   BL_PIPL_EFFECT_VERSION                   effect version in the host's packing (eVER)
#   BL_PIPL_INFO_FLAGS                       eINF
#   BL_PIPL_OUT_FLAGS                        eGLO
#   BL_PIPL_OUT_FLAGS_2                      eGL2
#   BL_PIPL_RESERVED_INFO                    aeFL
#   BL_PIPL_MATCH_NAME                       match name (eMNA), the identity stored in projects
#
# Byte layout (little-endian, as on x86-64 Windows):
#   u32 list version (0), u32 property count, then per property:
#   vendor code "8BIM", key code, u32 property id (0), u32 data length (unpadded), data, zero bytes up to the
#   next multiple of 4.
# A four-char code is the big-endian packing of its characters ('8BIM' = 0x3842494D) stored as a
# little-endian u32, so the file holds the characters in reverse order (4D 49 42 38); a host that reads the
# code as a native 32-bit integer gets the value back. Strings: name, category and match name are Pascal
# strings (length byte, then the characters); the code entry is a NUL-terminated C string. Versions are
# u32 (major << 16 | minor); the other numbers are u32.
#
# Results:
#   - not on Windows: a generated C++ source with the bytes in an ELF section ".pipl" is added to <target>;
#   - everywhere: <build dir>/<target>_pipl/pipl.rc, a Windows resource script with the bytes as resource
#     type "PIPL", id 16000, language 1033 (16-bit little-endian words; the length is a multiple of 4);
#   - target properties BL_PIPL_BYTES (list of two-digit hex bytes), BL_PIPL_SIZE and BL_PIPL_RC;
#   - with IDENTITY: a header "pipl_identity.h" on that target's include path, holding what the effect's code
#     must declare alike (display name, effect version, out-flag words) in Brightloom::<namespace>::Pipl, so
#     that the description file is their one source.

include_guard(GLOBAL)

# Two-digit upper-case hex of a value 0..255.
function(_bl_pipl_hex2 out value)
  math(EXPR hex "${value}" OUTPUT_FORMAT HEXADECIMAL)
  string(REPLACE "0x" "" hex "${hex}")
  string(TOUPPER "${hex}" hex)
  string(LENGTH "${hex}" length)
  if(length EQUAL 1)
    set(hex "0${hex}")
  endif()
  set(${out} "${hex}" PARENT_SCOPE)
endfunction()

# Bytes of an unsigned 32-bit value, little-endian.
function(_bl_pipl_u32 out value what)
  if(NOT value MATCHES "^(0[xX][0-9a-fA-F]+|[0-9]+)$")
    message(FATAL_ERROR "PiPL: ${what} must be an unsigned number, got '${value}'")
  endif()
  math(EXPR number "${value}")
  if(number LESS 0 OR number GREATER 4294967295)
    message(FATAL_ERROR "PiPL: ${what} = ${value} does not fit in 32 bits")
  endif()
  set(bytes "")
  foreach(shift 0 8 16 24)
    math(EXPR byte "(${number} >> ${shift}) & 255")
    _bl_pipl_hex2(hex ${byte})
    list(APPEND bytes ${hex})
  endforeach()
  set(${out} "${bytes}" PARENT_SCOPE)
endfunction()

# Bytes of the characters of a string, in order.
function(_bl_pipl_chars out text)
  string(HEX "${text}" hex)
  string(TOUPPER "${hex}" hex)
  string(REGEX MATCHALL ".." bytes "${hex}")
  set(${out} "${bytes}" PARENT_SCOPE)
endfunction()

# A four-char code as the host reads it: a little-endian u32 whose value packs the characters big-endian.
function(_bl_pipl_fourcc out code what)
  string(LENGTH "${code}" length)
  if(NOT length EQUAL 4 OR NOT code MATCHES "^[ -~]+$")
    message(FATAL_ERROR "PiPL: ${what} must be four printable ASCII characters, got '${code}'")
  endif()
  _bl_pipl_chars(bytes "${code}")
  list(REVERSE bytes)
  set(${out} "${bytes}" PARENT_SCOPE)
endfunction()

function(_bl_pipl_pascal out text what)
  string(LENGTH "${text}" length)
  if(length GREATER 255)
    message(FATAL_ERROR "PiPL: ${what} is longer than 255 bytes")
  endif()
  _bl_pipl_hex2(bytes ${length})
  _bl_pipl_chars(chars "${text}")
  list(APPEND bytes ${chars})
  set(${out} "${bytes}" PARENT_SCOPE)
endfunction()

function(_bl_pipl_cstring out text)
  _bl_pipl_chars(bytes "${text}")
  list(APPEND bytes 00)
  set(${out} "${bytes}" PARENT_SCOPE)
endfunction()

function(_bl_pipl_version out major minor what)
  if(NOT major MATCHES "^[0-9]+$" OR NOT minor MATCHES "^[0-9]+$" OR major GREATER 65535
     OR minor GREATER 65535)
    message(FATAL_ERROR "PiPL: ${what} must be two numbers 0..65535, got '${major}.${minor}'")
  endif()
  math(EXPR packed "(${major} << 16) | ${minor}")
  _bl_pipl_u32(bytes ${packed} "${what}")
  set(${out} "${bytes}" PARENT_SCOPE)
endfunction()

# One property: header, data, padding. Appends to the list named by `list`.
macro(_bl_pipl_property list key data)
  _bl_pipl_fourcc(_vendor "8BIM" "vendor")
  _bl_pipl_fourcc(_key "${key}" "key")
  _bl_pipl_u32(_id 0 "property id")
  list(LENGTH ${data} _length)
  _bl_pipl_u32(_length_bytes ${_length} "length of ${key}")
  list(APPEND ${list} ${_vendor} ${_key} ${_id} ${_length_bytes} ${${data}})
  math(EXPR _padding "(4 - ${_length} % 4) % 4")
  while(_padding GREATER 0)
    list(APPEND ${list} 00)
    math(EXPR _padding "${_padding} - 1")
  endwhile()
endmacro()

# Computes the property list of a description file into `out` (list of two-digit hex bytes).
function(bl_pipl_bytes out description)
  if(NOT EXISTS "${description}")
    message(FATAL_ERROR "PiPL: description file '${description}' not found")
  endif()
  include("${description}")
  foreach(variable KIND NAME CATEGORY ENTRY_POINT PIPL_VERSION_MAJOR PIPL_VERSION_MINOR EFFECT_API_VERSION_MAJOR
                   EFFECT_API_VERSION_MINOR EFFECT_VERSION INFO_FLAGS OUT_FLAGS OUT_FLAGS_2 RESERVED_INFO MATCH_NAME)
    if(NOT DEFINED BL_PIPL_${variable})
      message(FATAL_ERROR "PiPL: ${description} does not set BL_PIPL_${variable}")
    endif()
  endforeach()

  _bl_pipl_fourcc(kind "${BL_PIPL_KIND}" "BL_PIPL_KIND")
  _bl_pipl_pascal(name "${BL_PIPL_NAME}" "BL_PIPL_NAME")
  _bl_pipl_pascal(category "${BL_PIPL_CATEGORY}" "BL_PIPL_CATEGORY")
  _bl_pipl_cstring(entry "${BL_PIPL_ENTRY_POINT}")
  _bl_pipl_version(pipl_version "${BL_PIPL_PIPL_VERSION_MAJOR}" "${BL_PIPL_PIPL_VERSION_MINOR}"
                   "BL_PIPL_PIPL_VERSION")
  _bl_pipl_version(effect_api_version "${BL_PIPL_EFFECT_API_VERSION_MAJOR}"
                   "${BL_PIPL_EFFECT_API_VERSION_MINOR}" "BL_PIPL_EFFECT_API_VERSION")
  _bl_pipl_u32(effect_version "${BL_PIPL_EFFECT_VERSION}" "BL_PIPL_EFFECT_VERSION")
  _bl_pipl_u32(info_flags "${BL_PIPL_INFO_FLAGS}" "BL_PIPL_INFO_FLAGS")
  _bl_pipl_u32(out_flags "${BL_PIPL_OUT_FLAGS}" "BL_PIPL_OUT_FLAGS")
  _bl_pipl_u32(out_flags_2 "${BL_PIPL_OUT_FLAGS_2}" "BL_PIPL_OUT_FLAGS_2")
  _bl_pipl_u32(reserved_info "${BL_PIPL_RESERVED_INFO}" "BL_PIPL_RESERVED_INFO")
  _bl_pipl_pascal(match_name "${BL_PIPL_MATCH_NAME}" "BL_PIPL_MATCH_NAME")

  _bl_pipl_u32(bytes 0 "list version")
  _bl_pipl_u32(count 12 "property count")
  list(APPEND bytes ${count})
  _bl_pipl_property(bytes kind kind)
  _bl_pipl_property(bytes name name)
  _bl_pipl_property(bytes catg category)
  _bl_pipl_property(bytes 8664 entry)
  _bl_pipl_property(bytes ePVR pipl_version)
  _bl_pipl_property(bytes eSVR effect_api_version)
  _bl_pipl_property(bytes eVER effect_version)
  _bl_pipl_property(bytes eINF info_flags)
  _bl_pipl_property(bytes eGLO out_flags)
  _bl_pipl_property(bytes eGL2 out_flags_2)
  _bl_pipl_property(bytes aeFL reserved_info)
  _bl_pipl_property(bytes eMNA match_name)
  set(${out} "${bytes}" PARENT_SCOPE)
endfunction()

# Lines of `per_line` items, each item written as prefix+item, separated by ", ".
function(_bl_pipl_lines out items per_line prefix)
  set(text "")
  set(line "")
  set(column 0)
  foreach(item IN LISTS items)
    if(column EQUAL per_line)
      string(APPEND text "    ${line},\n")
      set(line "")
      set(column 0)
    endif()
    if(column GREATER 0)
      string(APPEND line ", ")
    endif()
    string(APPEND line "${prefix}${item}")
    math(EXPR column "${column} + 1")
  endforeach()
  if(NOT line STREQUAL "")
    string(APPEND text "    ${line}\n")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The C++ side of the description: the values that the effect's code writes and the property list declares.
function(_bl_pipl_identity_header description header namespace)
  include("${description}")
  string(REPLACE "\\" "\\\\" name "${BL_PIPL_NAME}")
  string(REPLACE "\"" "\\\"" name "${name}")
  file(GENERATE OUTPUT "${header}" CONTENT
"// Generated by cmake/pipl.cmake from ${description}; edit that file instead.
// What the property list declares and the effect's code must say alike.
#pragma once

#include <cstdint>

namespace Brightloom::${namespace}::Pipl {

inline constexpr char kDisplayName[] = \"${name}\";
inline constexpr std::uint32_t kEffectVersion = ${BL_PIPL_EFFECT_VERSION};
inline constexpr std::uint32_t kOutFlags = ${BL_PIPL_OUT_FLAGS};
inline constexpr std::uint32_t kOutFlags2 = ${BL_PIPL_OUT_FLAGS_2};

}  // namespace Brightloom::${namespace}::Pipl
")
endfunction()

function(bl_add_pipl target description)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "IDENTITY;NAMESPACE" "")
  if(NOT TARGET ${target})
    message(FATAL_ERROR "bl_add_pipl: no target named '${target}'")
  endif()
  get_filename_component(description "${description}" ABSOLUTE)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${description}")
  bl_pipl_bytes(bytes "${description}")
  list(LENGTH bytes size)
  set(dir "${CMAKE_CURRENT_BINARY_DIR}/${target}_pipl")

  # The ELF section, for hosts that read it from the module file.
  _bl_pipl_lines(array_lines "${bytes}" 16 "0x")
  set(source "${dir}/pipl_section.cpp")
  file(GENERATE OUTPUT "${source}" CONTENT
"// Generated by cmake/pipl.cmake from ${description}; edit that file instead.
// The effect's property list, in a section of its own where a host finds it without running any code.
// Internal linkage keeps it out of the exported symbols; 'used' (and 'retain' where the toolchain knows
// it) keeps the compiler and the linker from dropping it.
#if defined(__has_attribute)
#if __has_attribute(retain)
#define BL_PIPL_RETAIN __attribute__((retain))
#endif
#endif
#ifndef BL_PIPL_RETAIN
#define BL_PIPL_RETAIN
#endif

namespace {
__attribute__((used, section(\".pipl\"))) BL_PIPL_RETAIN const unsigned char kPropertyList[${size}] = {
${array_lines}};
}  // namespace
")

  # The Windows resource script: raw data as little-endian 16-bit words.
  set(words "")
  set(index 0)
  while(index LESS size)
    math(EXPR next "${index} + 1")
    list(GET bytes ${index} low)
    list(GET bytes ${next} high)
    list(APPEND words "${high}${low}")
    math(EXPR index "${index} + 2")
  endwhile()
  _bl_pipl_lines(word_lines "${words}" 8 "0x")
  set(rc "${dir}/pipl.rc")
  file(GENERATE OUTPUT "${rc}" CONTENT
"// Generated by cmake/pipl.cmake from ${description}; edit that file instead.
// The effect's property list as the host looks it up: resource type PIPL, id 16000, US English.
LANGUAGE 0x09, 0x01
16000 PIPL
BEGIN
${word_lines}END
")

  if(NOT WIN32)
    target_sources(${target} PRIVATE "${source}")
  endif()
  if(arg_IDENTITY)
    if(NOT arg_NAMESPACE)
      message(FATAL_ERROR "bl_add_pipl: IDENTITY wants a NAMESPACE")
    endif()
    _bl_pipl_identity_header("${description}" "${dir}/identity/pipl_identity.h" ${arg_NAMESPACE})
    target_include_directories(${arg_IDENTITY} PUBLIC "${dir}/identity")
  endif()
  set_target_properties(${target} PROPERTIES BL_PIPL_BYTES "${bytes}" BL_PIPL_SIZE ${size} BL_PIPL_RC "${rc}")
endfunction()
