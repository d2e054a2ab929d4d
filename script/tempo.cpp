/*
 * Converts between demo time in milliseconds and tracker rows or beats, checks tempo lines, and
 * says which keyword parameters are times. Every conversion ends in HeldMs, which rounds and
 * clamps to 32 bits.
 */
#include "script/tempo.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "script/tokenizer.h"

namespace {

int32_t HeldMs(double ms)
{
    // Halves round upward, so 2.5 gives 3 and -2.5 gives -2; a NaN fails the first test and comes
    // out as INT32_MIN.
    const double rounded = std::floor(ms + 0.5);
    if (!(rounded > INT32_MIN)) return INT32_MIN;
    if (rounded > INT32_MAX) return INT32_MAX;
    return static_cast<int32_t>(rounded);
}

}  // namespace

int32_t Tempo::TimeAtRow(int32_t row) const { return HeldMs(row / RowsPerMs()); }

bool ValidTempo(float bpm, int32_t rowsPerBeat)
{
    return bpm > 0.0f && bpm <= Tempo::kMaxBpm && rowsPerBeat >= 1 && rowsPerBeat <= Tempo::kMaxRowsPerBeat;
}

bool IsTimeParameter(Opcode opcode, int index)
{
    switch (opcode) {
        case kOpDuration:
        case kOpStart:
        case kOpShow:
        case kOpHide:
        case kOpCommand:
            return index == 0;
        case kOpSlide:
            return index == 0 || index == 5;
        case kOpTimer:
            return index == 0 || index == 2;
        default:
            return false;
    }
}

bool ParseBeatTime(const char* token, const Tempo& tempo, int32_t* ms)
{
    const size_t length = std::strlen(token);
    if (length < 2) return false;
    const char unit = static_cast<char>(token[length - 1] | 0x20);
    if (unit != 'b' && unit != 'r') return false;
    const std::string number(token, length - 1);
    float count = 0.0f;
    // A number of the language: digits, '-' and '.', with a digit in it.
    if (number.find_first_of("0123456789") == std::string::npos || !ParseFloat(number.c_str(), &count)) return false;
    // At the default 120 bpm a beat is 500 ms, so "16b" gives 8000 and, with 8 rows per beat,
    // "96r" gives 96 * 500 / 8 = 6000.
    const double perBeat = 60000.0 / tempo.bpm;
    *ms = HeldMs(unit == 'b' ? count * perBeat : count * perBeat / tempo.rowsPerBeat);
    return true;
}
