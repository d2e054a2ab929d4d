# Fails when a source file includes a header of a layer it may not use.
#   cmake -DROOT=<source tree> [-DSTAMP=<file written on success>] -P CheckLayers.cmake
# Includes are written from the root ("platform/gl.h"), so every header is on
# every include path; this check is what keeps each folder in its place.
# docs/layers.md has the table in prose.

cmake_minimum_required(VERSION 3.20)

if(NOT ROOT)
  message(FATAL_ERROR "CheckLayers: ROOT is not set")
endif()
# A relative ROOT would make the globs below find nothing, and pass.
get_filename_component(ROOT "${ROOT}" ABSOLUTE)

# What each layer may include, itself among them. A layer is the folder of
# the same name.
set(_may_base        base)
set(_may_data        base data)
set(_may_pack_writer base data pack_writer)
set(_may_platform    base platform)
set(_may_textures    base data platform textures)
set(_may_geometry    base data platform textures geometry)
set(_may_core        base textures core)
set(_may_script      base data textures core script)
set(_may_scenes      base platform textures geometry core scenes)
set(_may_diagnostics base platform textures core diagnostics)
# The engine never names a concrete scene: app/ hands the types over.
set(_may_engine      base data platform textures geometry core script diagnostics engine)
set(_may_capture     base platform textures engine capture)
set(_may_app         base data platform textures geometry core script scenes diagnostics engine capture app)
set(_folders base data pack_writer platform textures geometry core script scenes diagnostics engine capture app)

# Failures a user must see reach a message box from any layer above platform.
set(_shared_header "platform/message_box.h")
set(_above_platform textures geometry core script scenes diagnostics engine capture app)

# Libraries whose headers one layer alone includes.
set(_system_platform "^(SDL[^/]*\\.h|SDL2/.*|GL/.*|libopenmpt/.*|alsa/.*|sndfile\\.hh?)$")
set(_system_textures "^(png\\.h|pngconf\\.h|jpeglib\\.h|jerror\\.h|jconfig\\.h|jmorecfg\\.h)$")
set(_system_nowhere  "^assimp/")

# The layer a path (relative to ROOT) belongs to: its first folder, when
# that is a layer; empty otherwise.
function(layer_of path out)
  set(_layer "")
  string(REGEX MATCH "^[^/]+/" _top "${path}")
  string(REPLACE "/" "" _top "${_top}")
  if(_top AND _top IN_LIST _folders)
    set(_layer ${_top})
  endif()
  set(${out} ${_layer} PARENT_SCOPE)
endfunction()

set(_errors 0)
set(_files)
foreach(_dir IN LISTS _folders)
  file(GLOB_RECURSE _found RELATIVE ${ROOT} ${ROOT}/${_dir}/*.h ${ROOT}/${_dir}/*.cpp ${ROOT}/${_dir}/*.c)
  list(APPEND _files ${_found})
endforeach()

foreach(_file IN LISTS _files)
  layer_of(${_file} _layer)
  if(NOT _layer)
    continue()
  endif()
  file(READ ${ROOT}/${_file} _rest)
  set(_line 1)
  while(TRUE)
    string(REGEX MATCH "(^|\n)[ \t]*#[ \t]*include[ \t]*([\"<])([^\">\n]*)[\">]" _match "${_rest}")
    if(NOT _match)
      break()
    endif()
    set(_kind "${CMAKE_MATCH_2}")
    set(_header "${CMAKE_MATCH_3}")
    string(FIND "${_rest}" "${_match}" _pos)
    string(LENGTH "${_match}" _len)
    math(EXPR _cut "${_pos} + ${_len}")
    string(SUBSTRING "${_rest}" 0 ${_cut} _before)
    string(REGEX MATCHALL "\n" _newlines "${_before}")
    list(LENGTH _newlines _count)
    math(EXPR _line "${_line} + ${_count}")
    string(SUBSTRING "${_rest}" ${_cut} -1 _rest)

    set(_why "")
    if(_kind STREQUAL "<")
      if(_header MATCHES "${_system_platform}" AND NOT _layer STREQUAL "platform")
        set(_why "only platform/ includes <${_header}>")
      elseif(_header MATCHES "${_system_textures}" AND NOT _layer STREQUAL "textures")
        set(_why "only textures/ includes <${_header}>")
      elseif(_header MATCHES "${_system_nowhere}")
        set(_why "only tools/model includes <${_header}>")
      endif()
    else()
      layer_of("${_header}" _target)
      if(NOT _target)
        set(_why "\"${_header}\" is in no layer")
      elseif(NOT _target IN_LIST _may_${_layer})
        if(_header STREQUAL _shared_header AND _layer IN_LIST _above_platform)
          continue()
        endif()
        string(REPLACE ";" ", " _allowed "${_may_${_layer}}")
        set(_why "layer ${_layer} may not include \"${_header}\" of layer ${_target} (it may use: ${_allowed})")
      endif()
    endif()
    if(_why)
      message("${_file}:${_line}: error: ${_why}")
      math(EXPR _errors "${_errors} + 1")
    endif()
  endwhile()
endforeach()

if(_errors GREATER 0)
  message(FATAL_ERROR "Layer check: ${_errors} include(s) cross the layers; see docs/layers.md")
endif()
if(STAMP)
  file(WRITE ${STAMP} "")
endif()
