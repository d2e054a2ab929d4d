#ifndef QUORVEX_TESTS_SUPPORT_TOOL_RUN_H
#define QUORVEX_TESTS_SUPPORT_TOOL_RUN_H

#include <gtest/gtest.h>

#include <string>

#include "tests/support/temp_folder.h"

struct ToolRun {
    int status = -1;
    std::string out;
    std::string err;
};

// The whole file, or `missing` when it cannot be opened.
std::string ReadWholeFile(const std::string& path, const std::string& missing = "");

// A test with a new temporary folder of its own, removed afterwards, in
// which it runs the project's programs as a user does.
class ToolFolderTest : public ::testing::Test {
protected:
    void SetUp() override;

    // Runs build/<program> with `args` (shell words) in the folder; its
    // standard output and error go through the files `outFile` and
    // `errFile` there, which stay for the test to look at.
    ToolRun RunTool(const char* program, const std::string& args, const char* outFile, const char* errFile,
                    const std::string& missing) const;

    TempFolder temp{"quorvex-tool"};
    std::string dir;
};

#endif
