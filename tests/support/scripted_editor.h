#ifndef QUORVEX_TESTS_SUPPORT_SCRIPTED_EDITOR_H
#define QUORVEX_TESTS_SUPPORT_SCRIPTED_EDITOR_H

// A stand-in for the sync editor on the loopback: a real TCP listener in
// the test process, whose every byte and moment the test decides.
#include <cstdint>
#include <string>

#include "platform/tcp_socket.h"
#include "tests/support/sync_wire.h"

class ScriptedEditor {
public:
    // Listens on `port` of 127.0.0.1; 0 takes any free port.
    explicit ScriptedEditor(uint16_t port = 0);
    ~ScriptedEditor();
    ScriptedEditor(const ScriptedEditor&) = delete;
    ScriptedEditor& operator=(const ScriptedEditor&) = delete;

    uint16_t Port() const { return port; }
    TcpAddress Address() const;

    // Stops listening and hangs up: as if the editor quit.
    void Quit();
    // Listens again on the same port.
    bool Listen();

    // Waits up to `ms` for a demo to connect; the new connection replaces
    // the one before.
    bool Accept(int ms);
    // What arrives within `ms`, up to `n` bytes.
    Bytes Read(size_t n, int ms);
    bool Send(const Bytes& bytes);
    void Hangup();
    // Whether the demo closed the connection within `ms`.
    bool DemoClosed(int ms);

private:
    int listener;
    int connection;
    uint16_t port;
};

#endif
