#ifndef QUORVEX_SYNC_SYNC_PROTOCOL_H
#define QUORVEX_SYNC_SYNC_PROTOCOL_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "sync/sync_track.h"

// What the editor asked of the demo.
struct SyncEvent {
    enum class Kind {
        kSetRow,      // go to `row`
        kPause,       // `paused` says whether to stop or play
        kSaveTracks,  // write every track to its file
    };
    Kind kind;
    int32_t row;
    bool paused;
};

// The demo's side of one connection to the sync editor, without the
// connection: bytes received go in, bytes to send and the editor's commands
// come out, keys land in the tracks. So the whole protocol runs in tests
// and under the fuzzer without a socket.
class SyncProtocol {
public:
    // The tracks are the demo's; a track added to them while connected is
    // asked for too.
    explicit SyncProtocol(SyncTracks* tracks);

    // A new connection: every track's keys are dropped (the editor sends
    // them again) and the greeting is queued.
    void Start();

    // Takes what received bytes hold. False when the stream cannot be
    // trusted: the greeting is wrong, a command is unknown, a key is for a
    // track never asked for, or it has a row, interpolation or value no
    // track holds. The connection is then to be closed; Error() says why.
    bool Feed(const uint8_t* data, size_t size);

    // The demo's whole row while it plays: a SET_ROW is queued when it is
    // not the row last sent or last set by the editor.
    void ReportRow(int32_t row);

    // What to send now (the greeting, track requests, rows), handed over once.
    std::vector<uint8_t> TakeOutput();
    // The editor's commands since the last call, in order.
    std::vector<SyncEvent> TakeEvents();

    bool Greeted() const { return state == State::kCommands; }
    bool Failed() const { return state == State::kFailed; }
    const std::string& Error() const { return error; }
    // Whether every track of the set has been asked for on this connection.
    bool AllRequested() const { return Greeted() && requested.size() == tracks->Count(); }

private:
    enum class State { kIdle, kGreeting, kCommands, kFailed };

    void RequestNewTracks();
    // Parses one command at `p` (of `size` bytes). The bytes it took, 0 when
    // the command is not whole yet, or -1 when the stream is not to be trusted.
    long Command(const uint8_t* p, size_t size);
    bool Distrust(const std::string& why);
    long Refuse(const std::string& why);  // Distrust, as Command's result
    SyncTrack* Requested(uint32_t index, const char* command);

    SyncTracks* tracks;
    State state;
    std::vector<uint8_t> pending;  // a command not yet whole
    std::vector<uint8_t> output;
    std::vector<SyncEvent> events;
    std::vector<size_t> requested;  // the editor's track numbers -> ours
    int64_t lastRow;                // last sent or set by the editor; -1 none
    std::string error;
};

#endif
