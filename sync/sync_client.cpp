/*
 * Drives a SyncProtocol over a non-blocking TcpSocket, one Update per frame. When the socket is
 * closed it connects, at most once per kRetryMs, and gives up on a connect still pending after
 * kConnectTimeoutMs. Once connected it reads at most kReadLimit bytes, feeds them to the protocol,
 * returns the protocol's events and sends its output. Close and Lost reset the socket and the
 * receive buffer, but a drop is reported in SyncStep::closed only after the editor greeted or the
 * protocol failed. FetchSyncTracks loops Update on a steady clock until every track has been
 * requested and the editor has stayed quiet.
 */
#include "sync/sync_client.h"

#include <chrono>
#include <thread>

SyncClient::SyncClient(SyncTracks* tracks, const TcpAddress& address)
    : address(address), protocol(tracks), attempted(false), attemptMs(0)
{
}

void SyncClient::Close()
{
    socket.Close();
    received.clear();
}

void SyncClient::Lost(SyncStep* step, const std::string& why)
{
    // Refusals while no editor runs are the normal case, not news.
    const bool wasUp = protocol.Greeted() || protocol.Failed();
    Close();
    if (wasUp) step->closed = why;
}

SyncStep SyncClient::Update(int64_t nowMs)
{
    SyncStep step;
    if (socket.GetState() == TcpSocket::State::kClosed) {
        // attempted is false only before the first try, so the first Update connects at once;
        // later tries wait kRetryMs from the last attempt, e.g. a refusal at 2000 ms is retried at
        // 3000 ms.
        if (attempted && nowMs - attemptMs < kRetryMs) return step;
        attempted = true;
        attemptMs = nowMs;
        std::string why;
        // A refused connect is silent. Start runs only once Connect succeeds, clearing the tracks'
        // keys and queuing the greeting.
        if (!socket.Connect(address, &why)) return step;
        protocol.Start();
    }
    std::string why;
    if (socket.Poll(&why) == TcpSocket::State::kConnecting) {
        // A connect still pending is dropped without a message; since kRetryMs equals
        // kConnectTimeoutMs, the next Update tries again at once.
        if (nowMs - attemptMs >= kConnectTimeoutMs) Close();
        return step;
    }
    if (socket.GetState() == TcpSocket::State::kClosed) {
        Lost(&step, why);
        return step;
    }
    // Read before Feed so that connected is true only in the step in which the greeting completes.
    const bool wasGreeted = protocol.Greeted();
    received.clear();
    // A false result means the peer closed, but the bytes that arrived with it are still fed first
    // so its last commands are kept.
    const bool open = socket.Receive(&received, kReadLimit, &why);
    step.bytes = received.size();
    if (!protocol.Feed(received.data(), received.size())) {
        // Events parsed before the refused command are still handed back.
        step.events = protocol.TakeEvents();
        Lost(&step, protocol.Error());
        return step;
    }
    step.events = protocol.TakeEvents();
    step.connected = !wasGreeted && protocol.Greeted();
    if (!open) {
        Lost(&step, why);
        return step;
    }
    // The deadline counts from the connection attempt, so connect time is included.
    if (!protocol.Greeted() && nowMs - attemptMs >= kGreetingTimeoutMs) {
        Close();
        step.closed = "no greeting within " + std::to_string(kGreetingTimeoutMs) + " ms, so not a sync editor";
        return step;
    }
    const std::vector<uint8_t> out = protocol.TakeOutput();
    if (!out.empty() && !socket.Send(out.data(), out.size(), &why)) Lost(&step, why);
    return step;
}

bool FetchSyncTracks(SyncTracks* tracks, const TcpAddress& address, int64_t quietMs, int64_t timeoutMs,
                     std::string* error)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    auto now = [&start] { return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count(); };
    SyncClient client(tracks, address);
    int64_t lastNews = 0;
    bool requested = false;
    while (now() < timeoutMs) {
        const SyncStep step = client.Update(now());
        if (!step.closed.empty()) {
            *error = "the sync editor closed the connection: " + step.closed;
            return false;
        }
        // Each connect or received byte restarts the quiet clock; e.g. with quietMs 200, the last
        // key bytes at 950 ms end the fetch at about 1150 ms.
        if (step.connected || step.bytes > 0) lastNews = now();
        if (client.AllRequested()) {
            // The quiet clock also restarts at the moment all tracks are first requested, so their
            // answers get a full quietMs.
            if (!requested) lastNews = now();
            requested = true;
        }
        if (requested && now() - lastNews >= quietMs) {
            client.Close();
            return true;
        }
        // A short sleep keeps the loop from spinning while it waits on the socket.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    *error = requested ? "the sync editor kept sending for " + std::to_string(timeoutMs) + " ms"
                       : "no sync editor answered within " + std::to_string(timeoutMs) + " ms";
    return false;
}
