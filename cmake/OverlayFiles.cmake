# The overlay's default font and pictures: written by tools/overlay-assets
# into build/overlay-assets/debug/ and built into the diagnostics layer as a
# C++ table.
# The generator is deterministic, so they change only when it is rebuilt.
set(QUORVEX_OVERLAY_ASSETS_DIR ${CMAKE_BINARY_DIR}/overlay-assets)
set(_overlay_src ${CMAKE_BINARY_DIR}/overlay_files_table.cpp)
# A cross build cannot run the programs it makes: it runs its host build's.
if(CMAKE_CROSSCOMPILING)
  set(_overlay_tool ${QUORVEX_HOST_BUILD}/tools/overlay-assets)
else()
  set(_overlay_tool overlay-assets)
endif()
add_custom_command(
  OUTPUT ${_overlay_src}
         ${QUORVEX_OVERLAY_ASSETS_DIR}/debug/debfont.bin
         ${QUORVEX_OVERLAY_ASSETS_DIR}/debug/dbTopHdr.png
         ${QUORVEX_OVERLAY_ASSETS_DIR}/debug/btnShowAll.png
         ${QUORVEX_OVERLAY_ASSETS_DIR}/debug/btnShowAllPress.png
  COMMAND ${_overlay_tool} ${QUORVEX_OVERLAY_ASSETS_DIR} ${_overlay_src}
  DEPENDS ${_overlay_tool}
  COMMENT "Generating the overlay's default font and pictures"
  VERBATIM)
target_sources(quorvex_diagnostics PRIVATE ${_overlay_src})
