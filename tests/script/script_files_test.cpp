// The files a script names, read as the compiler reads its lines: held to
// what the compiler itself opens, keeps and declares for the same text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/scene_registry.h"
#include "script/script_files.h"
#include "tests/support/script_fixture.h"

namespace {

// Holds the list for the case being compiled. NoteOpen appends to it, so it is set before the
// listener is installed.
std::vector<std::string>* g_opened = nullptr;

void NoteOpen(const char* name, bool, void* folder)
{
    const std::string path = name;
    const std::string& prefix = *static_cast<const std::string*>(folder);
    // The test folder's prefix is cut off, so Folder() + "t.tga" becomes "t.tga", matching the
    // name as the script wrote it. script.txt is left out because it is not a file the script
    // names.
    const std::string file = path.compare(0, prefix.size(), prefix) == 0 ? path.substr(prefix.size()) : path;
    if (file != "script.txt") g_opened->push_back(file);
}

// A 1 x 1 uncompressed 24-bit TGA.
std::string TinyTga()
{
    // The header is 18 bytes: image type 2 (uncompressed true colour) at offset 2, the low bytes
    // of width and height at 12 and 14, and 24 bits per pixel at 16. The three bytes after it are
    // the single pixel.
    std::string t(18, '\0');
    t[2] = 2;
    t[12] = 1;
    t[14] = 1;
    t[16] = 24;
    return t + std::string("\x10\x20\x30", 3);
}

class ScriptFilesTest : public ScriptTest {};

TEST_F(ScriptFilesTest, NamesWhatTheCompilerOpensKeepsAndDeclares)
{
    const std::string longName(300, 'n');
    // The cases mix well-formed lines with odd case, missing or stray quotes, comma and semicolon
    // separators, comments, empty and over-long names, misspelt words and NUL bytes. The explicit
    // length keeps those NUL bytes in the text.
    const std::string cases[] = {
        "music \"a.ogg\" no\nMUSIC \"b.ogg\" yes\n",
        "music \"a.ogg\" no\nmusic \"b.ogg\" maybe\n",
        "loadtexture \"t.tga\" \"x\" yes no no\n"
        "LoadTexture \"u.tga\" \"y\" yes no\n"
        "loadtexture u.tga \"y\" yes no no\n"
        "loadtexture \"u.tga\" \"y\" yes no no \" \n"
        "  \tloadtexture \"u.tga\",\"z\";yes,no,no   \r\n"
        "# loadtexture \"t.tga\" \"w\" yes no no\n"
        "loadtexture \"\" \"v\" yes no no\n",
        "loadtexture \"t.tga\" \"" + longName + "\" yes no no\n" + "loadtexture \"t.tga\" \"" + std::string(260, 'l') +
            "\n" + "loadtexture \"u.tga\" \"ok\" yes no no\r" + "loadtexture \"t.tga\"\n",
        "declare \"Clear\" \"a\"\ndeclare \"Cleer\" \"b\"\ndeclare \"Clear\"\ndeclare \"QUAD\" \"c\"\n"
        "declare \"Clear\" \"" +
            longName + "\"\n",
        std::string("music \"a.ogg\" no\0loadtexture \"t.tga\" \"x\" yes no no\0declare \"Clear\" \"a\"\n", 65),
    };
    Write("t.tga", TinyTga());
    Write("u.tga", TinyTga());
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        // The scene table starts empty for each case, so g_sceneTable.count below reflects this
        // text's declares only.
        ClearScenes();
        std::vector<std::string> opened;
        g_opened = &opened;
        std::string folder = Folder();
        SetFileOpenListener(NoteOpen, &folder);
        Script compiled;
        CompileInto(&compiled, text);
        // The listener is removed before the iteration ends, because it points at the local folder
        // string and opened list.
        SetFileOpenListener(nullptr, nullptr);

        std::vector<std::string> textures;
        std::string music;
        int32_t types = 0;
        for (const ScriptFileUse& use :
             FindScriptFileUses(reinterpret_cast<const unsigned char*>(text.data()), text.size())) {
            if (use.kind == ScriptFileUse::kTexture) textures.push_back(use.name);
            if (use.kind == ScriptFileUse::kMusic) music = use.name;
            types += use.kind == ScriptFileUse::kSceneType;
        }
        // Order and repeats count: the scanner must report each texture the compiler opened, once
        // per open and in the same order.
        EXPECT_EQ(textures, opened);
        EXPECT_EQ(music, compiled.musicFile);
        // Every declare line named a registered type or an unknown one; the
        // compiler declares the first kind only.
        int32_t unknown = 0;
        // Only Cleer is subtracted, so every other declare the scanner reports, QUAD included,
        // must be one the compiler entered in g_sceneTable.
        for (const ScriptFileUse& use :
             FindScriptFileUses(reinterpret_cast<const unsigned char*>(text.data()), text.size()))
            unknown += use.kind == ScriptFileUse::kSceneType && use.name == "Cleer";
        EXPECT_EQ(types - unknown, g_sceneTable.count);
    }
}

TEST_F(ScriptFilesTest, UsesComeInLineOrderWithTheirLines)
{
    const std::string text =
        "declare \"CubeScene\" \"city\"\r\n"
        "music \"song.ogg\" no\r\n"
        "\r\n"
        "loadtexture \"pics/sky.png\" \"sky\" yes no no\r\n";
    const std::vector<ScriptFileUse> uses =
        FindScriptFileUses(reinterpret_cast<const unsigned char*>(text.data()), text.size());
    ASSERT_EQ(uses.size(), 3u);
    EXPECT_EQ(uses[0].kind, ScriptFileUse::kSceneType);
    EXPECT_EQ(uses[0].name, "CubeScene");
    EXPECT_EQ(uses[0].line, 1);
    EXPECT_EQ(uses[1].kind, ScriptFileUse::kMusic);
    EXPECT_EQ(uses[1].name, "song.ogg");
    EXPECT_EQ(uses[1].line, 2);
    EXPECT_EQ(uses[2].kind, ScriptFileUse::kTexture);
    EXPECT_EQ(uses[2].name, "pics/sky.png");
    EXPECT_EQ(uses[2].line, 4);
    EXPECT_TRUE(FindScriptFileUses(nullptr, 0).empty());
}

}  // namespace
