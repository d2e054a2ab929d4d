/*
 * Writes frame measurements as CSV. Open creates the file and resets the row count, Begin writes
 * the header and fixes the column count from the scenes listed then, each Frame appends one row,
 * and Close reports whether any write failed. The destructor also runs Close.
 */
#include "diagnostics/profile_writer.h"

#include "core/frame_statistics.h"
#include "core/scene.h"

namespace {

// Instance names are the script's: quote them when CSV would split them.
void WriteName(FILE* f, const char* name)
{
    // A name is quoted only when it holds a comma, quote or line break; inside, each quote is
    // doubled, so a"b becomes "a""b".
    bool quote = false;
    for (const char* c = name; *c; ++c)
        if (*c == ',' || *c == '"' || *c == '\n' || *c == '\r') quote = true;
    if (!quote) {
        fputs(name, f);
        return;
    }
    fputc('"', f);
    for (const char* c = name; *c; ++c) {
        if (*c == '"') fputc('"', f);
        fputc(*c, f);
    }
    fputc('"', f);
}

}  // namespace

ProfileWriter::ProfileWriter() : file(nullptr), columns(0), rows(0), failed(false) {}

ProfileWriter::~ProfileWriter() { Close(); }

bool ProfileWriter::Open(const char* path)
{
    Close();
    failed = false;
    rows = 0;
    file = path ? fopen(path, "w") : nullptr;
    return file != nullptr;
}

void ProfileWriter::Begin(const FrameStatistics& frame)
{
    if (!file) return;
    columns = frame.count;
    fputs("time_ms,frame_ms,pass_us", file);
    for (int32_t i = 0; i < columns; ++i) {
        fputc(',', file);
        WriteName(file, frame.scenes[i]->name);
    }
    fputc('\n', file);
}

void ProfileWriter::Frame(int32_t time, int32_t frameMs, const FrameStatistics& frame)
{
    if (!file) return;
    fprintf(file, "%d,%d,%d", time, frameMs, frame.PassTime());
    for (int32_t i = 0; i < columns; ++i) {
        // A scene past this frame's count, or not drawn, leaves an empty field, so every row keeps
        // the header's column count.
        if (i < frame.count && frame.drawn[i]) fprintf(file, ",%d", frame.frameTimes[i]);
        else fputc(',', file);
    }
    if (fputc('\n', file) == EOF) failed = true;
    ++rows;
}

bool ProfileWriter::Close()
{
    if (!file) return !failed;
    if (ferror(file)) failed = true;
    if (fclose(file) != 0) failed = true;
    file = nullptr;
    return !failed;
}
