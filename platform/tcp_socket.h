#ifndef QUORVEX_PLATFORM_TCP_SOCKET_H
#define QUORVEX_PLATFORM_TCP_SOCKET_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Where a TCP client connects to, resolved once: a name lookup may wait on
// the network, so it is done before the frames start, never while they run.
struct TcpAddress {
    unsigned char bytes[128];  // the system's own form of the address
    uint32_t length = 0;
};

// False with a message when `host` is no address this machine can reach.
bool ResolveTcpAddress(const std::string& host, uint16_t port, TcpAddress* address, std::string* error);

// A TCP client connection whose every call returns at once: connecting goes
// on in the background, sending queues what the system cannot take yet, and
// receiving hands over only what has already arrived. A frame loop may call
// it every frame without ever waiting on the peer.
class TcpSocket {
public:
    enum class State {
        kClosed,      // never connected, closed, or failed
        kConnecting,  // the connection is being made
        kConnected,
    };

    TcpSocket();
    ~TcpSocket();
    TcpSocket(const TcpSocket&) = delete;
    TcpSocket& operator=(const TcpSocket&) = delete;

    // Starts connecting (closing any earlier connection). False with a
    // message when the attempt failed at once.
    bool Connect(const TcpAddress& address, std::string* error);

    // Finds out whether a connection being made is up, sends what is queued,
    // and reports the state. A connection the peer refused or dropped turns
    // to kClosed, with its reason in `error` when one is given.
    State Poll(std::string* error = nullptr);

    // Queues the bytes and sends what the system takes now. False (and the
    // socket closed) when the connection has failed.
    bool Send(const void* data, size_t size, std::string* error = nullptr);

    // Appends to `out` what has arrived, at most `limit` bytes. False (and
    // the socket closed) when the peer has closed the connection or it
    // failed; what arrived before that is still appended.
    bool Receive(std::vector<uint8_t>* out, size_t limit, std::string* error = nullptr);

    void Close();

    State GetState() const { return state; }
    // Bytes queued that the system has not taken yet.
    size_t Queued() const { return outgoing.size(); }

private:
    bool Flush(std::string* error);
    bool Fail(const std::string& why, std::string* error);

    intptr_t handle;
    State state;
    std::vector<uint8_t> outgoing;
};

#endif
