#ifndef QUORVEX_DIAGNOSTICS_PROFILE_WRITER_H
#define QUORVEX_DIAGNOSTICS_PROFILE_WRITER_H

#include <cstdint>
#include <cstdio>

struct FrameStatistics;

// Writes the frame loop's measurements as CSV, one row per frame: demo time,
// frame interval and scene pass, then one column per declared scene (named
// by instance) with the microseconds its Render took, empty when the scene
// was not drawn in that frame.
class ProfileWriter {
public:
    ProfileWriter();
    ~ProfileWriter();
    ProfileWriter(const ProfileWriter&) = delete;
    ProfileWriter& operator=(const ProfileWriter&) = delete;

    bool Open(const char* path);               // false when the file cannot be created
    void Begin(const FrameStatistics& frame);  // the header: the scenes listed now are the columns
    void Frame(int32_t time, int32_t frameMs, const FrameStatistics& frame);
    bool Close();  // false when anything failed to write

    int32_t Rows() const { return rows; }

private:
    FILE* file;
    int32_t columns;
    int32_t rows;
    bool failed;
};

#endif
