/*
 * A loopback TCP server with one listening socket and at most one accepted connection, each -1
 * when closed. The constructor listens at once. Read, Send and DemoClosed act only after Accept
 * has succeeded. Quit closes both sockets, and Listen can reopen on the port learned at the first
 * bind.
 */
#include "tests/support/scripted_editor.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

ScriptedEditor::ScriptedEditor(uint16_t port) : listener(-1), connection(-1), port(port) { Listen(); }

ScriptedEditor::~ScriptedEditor() { Quit(); }

TcpAddress ScriptedEditor::Address() const
{
    TcpAddress address;
    std::string error;
    ResolveTcpAddress("127.0.0.1", port, &address, &error);
    return address;
}

bool ScriptedEditor::Listen()
{
    if (listener >= 0) return true;
    listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener < 0) return false;
    const int on = 1;
    // Lets Listen bind the same port again right after Quit, while old connections still linger on
    // it.
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in a;
    std::memset(&a, 0, sizeof a);
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    // getsockname reads back the port the kernel picked when `port` was 0; storing it makes later
    // Listen calls and Address use that port.
    socklen_t size = sizeof a;
    if (bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(listener, 4) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&a), &size) != 0) {
        // Any failure closes the socket and puts `listener` back to -1, so a later Listen tries
        // again from scratch.
        close(listener);
        listener = -1;
        return false;
    }
    port = ntohs(a.sin_port);
    return true;
}

void ScriptedEditor::Quit()
{
    Hangup();
    if (listener >= 0) close(listener);
    listener = -1;
}

void ScriptedEditor::Hangup()
{
    if (connection >= 0) close(connection);
    connection = -1;
}

bool ScriptedEditor::Accept(int ms)
{
    if (listener < 0) return false;
    pollfd p = {listener, POLLIN, 0};
    // A timeout and a poll error both give false.
    if (poll(&p, 1, ms) <= 0) return false;
    const int c = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (c < 0) return false;
    // The earlier connection is closed only once a new one has been accepted.
    Hangup();
    connection = c;
    return true;
}

Bytes ScriptedEditor::Read(size_t n, int ms)
{
    Bytes out;
    // Returns fewer than n bytes when a wait runs out, the peer closes or recv fails. `ms` bounds
    // each wait, not the whole call. Each recv asks for the bytes still wanted, at most 4096.
    while (connection >= 0 && out.size() < n) {
        pollfd p = {connection, POLLIN, 0};
        if (poll(&p, 1, ms) <= 0) break;
        uint8_t buffer[4096];
        const size_t want = n - out.size() < sizeof buffer ? n - out.size() : sizeof buffer;
        const ssize_t got = recv(connection, buffer, want, 0);
        if (got <= 0) break;
        out.insert(out.end(), buffer, buffer + got);
    }
    return out;
}

bool ScriptedEditor::Send(const Bytes& bytes)
{
    size_t sent = 0;
    while (connection >= 0 && sent < bytes.size()) {
        // MSG_NOSIGNAL makes a send to a closed peer fail with an error instead of raising
        // SIGPIPE.
        const ssize_t n = send(connection, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<size_t>(n);
    }
    return connection >= 0;
}

bool ScriptedEditor::DemoClosed(int ms)
{
    // Whatever the demo sent before is passed over.
    while (connection >= 0) {
        pollfd p = {connection, POLLIN, 0};
        // A wait that runs out means the demo is still connected; recv giving 0 (an orderly close)
        // or an error counts as closed.
        if (poll(&p, 1, ms) <= 0) return false;
        uint8_t buffer[256];
        if (recv(connection, buffer, sizeof buffer, 0) <= 0) return true;
    }
    return false;
}
