#ifndef QUORVEX_SYNC_SYNC_CLIENT_H
#define QUORVEX_SYNC_SYNC_CLIENT_H

#include <cstdint>
#include <string>
#include <vector>

#include "platform/tcp_socket.h"
#include "sync/sync_protocol.h"
#include "sync/sync_track.h"

// What one step of the client brought.
struct SyncStep {
    std::vector<SyncEvent> events;  // the editor's commands, in order
    bool connected = false;         // the editor answered the greeting in this step
    size_t bytes = 0;               // received in this step
    // Why a connection that was up (or gave bytes we distrust) ended in this
    // step; empty when none did. The client tries again later.
    std::string closed;
};

// The sync protocol over a TCP connection to the editor. Every call returns
// at once: the client connects in the background, tries again about once a
// second while no editor answers or after one went away, and reads only
// what has arrived.
class SyncClient {
public:
    static const int64_t kRetryMs = 1000;
    // A connection not made within this long is given up and tried again.
    static const int64_t kConnectTimeoutMs = 1000;
    // A peer that has not greeted as the editor does within this long is
    // not one, and is left.
    static const int64_t kGreetingTimeoutMs = 5000;
    // At most this much is read in one step, so a flood cannot hold a frame.
    static const size_t kReadLimit = 256 * 1024;

    SyncClient(SyncTracks* tracks, const TcpAddress& address);

    // One step at `nowMs` on any clock that only moves forward.
    SyncStep Update(int64_t nowMs);

    // The demo's whole row while it plays (see SyncProtocol::ReportRow);
    // sent with the next Update.
    void ReportRow(int32_t row) { protocol.ReportRow(row); }

    bool Connected() const { return protocol.Greeted() && socket.GetState() == TcpSocket::State::kConnected; }
    // Connected and every track asked for.
    bool AllRequested() const { return Connected() && protocol.AllRequested(); }

    void Close();

private:
    void Lost(SyncStep* step, const std::string& why);

    TcpAddress address;
    TcpSocket socket;
    SyncProtocol protocol;
    bool attempted;
    int64_t attemptMs;  // when the last connection attempt started
    std::vector<uint8_t> received;
};

// Fetches every track's keys once, for a run that then plays on its own
// (a capture): connects, asks for the tracks, and reads until the editor
// has sent nothing for `quietMs`, waiting at most `timeoutMs` in all.
// False with a message when no editor answered in time.
bool FetchSyncTracks(SyncTracks* tracks, const TcpAddress& address, int64_t quietMs, int64_t timeoutMs,
                     std::string* error);

#endif
