/*
 * Looks up one IPv4 neighbour by sending an RTM_GETNEIGH dump request on a fresh NETLINK_ROUTE
 * socket. Lookup then reads answers until ReadNeighbourMessages reports the dump ended, or a poll
 * or receive fails. Every return yields whatever best entry has been found so far.
 */
#include "platform/posix/neighbour_table_netlink.h"

#include <linux/neighbour.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <span>

#include "platform/posix/neighbour_messages.h"

namespace ardvix::platform {
namespace {

constexpr int kAnswerTimeoutMs = 1000;

// Closes the netlink descriptor on every return path of Lookup.
class FdCloser {
 public:
  explicit FdCloser(int fd) : fd_(fd) {}
  ~FdCloser() { close(fd_); }
  FdCloser(const FdCloser&) = delete;
  FdCloser& operator=(const FdCloser&) = delete;

 private:
  int fd_;
};

}  // namespace

std::optional<NeighbourEntry> NetlinkNeighbourTable::Lookup(uint32_t address, int interface_index) {
  const int fd = socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE);
  if (fd < 0) return std::nullopt;
  FdCloser closer(fd);

  struct {
    nlmsghdr header;
    ndmsg body;
  } request{};
  request.header.nlmsg_len = NLMSG_LENGTH(sizeof(ndmsg));
  request.header.nlmsg_type = RTM_GETNEIGH;
  request.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
  request.header.nlmsg_seq = 1;
  request.body.ndm_family = AF_INET;
  sockaddr_nl kernel{};
  kernel.nl_family = AF_NETLINK;
  if (sendto(fd, &request, request.header.nlmsg_len, 0, reinterpret_cast<sockaddr*>(&kernel),
             sizeof kernel) < 0) {
    return std::nullopt;
  }

  // Falls back to 100 ticks per second when sysconf fails.
  const long ticks_per_s = sysconf(_SC_CLK_TCK) > 0 ? sysconf(_SC_CLK_TCK) : 100;
  std::optional<NeighbourEntry> best;
  // The buffer is aligned for nlmsghdr, as ReadNeighbourMessages requires.
  alignas(nlmsghdr) uint8_t buffer[32768];
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    // A one-second silence ends the lookup with the partial result.
    if (poll(&p, 1, kAnswerTimeoutMs) <= 0) return best;  // never hang on a silent kernel
    const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
    if (got <= 0) return best;
    if (ReadNeighbourMessages(std::span(buffer, static_cast<size_t>(got)), address, interface_index,
                              ticks_per_s, best)) {
      return best;
    }
  }
}

}  // namespace ardvix::platform
