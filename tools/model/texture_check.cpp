/*
 * Decides, for each texture a converted model binds, which file the script should load and what
 * warnings to print. CheckTexture puts the texture into one of four cases, checked in order: a
 * placeholder name with no file found, a missing file, a file the player's image loader decodes,
 * or a file it cannot decode. Only the last two cases read the disk. An undecodable file is named
 * from its first bytes, and the advice then points to a PNG with the same stem. Extensions and
 * placeholder stems are compared without regard to ASCII case.
 */
#include "texture_check.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <initializer_list>

#include "base/image.h"
#include "base/name.h"
#include "base/read_file.h"
#include "textures/texture_server.h"

namespace {

std::string Lower(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string Stem(const std::string& name)
{
    const size_t dot = name.find_last_of('.');
    // A dot at position 0 is kept, so ".png" stays whole, "wood.tga" gives "wood", and "a.b.png"
    // gives "a.b".
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

std::string Extension(const std::string& name)
{
    const size_t dot = name.find_last_of('.');
    // Returns the lowercased text after the last dot, so "Wood.JPG" gives "jpg"; a name with no
    // dot gives an empty extension.
    return dot == std::string::npos ? std::string() : Lower(name.substr(dot + 1));
}

// Names exporters write where a material has no picture of its own (a
// picture that is there under such a name is taken as it is): the
// importer's stand-ins ("$texture_dummy.bmp"), references to embedded
// pictures that are not there ("*0"), and modellers' defaults.
bool IsPlaceholder(const std::string& name)
{
    // An empty name, or one starting with '$' or '*', is a placeholder outright. Other names are
    // compared by their lowercased stem, so "Default.PNG" and "none" both match.
    if (name.empty() || name[0] == '$' || name[0] == '*') return true;
    const std::string stem = Lower(Stem(name));
    static const char* const kNames[] = {"none",    "null",      "nil",        "default", "untitled", "noname",
                                         "missing", "notexture", "no_texture", "texture", "image"};
    for (const char* n : kNames) {
        if (stem == n) return true;
    }
    // These substring tests also catch names such as "wood_dummy" or "PlaceholderTex".
    return stem.find("dummy") != std::string::npos || stem.find("placeholder") != std::string::npos;
}

// What a picture the player cannot read is, from its first bytes (a TGA has
// no signature: its name says it is one).
std::string FormatName(const std::vector<unsigned char>& b, const std::string& ext)
{
    // True when the bytes begin with the given signature; a file shorter than the signature never
    // matches.
    auto starts = [&b](std::initializer_list<unsigned char> magic) {
        return b.size() >= magic.size() && std::equal(magic.begin(), magic.end(), b.begin());
    };
    if (starts({'B', 'M'})) return "a BMP picture";
    if (starts({'G', 'I', 'F', '8'})) return "a GIF picture";
    if (starts({'I', 'I', '*', 0}) || starts({'M', 'M', 0, '*'})) return "a TIFF picture";
    if (starts({'D', 'D', 'S', ' '})) return "a DDS picture";
    if (starts({'8', 'B', 'P', 'S'})) return "a Photoshop picture";
    if (starts({0x89, 'P', 'N', 'G'})) return "a PNG it cannot decode (damaged, or not 8 bits a channel)";
    if (starts({0xFF, 0xD8, 0xFF, 0xE0})) return "a JPEG it cannot decode";
    // This runs after the JFIF test above, so it catches only the JPEGs that lack that marker.
    if (starts({0xFF, 0xD8})) return "a JPEG without a JFIF header (as cameras and some editors save them)";
    // Byte 2 of a TGA header is the image type, and types 9 to 11 are the run-length encoded
    // kinds.
    if (ext == "tga" && b.size() >= 3 && b[2] >= 9 && b[2] <= 11) return "a run-length compressed TGA";
    if (ext == "tga") return "a TGA that is not plain true colour (colour map, grey, or an ID field)";
    return "a picture";
}

bool ReadableExtension(const std::string& ext) { return ext == "png" || ext == "jpg" || ext == "jpeg" || ext == "tga"; }

}  // namespace

TextureAdvice CheckTexture(const ModelTexture& texture)
{
    TextureAdvice advice;
    advice.loadFile = texture.name;
    const std::string q = "\"" + texture.name + "\"";
    // Stem drops only the last extension, so "bark.bmp" becomes "bark.png".
    const std::string asPng = Stem(texture.name) + ".png";
    // A placeholder name is blamed only when nothing was found, so a real picture saved as
    // "default.png" goes on to be checked like any other picture.
    if (!texture.found && IsPlaceholder(texture.name)) {
        advice.warnings.push_back("texture " + q +
                                  " is a placeholder the exporter wrote, not a picture: give the material a real "
                                  "picture in the modeller, or load one under this name");
        return advice;
    }
    if (!texture.found) {
        std::string text = "texture " + q + " is not there (the model names \"" + texture.source + "\", looked for " +
                           texture.file + "): put the picture beside the script and load it under this name";
        // A missing picture whose extension the player could not read anyway is steered to a PNG
        // of the same stem, and the loadtexture line uses that PNG.
        if (!ReadableExtension(Extension(texture.name))) {
            text += "; the player reads TGA, JPEG and PNG, so save it as " + asPng;
            advice.loadFile = asPng;
        }
        advice.warnings.push_back(text);
        return advice;
    }
    std::vector<unsigned char> bytes;
    Image* image = nullptr;
    // An empty file never reaches the decoder; it falls through as unreadable, the same as a file
    // that fails to read.
    if (ReadWholeFile(texture.file, &bytes) && !bytes.empty())
        image = LoadImageFromMemory(bytes.data(), static_cast<uint32_t>(bytes.size()));
    if (image) {
        // Decoding only tests whether the picture is readable, so the image is released at once.
        FreeImage(image);
        return advice;
    }
    advice.loadFile = asPng;
    // When the name already ends in .png, in any case, the advice is to save the picture again
    // under that same name as an 8-bit PNG, not to load a differently named file.
    const std::string mend = SameName(asPng.c_str(), texture.name.c_str())
                                 ? "save it again as an 8-bit PNG"
                                 : "save it as " + asPng + " and load that under the model's name";
    advice.warnings.push_back(
        "texture " + q + " (" + texture.file + ") is " + FormatName(bytes, Extension(texture.file)) +
        ", which the player does not read (it reads PNG, JFIF JPEG and plain true-colour TGA): " + mend);
    return advice;
}
