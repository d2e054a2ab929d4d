#ifndef QUORVEX_TOOLS_MODEL_TEXTURE_CHECK_H
#define QUORVEX_TOOLS_MODEL_TEXTURE_CHECK_H

#include <string>
#include <vector>

// A texture a converted model binds: the name its faces bind, and where the
// picture was looked for.
struct ModelTexture {
    std::string name;    // the script must load a texture under this name
    std::string source;  // the material's path as the model file gives it
    std::string file;    // the picture on disk: found, or where it was expected
    bool found = false;
};

// What a demo maker must know about one texture before the player can show
// it: the warnings (empty when none), and the picture file the script's
// loadtexture line should read (the texture's own name unless that is a
// format the player does not read).
struct TextureAdvice {
    std::vector<std::string> warnings;
    std::string loadFile;
};

TextureAdvice CheckTexture(const ModelTexture& texture);

#endif
