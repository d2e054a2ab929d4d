// libFuzzer target: see fuzz/entries/fuzz_entries.h.
#include "fuzz/entries/fuzz_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSyncStream(data, size);
    return 0;
}
