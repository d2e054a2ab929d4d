// The POSIX side of platform/tcp_socket.h.
#ifndef _WIN32

#include <errno.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

#include "platform/tcp_socket.h"

namespace {

// Handle value meaning no descriptor is open. Close tests for it, so closing twice never calls
// close on a stale number.
const intptr_t kNoSocket = -1;
// A peer that reads nothing while we keep writing is not one we can serve.
const size_t kOutgoingLimit = 1 << 20;

// The handle field is an intptr_t so that it can also hold a Windows SOCKET; here it is narrowed
// back to the int descriptor that POSIX calls take.
int Fd(intptr_t handle) { return static_cast<int>(handle); }

std::string SystemError(int code) { return std::strerror(code); }

}  // namespace

// Copies the first address getaddrinfo returns (IPv4 or IPv6, since the family is AF_UNSPEC) that
// fits in address->bytes. On failure *address is left as it was and a message goes to *error,
// which is written without a null check.
bool ResolveTcpAddress(const std::string& host, uint16_t port, TcpAddress* address, std::string* error)
{
    if (host.empty()) {
        *error = "no host name";
        return false;
    }
    addrinfo hints;
    std::memset(&hints, 0, sizeof hints);
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    addrinfo* found = nullptr;
    // The port goes in as a decimal service string, for example 8080 becomes "8080", so
    // getaddrinfo writes it into the returned sockaddr in network order.
    const std::string service = std::to_string(port);
    const int status = getaddrinfo(host.c_str(), service.c_str(), &hints, &found);
    if (status != 0) {
        *error = host + ": " + gai_strerror(status);
        return false;
    }
    bool ok = false;
    for (addrinfo* a = found; a; a = a->ai_next) {
        // An entry longer than the buffer is skipped rather than cut short, and the next one is
        // tried.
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
    if (handle != kNoSocket) close(Fd(handle));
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
    // The length must at least cover the family field that is read below, and must fit the buffer.
    if (address.length < sizeof(sa_family_t) || address.length > sizeof address.bytes)
        return Fail("no address to connect to", error);
    // The bytes are copied into a zeroed sockaddr_storage so that ss_family is read from storage
    // of the right alignment and size.
    sockaddr_storage peer;
    std::memset(&peer, 0, sizeof peer);
    std::memcpy(&peer, address.bytes, address.length);
    // Non-blocking from the start, so connect returns at once and Poll finishes it. SOCK_CLOEXEC
    // keeps the descriptor out of programs started with exec.
    const int fd = socket(peer.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return Fail(SystemError(errno), error);
    // The handle is stored before anything else can fail, so every later Fail closes this
    // descriptor.
    handle = fd;
    // Commands are a few bytes each and wanted at once.
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    if (connect(fd, reinterpret_cast<const sockaddr*>(&peer), static_cast<socklen_t>(address.length)) == 0) {
        state = State::kConnected;
        return true;
    }
    // EINPROGRESS is the usual answer of a non-blocking connect, and after EINTR the connection
    // also goes on being set up in the background; Poll learns the outcome either way.
    if (errno == EINPROGRESS || errno == EINTR) {
        state = State::kConnecting;
        return true;
    }
    return Fail(SystemError(errno), error);
}

// Never blocks, because poll has a zero timeout. A connecting socket counts as connected once it
// is writable and SO_ERROR reads 0; queued bytes are then flushed. The state returned is kClosed
// after any failure.
TcpSocket::State TcpSocket::Poll(std::string* error)
{
    if (state == State::kConnecting) {
        pollfd p;
        p.fd = Fd(handle);
        p.events = POLLOUT;
        p.revents = 0;
        if (poll(&p, 1, 0) <= 0) return state;
        int code = 0;
        socklen_t size = sizeof code;
        // Writability alone does not mean success: a refused connect also wakes POLLOUT, and
        // SO_ERROR holds the reason.
        if (getsockopt(Fd(handle), SOL_SOCKET, SO_ERROR, &code, &size) != 0) code = errno;
        if (code != 0) {
            Fail(SystemError(code), error);
            return state;
        }
        state = State::kConnected;
    }
    if (state == State::kConnected) Flush(error);
    return state;
}

// Sends as much of outgoing as the kernel takes and keeps the rest for the next Poll or Send. For
// example, with 10 bytes queued, send takes 6 and then reports EAGAIN; the first 6 bytes are
// erased and 4 remain.
bool TcpSocket::Flush(std::string* error)
{
    size_t sent = 0;
    while (sent < outgoing.size()) {
        // MSG_NOSIGNAL makes a send to a closed peer fail with EPIPE instead of raising SIGPIPE in
        // the process.
        const ssize_t n = send(Fd(handle), outgoing.data() + sent, outgoing.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        return Fail(n < 0 ? SystemError(errno) : "the connection takes no more bytes", error);
    }
    // The sent bytes are erased once after the loop, not once per send call.
    outgoing.erase(outgoing.begin(), outgoing.begin() + static_cast<std::ptrdiff_t>(sent));
    return true;
}

bool TcpSocket::Send(const void* data, size_t size, std::string* error)
{
    if (state == State::kClosed) return Fail("not connected", error);
    // The limit counts queued and new bytes together. For example, 1048000 queued plus 600 new is
    // more than 1048576, so the call fails and the socket closes.
    if (outgoing.size() + size > kOutgoingLimit) return Fail("the peer reads nothing of what is sent", error);
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    outgoing.insert(outgoing.end(), bytes, bytes + size);
    // While connecting, bytes only queue; the first Poll after the connection is made sends them.
    return state == State::kConnected ? Flush(error) : true;
}

// Appends up to limit bytes to *out without clearing it first. It returns true with nothing
// appended while still connecting or when no data is waiting. A limit of 0 reads nothing.
bool TcpSocket::Receive(std::vector<uint8_t>* out, size_t limit, std::string* error)
{
    if (state == State::kConnecting) Poll(error);
    if (state == State::kClosed) return Fail("not connected", error);
    if (state != State::kConnected) return true;
    uint8_t buffer[4096];
    size_t taken = 0;
    while (taken < limit) {
        const size_t want = limit - taken < sizeof buffer ? limit - taken : sizeof buffer;
        const ssize_t n = recv(Fd(handle), buffer, want, 0);
        if (n > 0) {
            out->insert(out->end(), buffer, buffer + n);
            taken += static_cast<size_t>(n);
            continue;
        }
        // recv returns 0 only when the peer has shut down its side.
        if (n == 0) return Fail("the peer closed the connection", error);
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) break;
        return Fail(SystemError(errno), error);
    }
    return true;
}

#endif
