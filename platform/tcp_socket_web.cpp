// A page opens no TCP connections (browsers offer none), so the sync
// editor cannot be reached from one.
#include "platform/tcp_socket.h"

namespace {
// Every network call in this build reports this text. Through Fail it also leaves the socket
// closed, so state stays kClosed.
const char kNoTcp[] =
    "a page in a browser cannot connect to the sync editor (browsers open no TCP connections); "
    "use the desktop player to follow it";
}

// Fails whatever the host and port. *error is written without a null check, as on the other
// platforms.
bool ResolveTcpAddress(const std::string&, uint16_t, TcpAddress*, std::string* error)
{
    *error = kNoTcp;
    return false;
}

TcpSocket::TcpSocket() : handle(-1), state(State::kClosed) {}

TcpSocket::~TcpSocket() { Close(); }

void TcpSocket::Close()
{
    handle = -1;
    state = State::kClosed;
    outgoing.clear();
}

bool TcpSocket::Fail(const std::string& why, std::string* error)
{
    Close();
    if (error) *error = why;
    return false;
}

bool TcpSocket::Connect(const TcpAddress&, std::string* error) { return Fail(kNoTcp, error); }

// Only reports the state, which can never leave kClosed because Connect always fails.
TcpSocket::State TcpSocket::Poll(std::string*) { return state; }

bool TcpSocket::Flush(std::string* error) { return Fail(kNoTcp, error); }

bool TcpSocket::Send(const void*, size_t, std::string* error) { return Fail(kNoTcp, error); }

bool TcpSocket::Receive(std::vector<uint8_t>*, size_t, std::string* error) { return Fail(kNoTcp, error); }
