#ifndef QUORVEX_APP_DEMO_SOURCE_H
#define QUORVEX_APP_DEMO_SOURCE_H

#include <string>

#include "app/player_options.h"

class FileSystem;

// Where the demo's files come from: a folder, and the pack in it (or the one
// named by --pack, or the one built into the player), with its password.
class DemoSource {
public:
    // False (with a message in `error`) when the folder or the password file
    // named on the command line cannot be used.
    bool Resolve(const PlayerOptions& options, std::string* error);

    // Tells on standard error why a pack that is there cannot be read; after
    // this, Open serves loose files instead of such a pack. True when there
    // was something to tell.
    bool ProbePack();

    // Opens `files` on the pack when it is readable, else on loose files.
    void Open(FileSystem* files) const;

    // "DIR/script.txt", as messages name the script.
    std::string ScriptPath() const;
    // The folder as messages name it ("the working directory" for none).
    std::string FolderName() const;
    const std::string& Prefix() const { return prefix; }
    bool UsesPack() const { return usePack; }
    // The pack as messages name it.
    std::string PackName() const;
    // Where files were looked for, as messages name it ("data.pak", "the folder demo").
    std::string SourceName() const;
    // True when the demo is read from a pack while the folder also holds a
    // loose script, which is then not read.
    bool HidesLooseScript() const;

private:
    const char* PackArgument() const;
    const char* Password() const { return password.c_str(); }

    std::string prefix;    // "" or "DIR/"
    std::string packPath;  // empty for the built-in pack
    bool embedded = false;
    bool packNamed = false;  // --pack given
    std::string password;
    bool usePack = true;
};

#endif
