#include "platform/win32/win32_icmp_socket.h"

// clang-format off
#include <winsock2.h>
#include <iphlpapi.h>
#include <icmpapi.h>
// clang-format on

#include <algorithm>
#include <system_error>

// In iphlpapi since Windows Vista; the MinGW-w64 headers lack its declaration.
extern "C" DWORD WINAPI IcmpSendEcho2Ex(HANDLE IcmpHandle, HANDLE Event, PVOID ApcRoutine,
                                        PVOID ApcContext, IPAddr SourceAddress,
                                        IPAddr DestinationAddress, LPVOID RequestData,
                                        WORD RequestSize, PIP_OPTION_INFORMATION RequestOptions,
                                        LPVOID ReplyBuffer, DWORD ReplySize, DWORD Timeout);

namespace ardvix::platform::win32 {

namespace {

constexpr size_t kIpv4HeaderBytes = 20;
constexpr size_t kIcmpHeaderBytes = 8;
constexpr uint8_t kEchoRequest = 8;
constexpr uint8_t kEchoReply = 0;
// How long Close waits, beyond a request's own time-out, for the system to give back the
// buffers of requests still out.
constexpr DWORD kCloseWaitMs = 1000;
// Failed waits in a row that WaitReadable lets pass (each followed by a pause) before it
// reports the failure.
constexpr int kMostFailedWaits = 20;
constexpr DWORD kFailedWaitPauseMs = 10;

uint16_t InternetChecksum(const std::vector<uint8_t>& bytes) {
  uint32_t sum = 0;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) sum += (bytes[i] << 8) | bytes[i + 1];
  if (bytes.size() % 2 != 0) sum += bytes.back() << 8;
  while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
  return static_cast<uint16_t>(~sum);
}

uint32_t SourceOfInterface(HostInfo& host, int interface_index) {
  if (interface_index <= 0) return 0;
  for (const InterfaceInfo& nic : host.Ipv4Interfaces()) {
    if (nic.index == interface_index && nic.address != 0) return nic.address;
  }
  return 0;
}

}  // namespace

int64_t MonotonicMicroseconds() {
  LARGE_INTEGER frequency{}, now{};
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&now);
  if (frequency.QuadPart == 0) return 0;
  return static_cast<int64_t>(now.QuadPart / frequency.QuadPart * 1000000 +
                              now.QuadPart % frequency.QuadPart * 1000000 / frequency.QuadPart);
}

Win32IcmpSocket::Win32IcmpSocket(HANDLE icmp, HostInfo& host) : icmp_(icmp), host_(host) {}

Win32IcmpSocket::~Win32IcmpSocket() { Close(); }

IcmpSendResult Win32IcmpSocket::SendTo(std::span<const uint8_t> message, uint32_t destination,
                                       int interface_index) {
  IcmpSendResult result;
  if (icmp_ == INVALID_HANDLE_VALUE) {
    result.error_code = ERROR_INVALID_HANDLE;
    return result;
  }
  if (message.size() < kIcmpHeaderBytes || message[0] != kEchoRequest) {
    result.error_code = ERROR_INVALID_PARAMETER;
    return result;
  }
  // The request must leave through the device's adapter. Linux takes a datagram sent out
  // of a named interface as on-link, whatever the routes say; Windows routes every echo
  // request, and only an administrator can add a route. An address of another subnet
  // with no route to it through that adapter would go nowhere (or out of another
  // adapter), and its silence would read as a time-out: "free", even where a host holds
  // it. Such a request is not sent; the probe never takes a failed send for a time-out.
  if (interface_index > 0) {
    DWORD best = 0;
    if (GetBestInterface(htonl(destination), &best) != NO_ERROR ||
        static_cast<int>(best) != interface_index) {
      result.error_code = ERROR_NETWORK_UNREACHABLE;
      return result;
    }
  }
  CollectFinished();
  if (pending_.size() >= kMostPending) {
    result.error_code = ERROR_NOT_ENOUGH_QUOTA;
    return result;
  }
  auto pending = std::make_unique<Pending>();
  pending->done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (!pending->done) {
    result.error_code = static_cast<int>(GetLastError());
    return result;
  }
  const std::span<const uint8_t> payload = message.subspan(kIcmpHeaderBytes);
  pending->payload.assign(payload.begin(), payload.end());
  pending->header.assign(message.begin(), message.begin() + kIcmpHeaderBytes);
  pending->reply.resize(sizeof(ICMP_ECHO_REPLY) + payload.size() + kIcmpHeaderBytes + 64);
  pending->destination = destination;
  const uint32_t source = SourceOfInterface(host_, interface_index);
  result.sent_at_us = MonotonicMicroseconds();
  pending->sent_at_us = result.sent_at_us;
  // Each request runs synchronously on a thread of its own, which signals `done` when the
  // system has returned. The asynchronous form (an event given to IcmpSendEcho2Ex) is not
  // used: Wine frees that form's I/O status block when the request does not report
  // pending, and then still writes it (seen as "free block overwritten" with +heap, and
  // as crashes in unrelated code).
  Pending* request = pending.get();
  const HANDLE icmp = icmp_;
  try {
    pending->sender = std::thread([icmp, request, source, destination] {
      IP_OPTION_INFORMATION options{};
      options.Ttl = 128;
      request->answers = IcmpSendEcho2Ex(
          icmp, nullptr, nullptr, nullptr, htonl(source), htonl(destination),
          request->payload.data(), static_cast<WORD>(request->payload.size()), &options,
          request->reply.data(), static_cast<DWORD>(request->reply.size()), kReplyLimitMs);
      SetEvent(request->done);
    });
  } catch (const std::system_error& error) {
    CloseHandle(pending->done);
    result.error_code = error.code().value();
    return result;
  }
  pending_.push_back(std::move(pending));
  result.bytes = static_cast<int>(message.size());
  return result;
}

void Win32IcmpSocket::Finish(Pending& pending) {
  if (pending.answers == 0) {
    return;  // a time-out or a failure: nothing arrived
  }
  const auto* reply = reinterpret_cast<const ICMP_ECHO_REPLY*>(pending.reply.data());
  if (reply->Status != IP_SUCCESS) return;  // unreachable reports, expired TTL, ...
  const uint32_t source = ntohl(reply->Address);
  std::vector<uint8_t> icmp(pending.header);
  icmp[0] = kEchoReply;
  icmp[1] = 0;
  icmp[2] = icmp[3] = 0;
  const auto* data = static_cast<const uint8_t*>(reply->Data);
  const uint8_t* end = pending.reply.data() + pending.reply.size();
  const size_t data_size =
      data ? std::min<size_t>(reply->DataSize,
                              static_cast<size_t>(std::max<ptrdiff_t>(0, end - data)))
           : 0;
  if (data && data >= pending.reply.data() && data < end)
    icmp.insert(icmp.end(), data, data + data_size);
  const uint16_t checksum = InternetChecksum(icmp);
  icmp[2] = static_cast<uint8_t>(checksum >> 8);
  icmp[3] = static_cast<uint8_t>(checksum);

  Ready ready;
  ready.source = source;
  ready.arrival_us = pending.sent_at_us + static_cast<int64_t>(reply->RoundTripTime) * 1000;
  const size_t total = kIpv4HeaderBytes + icmp.size();
  ready.datagram.assign(kIpv4HeaderBytes, 0);
  ready.datagram[0] = 0x45;  // version 4, 5 words
  ready.datagram[2] = static_cast<uint8_t>(total >> 8);
  ready.datagram[3] = static_cast<uint8_t>(total);
  ready.datagram[8] = reply->Options.Ttl;
  ready.datagram[9] = 1;  // ICMP
  for (int i = 0; i < 4; ++i) ready.datagram[12 + i] = static_cast<uint8_t>(source >> (24 - 8 * i));
  for (int i = 0; i < 4; ++i) {
    ready.datagram[16 + i] = static_cast<uint8_t>(pending.destination >> (24 - 8 * i));
  }
  ready.datagram.insert(ready.datagram.end(), icmp.begin(), icmp.end());
  ready_.push_back(std::move(ready));
}

void Win32IcmpSocket::CollectFinished() {
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (WaitForSingleObject((*it)->done, 0) == WAIT_OBJECT_0) {
      (*it)->sender.join();  // it has signalled: it is ending
      Finish(**it);
      CloseHandle((*it)->done);
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
}

IcmpWaitResult Win32IcmpSocket::WaitReadable(uint32_t timeout_ms, StopEvent& stop) {
  IcmpWaitResult result;
  if (stop.IsSignalled()) {
    result.state = IcmpWaitState::kStopped;
    return result;
  }
  HANDLE wake = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (!wake) {
    result.error_code = static_cast<int>(GetLastError());
    return result;
  }
  const int hook = stop.AddWakeHook([wake] { SetEvent(wake); });
  const ULONGLONG deadline = GetTickCount64() + timeout_ms;
  int failed_waits = 0;
  result.state = IcmpWaitState::kTimedOut;
  for (;;) {
    CollectFinished();
    if (!ready_.empty()) {
      result.state = IcmpWaitState::kReadable;
      break;
    }
    if (stop.IsSignalled()) {
      result.state = IcmpWaitState::kStopped;
      break;
    }
    const ULONGLONG now = GetTickCount64();
    if (now >= deadline) break;
    std::vector<HANDLE> handles{wake};
    for (const auto& p : pending_) {
      if (handles.size() < MAXIMUM_WAIT_OBJECTS) handles.push_back(p->done);
    }
    const DWORD waited = WaitForMultipleObjects(static_cast<DWORD>(handles.size()), handles.data(),
                                                FALSE, static_cast<DWORD>(deadline - now));
    if (waited == WAIT_FAILED) {
      // Under Wine this wait now and then fails with ERROR_NOACCESS (998) while an echo
      // request is out. The requests are still collected through their own events at the
      // top of the loop, so a few failures only cost a short pause; a wait that keeps
      // failing is reported as the failure it is.
      result.error_code = static_cast<int>(GetLastError());
      if (++failed_waits > kMostFailedWaits) {
        result.state = IcmpWaitState::kFailed;
        break;
      }
      Sleep(kFailedWaitPauseMs);
      continue;
    }
    failed_waits = 0;
  }
  if (result.state != IcmpWaitState::kFailed) result.error_code = 0;
  stop.RemoveWakeHook(hook);
  CloseHandle(wake);
  return result;
}

IcmpReceiveResult Win32IcmpSocket::Receive(std::span<uint8_t> buffer) {
  IcmpReceiveResult result;
  CollectFinished();
  if (ready_.empty()) {
    result.error_code = WSAEWOULDBLOCK;
    return result;
  }
  Ready ready = std::move(ready_.front());
  ready_.pop_front();
  const size_t stored = std::min(buffer.size(), ready.datagram.size());
  std::copy_n(ready.datagram.begin(), stored, buffer.begin());
  result.bytes = static_cast<int>(stored);
  result.source = ready.source;
  result.arrival_us = ready.arrival_us;
  return result;
}

int Win32IcmpSocket::Close() {
  if (icmp_ == INVALID_HANDLE_VALUE) return 0;
  // A request's thread uses its buffers and the handle until it signals `done`, and each
  // request ends by itself within its time-out: wait for them BEFORE the handle is closed.
  // A request still out after its time-out keeps its buffers, its thread and the handle
  // (leaked) rather than free what is still in use.
  const ULONGLONG deadline = GetTickCount64() + kReplyLimitMs + kCloseWaitMs;
  bool all_done = true;
  for (auto& p : pending_) {
    const ULONGLONG now = GetTickCount64();
    const DWORD left = now < deadline ? static_cast<DWORD>(deadline - now) : 0;
    if (WaitForSingleObject(p->done, left) == WAIT_OBJECT_0) {
      p->sender.join();
      CloseHandle(p->done);
    } else {
      all_done = false;
      p->sender.detach();
      p.release();
    }
  }
  pending_.clear();
  ready_.clear();
  if (all_done) IcmpCloseHandle(icmp_);
  icmp_ = INVALID_HANDLE_VALUE;
  return 0;
}

IcmpOpenResult Win32IcmpSocketFactory::Open() {
  IcmpOpenResult result;
  HANDLE icmp = IcmpCreateFile();
  if (icmp == INVALID_HANDLE_VALUE) {
    result.error_code = static_cast<int>(GetLastError());
    return result;
  }
  result.socket = std::make_unique<Win32IcmpSocket>(icmp, host_);
  return result;
}

}  // namespace ardvix::platform::win32
