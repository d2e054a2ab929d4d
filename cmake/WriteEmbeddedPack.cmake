# cmake -DPACK=data.pak -DNUMBER=128 -DOUT=table.cpp -P WriteEmbeddedPack.cmake
# Writes the table of embedded resources of a player with PACK inside, under
# resource number NUMBER; the file is rewritten only when its text changes.
file(READ ${PACK} _hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," _bytes "${_hex}")
file(WRITE ${OUT}.in
  "#include \"data/embedded_resources.h\"\n"
  "static const unsigned char kPack[] = {${_bytes}};\n"
  "static const EmbeddedResource kTable[] = {{${NUMBER}, kPack, sizeof kPack}};\n"
  "const EmbeddedResource* g_embeddedResources = kTable;\n"
  "const int g_embeddedResourceCount = 1;\n")
configure_file(${OUT}.in ${OUT} COPYONLY)
file(REMOVE ${OUT}.in)
