# Players with a pack inside: the pack's bytes become the program's table of
# embedded resources, one blob under QUORVEX_EMBED_RESOURCE, which the player
# plays when no --pack is given. Programs without one keep the data
# library's empty default table.
if(NOT QUORVEX_EMBED_RESOURCE LESS 1024)
  message(FATAL_ERROR "QUORVEX_EMBED_RESOURCE must be below 1024")
endif()

# quorvex_embed_pack(<target> <pack file> [DEPENDS <target that makes the pack>])
# The table is written when the program is built, so the pack may itself be
# made by the build.
function(quorvex_embed_pack target pack)
  cmake_parse_arguments(E "" "" "DEPENDS" ${ARGN})
  set(_src ${CMAKE_BINARY_DIR}/${target}_embedded_pack.cpp)
  add_custom_command(
    OUTPUT ${_src}
    COMMAND ${CMAKE_COMMAND} -DPACK=${pack} -DNUMBER=${QUORVEX_EMBED_RESOURCE} -DOUT=${_src}
            -P ${CMAKE_SOURCE_DIR}/cmake/WriteEmbeddedPack.cmake
    DEPENDS ${pack} ${CMAKE_SOURCE_DIR}/cmake/WriteEmbeddedPack.cmake ${E_DEPENDS}
    COMMENT "Building ${pack} into ${target}"
    VERBATIM)
  target_sources(${target} PRIVATE ${_src})
endfunction()

# quorvex_demo_player(<target> <pack file> <folder> [DEPENDS ...]): the
# player with a demo's pack inside, as <folder>/<target>, a program that needs
# nothing beside it. On Windows it opens no console window of its own.
function(quorvex_demo_player target pack folder)
  add_executable(${target} ${CMAKE_SOURCE_DIR}/app/main.cpp)
  target_compile_definitions(${target} PRIVATE QUORVEX_VERSION="${PROJECT_VERSION}")
  target_link_libraries(${target} PRIVATE quorvex_app)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${folder})
  if(WIN32)
    target_link_options(${target} PRIVATE -mwindows)
  endif()
  quorvex_embed_pack(${target} ${pack} ${ARGN})
endfunction()

if(QUORVEX_EMBED_PACK)
  quorvex_embed_pack(quorvex ${QUORVEX_EMBED_PACK})
endif()
