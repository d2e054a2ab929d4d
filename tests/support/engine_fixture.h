#ifndef QUORVEX_TESTS_SUPPORT_ENGINE_FIXTURE_H
#define QUORVEX_TESTS_SUPPORT_ENGINE_FIXTURE_H

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/file_system.h"
#include "engine/engine.h"
#include "platform/message_box.h"
#include "tests/support/probe_scene.h"
#include "tests/support/temp_folder.h"

// An Engine on the offscreen driver with a hand-driven clock: the test sets
// Ticks() (milliseconds since the clock's start) before each frame.
class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs Setup on an empty folder after the script fields were set.
    void SetUpEngine(int32_t width = 64, int32_t height = 48, int32_t duration = 100000, int32_t start = 0);
    ProbeScene* DeclareProbe(const char* name, int32_t layer, bool visible = true);
    static int64_t& Ticks();
    // The boxes shown since SetUp, as "CAPTION: text".
    std::vector<std::string> Boxes() const;

    std::unique_ptr<Engine> engine;
    FileSystem scriptFiles;
    FileSystem dataFiles;
    // The music keeps a source of its own, as in the player: opening another
    // file through the data source must not drop the music's bytes.
    FileSystem musicFiles;
    TempFolder temp{"quorvex-engine"};
    std::string folder;  // the temporary folder, ending with '/'
    MessageBoxCapture boxes;
};

#endif
