/*
 * Test helpers that run a built program through the shell inside the test's own temporary folder,
 * send its output and error to files there, and read those files back with the exit status.
 */
#include "tests/support/tool_run.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>

std::string ReadWholeFile(const std::string& path, const std::string& missing)
{
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return missing;
    std::string text;
    char block[4096];
    size_t n;
    while ((n = fread(block, 1, sizeof block, f)) > 0)
        text.append(block, n);
    fclose(f);
    return text;
}

void ToolFolderTest::SetUp()
{
    ASSERT_TRUE(temp.Made());
    dir = temp.Path();
}

ToolRun ToolFolderTest::RunTool(const char* program, const std::string& args, const char* outFile, const char* errFile,
                                const std::string& missing) const
{
    const std::string cmd = "cd '" + dir + "' && '" + std::string(QUORVEX_BINARY_DIR) + "/" + program + "' " + args +
                            " > " + outFile + " 2> " + errFile;
    ToolRun r;
    const int raw = system(cmd.c_str());
    // A program ended by a signal has no exit code, so the status stays -1.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = ReadWholeFile(dir + "/" + outFile, missing);
    r.err = ReadWholeFile(dir + "/" + errFile, missing);
    return r;
}
