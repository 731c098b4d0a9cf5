// The cases every UdpSocket passes (see udp_conformance.h).
#include <cerrno>
#include <string>

#include "support/udp_conformance.h"

namespace ardvix::testsupport {
namespace {

using platform::ReceiveError;
using platform::ReceiveResult;
using platform::UdpSocket;
using Log = std::vector<std::string>;

// Every receive in these cases uses a buffer of this size. The size cases send 1, 300, 301 and 400
// bytes around it, so 300 is the largest datagram kept whole and also the count a truncated
// receive must report.
constexpr size_t kAnswerBuffer = 300;

// Maps each ReceiveError to the word the expected logs spell out. A result line is this word, a
// space and the byte count, as in "truncated 300" or "would block -1".
std::string ErrorName(ReceiveError error) {
  switch (error) {
    case ReceiveError::kNone:
      return "none";
    case ReceiveError::kWouldBlock:
      return "would block";
    case ReceiveError::kTruncated:
      return "truncated";
    case ReceiveError::kOther:
      return "other";
  }
  // Reached only for a value outside the four enumerators. No expected line contains "?", so such
  // a result cannot match.
  return "?";
}

// A datagram of `sent` bytes of 0x5A into a buffer of 300 zeroes.
UdpCase SizeCase(const char* name, size_t sent, const std::string& stored) {
  // The run lambda captures `sent` by value, while `stored` only builds the expected first line.
  // For example, SizeCase("OneByte", 1, "1") expects "none 1".
  return {
      name,
      [sent](UdpBench& bench) {
        Log log;
        // Open binds the socket to a port, and the peer can only address it through LocalPort
        // after that.
        auto socket = bench.NewSocket();
        socket->Open();
        bench.SendFromPeer(socket->LocalPort(), std::vector<uint8_t>(sent, 0x5A));
        // The buffer starts all zero, so the stored-bytes check below can tell written bytes from
        // untouched ones.
        std::vector<uint8_t> buffer(kAnswerBuffer, 0);
        const ReceiveResult r = socket->Receive(buffer);
        log.push_back(ErrorName(r.error) + " " + std::to_string(r.bytes));
        // Both the address and the port must be the peer's. On a mismatch the log shows the actual
        // source, so a failing case prints where the datagram came from.
        log.push_back(r.source_address == bench.PeerAddress() && r.source_port == bench.PeerPort()
                          ? "from the peer"
                          : "from " + r.source_address + ":" + std::to_string(r.source_port));
        // The interface a datagram came in on must be the one the bench says datagrams from the
        // peer arrive on.
        log.push_back(r.interface_index == bench.ArrivalInterface() ? "on its interface"
                                                                    : "on another interface");
        // For one byte sent: bytes is 1, buffer[0] must be 0x5A and buffer[1] still 0. For 300
        // sent, stored_bytes equals the buffer size, so the check stops at buffer[299] and never
        // looks past the end.
        const auto stored_bytes = static_cast<size_t>(r.bytes);
        log.push_back(buffer[stored_bytes - 1] == 0x5A &&
                              (stored_bytes == buffer.size() || buffer[stored_bytes] == 0)
                          ? "stored as sent"
                          : "stored wrong");
        // The truncated rest is gone: nothing else waits.
        log.push_back(ErrorName(socket->Receive(buffer).error));
        // The expected log adds "would block" to the second receive, so the receiving queue must
        // be empty after the one datagram is read.
        return log;
      },
      {"none " + stored, "from the peer", "on its interface", "stored as sent", "would block"}};
}

}  // namespace

// Each call builds a new table. Every entry pairs a run that returns its log with the log it must
// produce.
std::vector<UdpCase> UdpCases() {
  std::vector<UdpCase> cases = {
      SizeCase("OneByte", 1, "1"),
      SizeCase("ExactlyTheBuffer", 300, "300"),
      {"OneByteOverIsTruncated",
       [](UdpBench& bench) {
         Log log;
         auto socket = bench.NewSocket();
         socket->Open();
         // The datagram is 301 bytes whose last byte alone is 0xCD, so buffer[299] holding 0x5A
         // shows that the first 300 bytes landed and the extra byte did not.
         std::vector<uint8_t> datagram(301, 0x5A);
         datagram[300] = 0xCD;
         bench.SendFromPeer(socket->LocalPort(), datagram);
         std::vector<uint8_t> buffer(kAnswerBuffer, 0);
         // A datagram that is too long reports kTruncated with the 300 bytes stored, not the 301
         // sent.
         const ReceiveResult r = socket->Receive(buffer);
         log.push_back(ErrorName(r.error) + " " + std::to_string(r.bytes));
         log.push_back(buffer[299] == 0x5A ? "start kept" : "start lost");
         // "would block" here means the cut-off byte does not linger as a datagram of its own.
         log.push_back(ErrorName(socket->Receive(buffer).error));
         return log;
       },
       {"truncated 300", "start kept", "would block"}},
      {"FourHundredIsTruncated",
       [](UdpBench& bench) {
         Log log;
         auto socket = bench.NewSocket();
         socket->Open();
         // With 100 bytes over the buffer, the result must still be "truncated 300" and must still
         // carry the peer's address as its source.
         bench.SendFromPeer(socket->LocalPort(), std::vector<uint8_t>(400, 0x5A));
         std::vector<uint8_t> buffer(kAnswerBuffer, 0);
         const ReceiveResult r = socket->Receive(buffer);
         log.push_back(ErrorName(r.error) + " " + std::to_string(r.bytes));
         log.push_back(r.source_address == bench.PeerAddress() ? "from the peer" : "elsewhere");
         log.push_back(ErrorName(socket->Receive(buffer).error));
         return log;
       },
       {"truncated 300", "from the peer", "would block"}},
      {"NothingWaitingGivesWouldBlock",
       [](UdpBench& bench) {
         auto socket = bench.NewSocket();
         socket->Open();
         // Nothing has been sent to this socket, so the receive must report kWouldBlock with bytes
         // -1.
         std::vector<uint8_t> buffer(kAnswerBuffer);
         const ReceiveResult r = socket->Receive(buffer);
         // Either errno is accepted, since a system may give EAGAIN and EWOULDBLOCK the same value
         // or different ones.
         return Log{ErrorName(r.error) + " " + std::to_string(r.bytes),
                    r.error_code == EAGAIN || r.error_code == EWOULDBLOCK
                        ? "EAGAIN"
                        : "errno " + std::to_string(r.error_code)};
       },
       {"would block -1", "EAGAIN"}},
      {"ClosedSocketRefusesEverything",
       [](UdpBench& bench) {
         Log log;
         auto socket = bench.NewSocket();
         // A fresh socket is closed until Open is called.
         log.push_back(socket->IsOpen() ? "open at first" : "closed at first");
         socket->Open();
         // After Close every call is refused: LocalPort gives 0, SetBroadcast gives false, both
         // sends give -1, and Receive gives kOther with EBADF.
         socket->Close();
         std::vector<uint8_t> buffer(kAnswerBuffer);
         log.push_back(socket->IsOpen() ? "open" : "closed");
         log.push_back("port " + std::to_string(socket->LocalPort()));
         log.push_back(socket->SetBroadcast(1) ? "broadcast set" : "broadcast refused");
         log.push_back("sent " + std::to_string(socket->SendTo(buffer, "127.0.0.1", 9)));
         log.push_back("sent on one interface " +
                       std::to_string(socket->SendToInterface(buffer, "127.0.0.1", 9,
                                                              bench.ArrivalInterface())));
         const ReceiveResult r = socket->Receive(buffer);
         // " ?" stands for any error code other than EBADF and fails the expected "other EBADF".
         log.push_back(ErrorName(r.error) + (r.error_code == EBADF ? " EBADF" : " ?"));
         socket->Close();  // a second close is harmless
         return log;
       },
       {"closed at first", "closed", "port 0", "broadcast refused", "sent -1",
        "sent on one interface -1", "other EBADF"}},
      {"UnparsableAddressIsRefused",
       [](UdpBench& bench) {
         auto socket = bench.NewSocket();
         socket->Open();
         const std::vector<uint8_t> datagram(10);
         // Both a word and an octet above 255 must be refused with -1 rather than sent somewhere.
         return Log{"sent " + std::to_string(socket->SendTo(datagram, "not-an-address", 9)),
                    "sent " + std::to_string(socket->SendTo(datagram, "256.1.1.1", 9))};
       },
       {"sent -1", "sent -1"}},
      {"UnicastSendGivesItsLength",
       [](UdpBench& bench) {
         auto socket = bench.NewSocket();
         socket->Open();
         const std::vector<uint8_t> datagram(10);
         // A unicast send to loopback returns the byte count it sent, here the 10 bytes of the
         // datagram.
         return Log{"sent " + std::to_string(socket->SendTo(datagram, "127.0.0.1", 9))};
       },
       {"sent 10"}},
      // A frame for one segment leaves through the interface named, or not at all: never by
      // the routes or out of every interface when that one is not there.
      {"SendOnOneInterfaceNeedsThatInterface",
       [](UdpBench& bench) {
         auto socket = bench.NewSocket();
         socket->Open();
         const std::vector<uint8_t> datagram(10);
         // Sends the 10 bytes on the given interface and turns the result into text. Only the
         // arrival interface gives 10; index 0, a missing index and an unparsable address each
         // give -1.
         const auto on = [&](int interface_index) {
           return std::to_string(
               socket->SendToInterface(datagram, "127.0.0.1", 9, interface_index));
         };
         return Log{"on its interface " + on(bench.ArrivalInterface()), "on none " + on(0),
                    "on a missing one " + on(bench.MissingInterface()),
                    "unparsable " + std::to_string(socket->SendToInterface(
                                        datagram, "256.1.1.1", 9, bench.ArrivalInterface()))};
       },
       {"on its interface 10", "on none -1", "on a missing one -1", "unparsable -1"}},
      {"ReadableCallbackRunsOncePerWaitingDatagram",
       [](UdpBench& bench) {
         auto socket = bench.NewSocket();
         socket->Open();
         int reads = 0;
         // The callback reads one datagram per call and counts only successful reads. With three
         // datagrams waiting, it must run three times and read three times, and a second
         // RunCallbacks then finds nothing to run.
         socket->SetReadableCallback([&] {
           std::vector<uint8_t> buffer(kAnswerBuffer);
           if (socket->Receive(buffer).ok()) ++reads;
         });
         for (int i = 0; i < 3; ++i) bench.SendFromPeer(socket->LocalPort(), {1, 2, 3});
         // RunCallbacks returns how many callbacks ran, and that count is logged as "calls".
         const int calls = bench.RunCallbacks();
         return Log{"calls " + std::to_string(calls), "reads " + std::to_string(reads),
                    "then calls " + std::to_string(bench.RunCallbacks())};
       },
       {"calls 3", "reads 3", "then calls 0"}},
      {"ClosingInsideTheCallbackStopsFurtherCalls",
       [](UdpBench& bench) {
         auto socket = bench.NewSocket();
         socket->Open();
         int calls = 0;
         // The callback closes the socket on its first run, leaving two datagrams unread. "run 1"
         // requires that a closed socket's callback is not called again for what is still waiting.
         socket->SetReadableCallback([&] {
           ++calls;
           socket->Close();  // leaves the datagram unread
         });
         bench.SendFromPeer(socket->LocalPort(), {1});
         bench.SendFromPeer(socket->LocalPort(), {2});
         const int run = bench.RunCallbacks();
         return Log{"run " + std::to_string(run), "calls " + std::to_string(calls),
                    socket->IsOpen() ? "open" : "closed"};
       },
       {"run 1", "calls 1", "closed"}},
      {"DestroyingTheSocketInsideItsCallbackIsSafe",
       [](UdpBench& bench) {
         // `doomed` owns the socket, and the callback captures it by reference, so reset() inside
         // the callback destroys the socket together with the callback now running.
         auto doomed = bench.NewSocket();
         doomed->Open();
         std::string captured_state(100, 'x');  // lives in the callback being destroyed
         int calls = 0;
         // captured_state is copied into the lambda. Reading its size after the reset gives "calls
         // 100" only if the running callback stays alive until it returns.
         doomed->SetReadableCallback([&doomed, &calls, captured_state] {
           doomed.reset();
           calls += static_cast<int>(captured_state.size());
         });
         bench.SendFromPeer(doomed->LocalPort(), {1});
         const int run = bench.RunCallbacks();
         // The outer pointer was reset through the captured reference, so it must now be null and
         // log "gone".
         return Log{"run " + std::to_string(run), "calls " + std::to_string(calls),
                    doomed ? "alive" : "gone"};
       },
       {"run 1", "calls 100", "gone"}},
      {"ReopeningInsideTheCallbackTakesANewPortAndKeepsCalling",
       [](UdpBench& bench) {
         auto socket = bench.NewSocket();
         socket->Open();
         // The old port is kept so the first datagram reaches the socket as first opened, and so
         // the port taken inside the callback can be compared against it.
         const uint16_t old_port = socket->LocalPort();
         int calls = 0;
         socket->SetReadableCallback([&] {
           ++calls;
           std::vector<uint8_t> buffer(kAnswerBuffer);
           socket->Receive(buffer);
           // Opening again from inside the callback must move the socket to a new port and keep
           // the callback registered. That is why the datagram sent to the new port gives a second
           // call.
           socket->Open();
         });
         bench.SendFromPeer(old_port, {1});
         Log log{"run " + std::to_string(bench.RunCallbacks())};
         log.push_back(socket->IsOpen() ? "open" : "closed");
         // The new port must differ from the old one and must not be 0, the value a closed socket
         // reports.
         log.push_back(socket->LocalPort() != old_port && socket->LocalPort() != 0 ? "new port"
                                                                                   : "same port");
         bench.SendFromPeer(socket->LocalPort(), {2});
         log.push_back("run " + std::to_string(bench.RunCallbacks()));
         log.push_back("calls " + std::to_string(calls));
         return log;
       },
       {"run 1", "open", "new port", "run 1", "calls 2"}},
      {"OpenAgainTakesANewPortAndDropsTheOld",
       [](UdpBench& bench) {
         auto socket = bench.NewSocket();
         socket->Open();
         const uint16_t first = socket->LocalPort();
         // Open on a socket that is already open rebinds it, instead of keeping the first port.
         socket->Open();
         const uint16_t second = socket->LocalPort();
         Log log{first != 0 && second != 0 ? "ports given" : "no port",
                 first != second ? "another port" : "the same port"};
         // What is sent to the old port no longer reaches this socket.
         bench.SendFromPeer(first, {1});
         std::vector<uint8_t> buffer(kAnswerBuffer);
         log.push_back(ErrorName(socket->Receive(buffer).error));
         return log;
       },
       {"ports given", "another port", "would block"}},
      {"BroadcastOptionMaySetAgain",
       [](UdpBench& bench) {
         auto socket = bench.NewSocket();
         socket->Open();
         // SetBroadcast must accept being turned on twice and then off, giving true for each of
         // the three calls.
         const bool first = socket->SetBroadcast(1);
         const bool again = socket->SetBroadcast(1);
         const bool off = socket->SetBroadcast(0);
         return Log{first && again && off ? "all taken" : "one refused"};
       },
       {"all taken"}},
  };
  return cases;
}

}  // namespace ardvix::testsupport
