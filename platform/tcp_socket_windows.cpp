// The Windows side of platform/tcp_socket.h, over Winsock.
#define WIN32_LEAN_AND_MEAN
#include <winsock2.h>
#include <ws2tcpip.h>

#include <cstring>

#include "platform/tcp_socket.h"

namespace {

// Handle value meaning no socket is open; the handle is set only when WSASocketW has returned a
// valid socket.
const intptr_t kNoSocket = -1;
// A peer that reads nothing while we keep writing is not one we can serve.
const size_t kOutgoingLimit = 1 << 20;

// SOCKET is an unsigned integer the size of a pointer, so it passes unchanged through the intptr_t
// handle and back.
SOCKET Sock(intptr_t handle) { return static_cast<SOCKET>(handle); }

// Fetches the system's message text for a Winsock or Win32 code and trims the trailing line break,
// full stop and spaces, so it reads like strerror text. If no text is found it gives "network
// error N".
std::string SystemError(int code)
{
    char text[256] = {};
    const DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                   static_cast<DWORD>(code), 0, text, sizeof text, nullptr);
    // FormatMessageA returns the number of characters written, or 0 on failure, so an unknown code
    // yields an empty string here.
    std::string s(text, n);
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == '.' || s.back() == ' '))
        s.pop_back();
    return s.empty() ? "network error " + std::to_string(code) : s;
}

// Winsock is started once, on first use, and stays for the run.
bool Started(std::string* error)
{
    // A status of -1 means Winsock has not been started yet. Afterwards the variable holds
    // WSAStartup's result, so a failed start is not tried again and every later call reports the
    // same error.
    static int status = -1;
    if (status < 0) {
        WSADATA data;
        status = WSAStartup(MAKEWORD(2, 2), &data);
    }
    // WSAStartup returns its error code directly rather than through WSAGetLastError. error may be
    // null here.
    if (status != 0 && error) *error = "the network cannot be used (" + SystemError(status) + ")";
    return status == 0;
}

}  // namespace

// Works like the POSIX resolver, except that Winsock must be started before getaddrinfo.
// getaddrinfo's result code is a Winsock error, so SystemError describes it.
bool ResolveTcpAddress(const std::string& host, uint16_t port, TcpAddress* address, std::string* error)
{
    if (host.empty()) {
        *error = "no host name";
        return false;
    }
    if (!Started(error)) return false;
    addrinfo hints;
    std::memset(&hints, 0, sizeof hints);
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    const int status = getaddrinfo(host.c_str(), service.c_str(), &hints, &found);
    if (status != 0) {
        *error = host + ": " + SystemError(status);
        return false;
    }
    bool ok = false;
    for (addrinfo* a = found; a; a = a->ai_next) {
        if (a->ai_addrlen > sizeof address->bytes) continue;
        std::memcpy(address->bytes, a->ai_addr, a->ai_addrlen);
        address->length = static_cast<uint32_t>(a->ai_addrlen);
        ok = true;
        break;
    }
    freeaddrinfo(found);
    if (!ok) *error = host + ": no address of a kind this machine connects to";
    return ok;
}

TcpSocket::TcpSocket() : handle(kNoSocket), state(State::kClosed) {}

TcpSocket::~TcpSocket() { Close(); }

void TcpSocket::Close()
{
    // Winsock sockets are closed with closesocket, not close.
    if (handle != kNoSocket) closesocket(Sock(handle));
    handle = kNoSocket;
    state = State::kClosed;
    outgoing.clear();
}

bool TcpSocket::Fail(const std::string& why, std::string* error)
{
    Close();
    if (error) *error = why;
    return false;
}

bool TcpSocket::Connect(const TcpAddress& address, std::string* error)
{
    Close();
    std::string why;
    // Winsock must be running before any socket call; this also lets Connect be called without
    // resolving first.
    if (!Started(&why)) return Fail(why, error);
    if (address.length < sizeof(ADDRESS_FAMILY) || address.length > sizeof address.bytes)
        return Fail("no address to connect to", error);
    sockaddr_storage peer;
    std::memset(&peer, 0, sizeof peer);
    std::memcpy(&peer, address.bytes, address.length);
    const SOCKET s = WSASocketW(peer.ss_family, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_NO_HANDLE_INHERIT);
    if (s == INVALID_SOCKET) return Fail(SystemError(WSAGetLastError()), error);
    // The handle is stored before ioctlsocket, so a failure there closes the new socket through
    // Fail.
    handle = static_cast<intptr_t>(s);
    u_long nonBlocking = 1;
    // FIONBIO with a value of 1 makes the socket non-blocking, so connect returns at once.
    if (ioctlsocket(s, FIONBIO, &nonBlocking) != 0) return Fail(SystemError(WSAGetLastError()), error);
    // Commands are a few bytes each and wanted at once.
    const BOOL on = TRUE;
    // The result is ignored: without the option the socket still works, only with small writes
    // batched.
    setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
    if (connect(s, reinterpret_cast<const sockaddr*>(&peer), static_cast<int>(address.length)) == 0) {
        state = State::kConnected;
        return true;
    }
    const int code = WSAGetLastError();
    // A non-blocking Winsock connect normally answers WSAEWOULDBLOCK; Poll learns the outcome.
    if (code == WSAEWOULDBLOCK || code == WSAEINPROGRESS) {
        state = State::kConnecting;
        return true;
    }
    return Fail(SystemError(code), error);
}

TcpSocket::State TcpSocket::Poll(std::string* error)
{
    if (state == State::kConnecting) {
        // A refused connection shows among the exceptions, not the writable.
        fd_set writable;
        fd_set failed;
        FD_ZERO(&writable);
        FD_ZERO(&failed);
        FD_SET(Sock(handle), &writable);
        FD_SET(Sock(handle), &failed);
        timeval now = {0, 0};
        // Winsock ignores select's first argument, and the zero timeout makes this a check that
        // does not wait.
        if (select(0, nullptr, &writable, &failed, &now) <= 0) return state;
        int code = 0;
        int size = sizeof code;
        if (getsockopt(Sock(handle), SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&code), &size) != 0)
            code = WSAGetLastError();
        // If the socket is in the failed set while SO_ERROR reads 0, the connect is still taken as
        // refused.
        if (code == 0 && FD_ISSET(Sock(handle), &failed)) code = WSAECONNREFUSED;
        if (code != 0) {
            Fail(SystemError(code), error);
            return state;
        }
        state = State::kConnected;
    }
    if (state == State::kConnected) Flush(error);
    return state;
}

// Same queueing as the POSIX Flush, but each send is given at most 2^30 bytes so that the length
// fits send's int parameter.
bool TcpSocket::Flush(std::string* error)
{
    size_t sent = 0;
    while (sent < outgoing.size()) {
        const size_t left = outgoing.size() - sent;
        const int want = left > (1u << 30) ? (1 << 30) : static_cast<int>(left);
        const int n = send(Sock(handle), reinterpret_cast<const char*>(outgoing.data() + sent), want, 0);
        if (n > 0) {
            sent += static_cast<size_t>(n);
            continue;
        }
        // A send of 0 bytes leaves code at 0, which is not WSAEWOULDBLOCK, so the connection is
        // failed with the "no more bytes" message.
        const int code = n < 0 ? WSAGetLastError() : 0;
        if (code == WSAEWOULDBLOCK) break;
        return Fail(n < 0 ? SystemError(code) : "the connection takes no more bytes", error);
    }
    outgoing.erase(outgoing.begin(), outgoing.begin() + static_cast<std::ptrdiff_t>(sent));
    return true;
}

bool TcpSocket::Send(const void* data, size_t size, std::string* error)
{
    if (state == State::kClosed) return Fail("not connected", error);
    if (outgoing.size() + size > kOutgoingLimit) return Fail("the peer reads nothing of what is sent", error);
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    outgoing.insert(outgoing.end(), bytes, bytes + size);
    return state == State::kConnected ? Flush(error) : true;
}

// Same contract as the POSIX Receive. want is never more than 4096, so the cast to int cannot
// overflow.
bool TcpSocket::Receive(std::vector<uint8_t>* out, size_t limit, std::string* error)
{
    if (state == State::kConnecting) Poll(error);
    if (state == State::kClosed) return Fail("not connected", error);
    if (state != State::kConnected) return true;
    char buffer[4096];
    size_t taken = 0;
    while (taken < limit) {
        const size_t want = limit - taken < sizeof buffer ? limit - taken : sizeof buffer;
        const int n = recv(Sock(handle), buffer, static_cast<int>(want), 0);
        if (n > 0) {
            out->insert(out->end(), buffer, buffer + n);
            taken += static_cast<size_t>(n);
            continue;
        }
        // recv returns 0 only when the peer has shut down its side.
        if (n == 0) return Fail("the peer closed the connection", error);
        const int code = WSAGetLastError();
        if (code == WSAEWOULDBLOCK) break;
        return Fail(SystemError(code), error);
    }
    return true;
}
