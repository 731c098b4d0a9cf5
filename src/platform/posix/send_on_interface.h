// One datagram sent out of a named interface: sendmsg with IP_PKTINFO, shared by the UDP
// channels (a limited broadcast out of every interface) and the ICMP probe (on the device's
// segment, on-link).
#pragma once

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/types.h>

#include <cstdint>
#include <cstring>
#include <span>

namespace ardvix::platform {

// interface_index > 0 names the interface; source (host byte order, 0: the interface's
// own) is the source address. interface_index 0 sends as sendto would. Returns sendmsg's
// result (errno set on failure).
inline ssize_t SendOnInterface(int fd, std::span<const uint8_t> data, const sockaddr_in& to,
                               int interface_index, uint32_t source, int flags) {
  iovec payload{const_cast<uint8_t*>(data.data()), data.size()};
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))] = {};
  msghdr message{};
  message.msg_name = const_cast<sockaddr_in*>(&to);
  message.msg_namelen = sizeof to;
  message.msg_iov = &payload;
  message.msg_iovlen = 1;
  if (interface_index > 0) {
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    cmsghdr* header = CMSG_FIRSTHDR(&message);
    header->cmsg_level = IPPROTO_IP;
    header->cmsg_type = IP_PKTINFO;
    header->cmsg_len = CMSG_LEN(sizeof(in_pktinfo));
    in_pktinfo info{};
    info.ipi_ifindex = interface_index;
    info.ipi_spec_dst.s_addr = htonl(source);
    std::memcpy(CMSG_DATA(header), &info, sizeof info);
  }
  return sendmsg(fd, &message, flags);
}

}  // namespace ardvix::platform
