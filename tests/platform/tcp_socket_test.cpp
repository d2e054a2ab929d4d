// The platform's TCP client against a listener in the test: connecting,
// sending, receiving what has arrived, and the ends a connection can meet.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/tcp_socket.h"
#include "tests/support/scripted_editor.h"

namespace {

// Polls until the socket leaves kConnecting (or two seconds pass).
TcpSocket::State Settle(TcpSocket* socket, std::string* error)
{
    for (int i = 0; i < 2000 && socket->Poll(error) == TcpSocket::State::kConnecting; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return socket->GetState();
}

TEST(TcpSocketTest, ConnectsSendsAndReceivesWhatArrived)
{
    ScriptedEditor peer;
    TcpSocket socket;
    std::string error;
    ASSERT_TRUE(socket.Connect(peer.Address(), &error)) << error;
    // Queued while the connection is being made, sent once it is up.
    ASSERT_TRUE(socket.Send("abc", 3, &error)) << error;
    ASSERT_TRUE(peer.Accept(2000));
    ASSERT_EQ(Settle(&socket, &error), TcpSocket::State::kConnected) << error;
    EXPECT_EQ(peer.Read(3, 2000), Text("abc"));

    std::vector<uint8_t> got;
    ASSERT_TRUE(socket.Receive(&got, 100, &error));
    EXPECT_TRUE(got.empty());  // nothing has arrived: no waiting for it

    Bytes many(10000);
    for (size_t i = 0; i < many.size(); ++i)
        many[i] = static_cast<uint8_t>(i * 7);
    ASSERT_TRUE(peer.Send(many));
    // At most the limit per call, the rest on later calls, in order.
    for (int i = 0; i < 2000 && got.size() < many.size(); ++i) {
        const size_t before = got.size();
        ASSERT_TRUE(socket.Receive(&got, 1000, &error)) << error;
        EXPECT_LE(got.size() - before, 1000u);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(got, many);
}

TEST(TcpSocketTest, PeerClosingIsReported)
{
    ScriptedEditor peer;
    TcpSocket socket;
    std::string error;
    ASSERT_TRUE(socket.Connect(peer.Address(), &error)) << error;
    ASSERT_TRUE(peer.Accept(2000));
    ASSERT_EQ(Settle(&socket, &error), TcpSocket::State::kConnected) << error;
    ASSERT_TRUE(peer.Send(Text("last words")));
    peer.Hangup();
    std::vector<uint8_t> got;
    bool open = true;
    for (int i = 0; i < 2000 && open; ++i) {
        open = socket.Receive(&got, 1 << 16, &error);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FALSE(open);
    EXPECT_EQ(got, Text("last words"));
    EXPECT_EQ(error, "the peer closed the connection");
    EXPECT_EQ(socket.GetState(), TcpSocket::State::kClosed);
    EXPECT_FALSE(socket.Send("x", 1, &error));
}

TEST(TcpSocketTest, RefusedConnectionEndsClosedWithItsReason)
{
    TcpAddress address;
    {
        ScriptedEditor gone;  // a port that was free a moment ago, and now has no listener
        address = gone.Address();
    }
    TcpSocket socket;
    std::string error;
    if (socket.Connect(address, &error)) Settle(&socket, &error);
    EXPECT_EQ(socket.GetState(), TcpSocket::State::kClosed);
    EXPECT_EQ(error, "Connection refused");
}

TEST(TcpSocketTest, ResolvesANumericAddressAndRefusesNoHost)
{
    TcpAddress address;
    std::string error;
    EXPECT_TRUE(ResolveTcpAddress("127.0.0.1", 1338, &address, &error)) << error;
    EXPECT_GT(address.length, 0u);
    EXPECT_FALSE(ResolveTcpAddress("", 1338, &address, &error));
    EXPECT_EQ(error, "no host name");
}

}  // namespace
