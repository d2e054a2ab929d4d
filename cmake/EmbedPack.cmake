# The table of packs built into the player. With QUORVEX_EMBED_PACK set, the
# pack's bytes become a blob registered under QUORVEX_EMBED_RESOURCE; the
# table is otherwise empty and every resource lookup fails.
set(_embed_src ${CMAKE_BINARY_DIR}/embedded_pack.cpp)
if(QUORVEX_EMBED_PACK)
  if(NOT QUORVEX_EMBED_RESOURCE LESS 1024)
    message(FATAL_ERROR "QUORVEX_EMBED_RESOURCE must be below 1024")
  endif()
  file(READ ${QUORVEX_EMBED_PACK} _hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," _bytes "${_hex}")
  file(WRITE ${_embed_src}.in
    "#include \"data/embedded_resources.h\"\n"
    "static const unsigned char kPack[] = {${_bytes}};\n"
    "static const EmbeddedResource kTable[] = {{${QUORVEX_EMBED_RESOURCE}, kPack, sizeof kPack}};\n"
    "const EmbeddedResource* g_embeddedResources = kTable;\n"
    "const int g_embeddedResourceCount = 1;\n")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${QUORVEX_EMBED_PACK})
else()
  file(WRITE ${_embed_src}.in
    "#include \"data/embedded_resources.h\"\n"
    "const EmbeddedResource* g_embeddedResources = nullptr;\n"
    "const int g_embeddedResourceCount = 0;\n")
endif()
configure_file(${_embed_src}.in ${_embed_src} COPYONLY)
# An object library: its table goes straight into every program that links
# it, wherever it stands on the link line (quorvex_data, which needs it, is a
# static library that may come later).
add_library(quorvex_embedded_pack OBJECT ${_embed_src})
target_include_directories(quorvex_embedded_pack PUBLIC ${CMAKE_SOURCE_DIR})
