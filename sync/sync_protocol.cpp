/*
 * Implements the demo side of the editor's byte protocol as a state machine. Start moves from
 * kIdle to kGreeting, Feed checks the server greeting as its bytes arrive, and kCommands then
 * parses whole commands out of pending, keeping a partial tail for the next Feed. Input that
 * cannot be trusted moves the state to kFailed through Distrust, which drops buffered input and
 * output so nothing more goes out. Track requests are numbered in the order they are sent, and the
 * editor's track indices map back through requested.
 */
#include "sync/sync_protocol.h"

#include <cstring>

namespace {

// Both are sent and matched without their terminating zero, hence the - 1 in the sizes.
const char kClientGreeting[] = "hello, synctracker!";
const char kServerGreeting[] = "hello, demo!";
const size_t kServerGreetingSize = sizeof kServerGreeting - 1;

// GET_TRACK is only sent, SET_ROW goes both ways, and the other commands only arrive.
enum : uint8_t {
    kSetKey = 0,
    kDeleteKey = 1,
    kGetTrack = 2,
    kSetRow = 3,
    kPause = 4,
    kSaveTracks = 5,
};

// Numbers on the wire are big-endian.
uint32_t GetBig32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 |
           static_cast<uint32_t>(p[3]);
}

void PutBig32(std::vector<uint8_t>* out, uint32_t v)
{
    out->push_back(static_cast<uint8_t>(v >> 24));
    out->push_back(static_cast<uint8_t>(v >> 16));
    out->push_back(static_cast<uint8_t>(v >> 8));
    out->push_back(static_cast<uint8_t>(v));
}

// Rows above this do not fit int32_t, so commands carrying them are refused instead of wrapping to
// a negative row.
const uint32_t kLargestRow = 0x7FFFFFFF;
// Command's result for a refused stream, kept apart from 0 (not whole yet) and from any byte
// count.
const long kUntrusted = -1;

}  // namespace

SyncProtocol::SyncProtocol(SyncTracks* tracks) : tracks(tracks), state(State::kIdle), lastRow(-1) {}

void SyncProtocol::Start()
{
    tracks->ClearKeys();
    state = State::kGreeting;
    pending.clear();
    output.assign(kClientGreeting, kClientGreeting + sizeof kClientGreeting - 1);
    events.clear();
    requested.clear();
    lastRow = -1;
    error.clear();
}

long SyncProtocol::Refuse(const std::string& why)
{
    Distrust(why);
    return kUntrusted;
}

bool SyncProtocol::Distrust(const std::string& why)
{
    state = State::kFailed;
    error = why;
    pending.clear();
    output.clear();
    return false;
}

void SyncProtocol::RequestNewTracks()
{
    // Requests wait until the greeting has been accepted.
    if (state != State::kCommands) return;
    // requested grows by one for each request, so each track is asked for once per connection, and
    // one added to the set later is asked for on the next call; e.g. with 3 tracks and 2
    // requested, only track 2 gets a GET_TRACK carrying a 4-byte length and its name.
    while (requested.size() < tracks->Count()) {
        const std::string& name = tracks->At(requested.size()).Name();
        output.push_back(kGetTrack);
        PutBig32(&output, static_cast<uint32_t>(name.size()));
        output.insert(output.end(), name.begin(), name.end());
        requested.push_back(requested.size());
    }
}

SyncTrack* SyncProtocol::Requested(uint32_t index, const char* command)
{
    // The editor's index is the position of the request it answers.
    if (index >= requested.size()) {
        Distrust(std::string(command) + " for track " + std::to_string(index) + ", which was never asked for");
        return nullptr;
    }
    return &tracks->At(requested[index]);
}

long SyncProtocol::Command(const uint8_t* p, size_t size)
{
    switch (p[0]) {
        case kSetKey: {
            // SET_KEY takes 14 bytes: the command, then track, row and value bits as 4-byte
            // big-endian numbers, then the interpolation; fewer means wait for more.
            if (size < 14) return 0;
            SyncTrack* track = Requested(GetBig32(p + 1), "SET_KEY");
            if (!track) return kUntrusted;
            const uint32_t row = GetBig32(p + 5);
            if (row > kLargestRow) return Refuse("SET_KEY at row " + std::to_string(row));
            SyncKey key;
            key.row = static_cast<int32_t>(row);
            const uint32_t bits = GetBig32(p + 9);
            // The 32 bits are copied bit for bit into key.value.
            std::memcpy(&key.value, &bits, sizeof key.value);
            key.interpolation = p[13];
            // Checked before SetKey, so a refused key never reaches the track.
            if (const char* wrong = CheckSyncKey(key))
                return Refuse(std::string("SET_KEY with ") + wrong + " for \"" + track->Name() + "\"");
            track->SetKey(key);
            return 14;
        }
        case kDeleteKey: {
            if (size < 9) return 0;
            SyncTrack* track = Requested(GetBig32(p + 1), "DELETE_KEY");
            if (!track) return kUntrusted;
            const uint32_t row = GetBig32(p + 5);
            if (row > kLargestRow) return Refuse("DELETE_KEY at row " + std::to_string(row));
            track->DeleteKey(static_cast<int32_t>(row));
            return 9;
        }
        case kSetRow: {
            if (size < 5) return 0;
            const uint32_t row = GetBig32(p + 1);
            if (row > kLargestRow) return Refuse("SET_ROW to row " + std::to_string(row));
            events.push_back({SyncEvent::Kind::kSetRow, static_cast<int32_t>(row), false});
            // Remembering the editor's row keeps ReportRow from sending it straight back.
            lastRow = row;
            return 5;
        }
        case kPause: {
            if (size < 2) return 0;
            events.push_back({SyncEvent::Kind::kPause, 0, p[1] != 0});
            return 2;
        }
        // SAVE_TRACKS has no payload, so one byte is the whole command.
        case kSaveTracks:
            events.push_back({SyncEvent::Kind::kSaveTracks, 0, false});
            return 1;
        default:
            // An unknown command has no known length and cannot be skipped, so the whole stream is
            // refused.
            return Refuse("unknown command " + std::to_string(p[0]));
    }
}

bool SyncProtocol::Feed(const uint8_t* data, size_t size)
{
    if (state == State::kFailed) return false;
    // Before Start an empty read is accepted, and any byte fails.
    if (state == State::kIdle) return size == 0 || Distrust("bytes before the connection started");
    pending.insert(pending.end(), data, data + size);
    size_t at = 0;
    if (state == State::kGreeting) {
        // Only the bytes received so far are compared, so a greeting split across reads passes:
        // e.g. 5 matching bytes wait for the rest, while a wrong prefix fails at once.
        const size_t n = pending.size() < kServerGreetingSize ? pending.size() : kServerGreetingSize;
        if (n > 0 && std::memcmp(pending.data(), kServerGreeting, n) != 0) {
            return Distrust("not a sync editor (wrong greeting)");
        }
        if (n < kServerGreetingSize) return true;
        // Bytes that follow the greeting in the same read are parsed as commands in this call.
        at = kServerGreetingSize;
        state = State::kCommands;
        RequestNewTracks();
    }
    while (at < pending.size()) {
        const long taken = Command(pending.data() + at, pending.size() - at);
        if (taken == kUntrusted) return false;
        // 0 leaves the partial command in pending for the next Feed.
        if (taken == 0) break;
        at += static_cast<size_t>(taken);
    }
    // Only the bytes taken by whole commands are erased.
    pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(at));
    return true;
}

void SyncProtocol::ReportRow(int32_t row)
{
    // Nothing is queued before the greeting, for a negative row, or for a repeat of the last row.
    if (state != State::kCommands || row < 0 || row == lastRow) return;
    lastRow = row;
    output.push_back(kSetRow);
    PutBig32(&output, static_cast<uint32_t>(row));
}

std::vector<uint8_t> SyncProtocol::TakeOutput()
{
    // Calling this here means tracks added after the greeting are requested with the next send.
    RequestNewTracks();
    std::vector<uint8_t> out;
    out.swap(output);
    return out;
}

std::vector<SyncEvent> SyncProtocol::TakeEvents()
{
    std::vector<SyncEvent> out;
    out.swap(events);
    return out;
}
