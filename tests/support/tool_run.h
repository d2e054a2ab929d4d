#ifndef QUORVEX_TESTS_SUPPORT_TOOL_RUN_H
#define QUORVEX_TESTS_SUPPORT_TOOL_RUN_H

#include <gtest/gtest.h>

#include <string>

struct ToolRun {
    int status = -1;
    std::string out;
    std::string err;
};

// The whole file, or `missing` when it cannot be opened.
std::string ReadWholeFile(const std::string& path, const std::string& missing = "");

// A test with a new folder of its own under /tmp, removed afterwards, in
// which it runs the project's programs as a user does.
class ToolFolderTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs build/<program> with `args` (shell words) in the folder; its
    // standard output and error go through the files `outFile` and
    // `errFile` there, which stay for the test to look at.
    ToolRun RunTool(const char* program, const std::string& args, const char* outFile, const char* errFile,
                    const std::string& missing) const;

    std::string dir;
};

#endif
