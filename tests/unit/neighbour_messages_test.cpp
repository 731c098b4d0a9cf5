/*
 * Builds rtnetlink neighbour-dump bytes by hand and feeds them to ReadNeighbourMessages. It checks
 * which entry the reader keeps for the wanted IPv4 address and whether it reports that the dump
 * ended. It also checks that messages cut short, or claiming more bytes than exist, yield no
 * entry. Neighbour() lays out one RTM_NEWNEIGH message from an ndmsg and its attributes, Done()
 * makes the end-of-dump marker, and Join() concatenates these into one receive buffer.
 */
#include "platform/posix/neighbour_messages.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <linux/neighbour.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>

#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace ardvix::platform {
namespace {

constexpr uint32_t kWanted = 0x0A01014D;  // 10.1.1.77

void Append(std::vector<uint8_t>& out, const void* data, size_t size) {
  const auto* p = static_cast<const uint8_t*>(data);
  out.insert(out.end(), p, p + size);
}

// One RTM_NEWNEIGH message about `address` (its attributes as the kernel lays them out).
std::vector<uint8_t> Neighbour(uint32_t address, uint16_t state, bool link_address = true,
                               uint32_t confirmed_ticks = 5, int interface_index = 2) {
  std::vector<uint8_t> body;
  ndmsg nd{};
  nd.ndm_family = AF_INET;
  nd.ndm_ifindex = interface_index;
  nd.ndm_state = state;
  Append(body, &nd, sizeof nd);
  const uint32_t dst = htonl(address);
  // RTA_LENGTH(4) is the attribute header plus a 4-byte address; 4 bytes are already 4-aligned, so
  // no padding follows before the next attribute.
  rtattr a{RTA_LENGTH(4), NDA_DST};
  Append(body, &a, sizeof a);
  Append(body, &dst, 4);
  if (link_address) {
    // The attribute header (4 bytes) plus 6 MAC bytes is 10, which RTA_ALIGN rounds to 12, so 8
    // payload bytes are appended while RTA_LENGTH(6) records only the 6 that count.
    const uint8_t mac[8] = {2, 0, 0, 0, 0, 1, 0, 0};  // 6 bytes and the padding
    a = {RTA_LENGTH(6), NDA_LLADDR};
    Append(body, &a, sizeof a);
    Append(body, mac, sizeof mac);
  }
  // confirmed_ticks fills ndm_confirmed; the last field, ndm_refcnt, is set to 1.
  nda_cacheinfo info{confirmed_ticks, 0, 0, 1};
  a = {RTA_LENGTH(sizeof info), NDA_CACHEINFO};
  Append(body, &a, sizeof a);
  Append(body, &info, sizeof info);
  nlmsghdr h{};
  // NLMSG_LENGTH adds the aligned header size to the body size, giving the full length the reader
  // uses to step to the next message.
  h.nlmsg_len = static_cast<uint32_t>(NLMSG_LENGTH(body.size()));
  h.nlmsg_type = RTM_NEWNEIGH;
  std::vector<uint8_t> out;
  Append(out, &h, sizeof h);
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

std::vector<uint8_t> Done() {
  nlmsghdr h{};
  // The done marker carries a 4-byte payload, zero-filled below, so its length covers more than
  // the bare header.
  h.nlmsg_len = NLMSG_LENGTH(4);
  h.nlmsg_type = NLMSG_DONE;
  std::vector<uint8_t> out;
  Append(out, &h, sizeof h);
  out.resize(out.size() + 4, 0);
  return out;
}

std::vector<uint8_t> Join(std::vector<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

struct MessagesCase {
  const char* name;
  std::vector<uint8_t> messages;
  bool ended;
  std::optional<NeighbourState> state;  // of the entry found
  int interface_index = 0;              // the link asked about; 0: any
};

class NeighbourMessages : public ::testing::TestWithParam<MessagesCase> {};

TEST_P(NeighbourMessages, TakeTheEntryOfTheAddressWithinTheBytesReceived) {
  const MessagesCase& c = GetParam();
  // Received into a buffer aligned for a netlink header, as the lookup does.
  std::vector<nlmsghdr> aligned(c.messages.size() / sizeof(nlmsghdr) + 1);
  std::memcpy(aligned.data(), c.messages.data(), c.messages.size());
  std::optional<NeighbourEntry> best;
  // The return value reports whether NLMSG_DONE was reached; best is an out-parameter the reader
  // updates as matching entries go by.
  EXPECT_EQ(ReadNeighbourMessages(
                std::span(reinterpret_cast<const uint8_t*>(aligned.data()), c.messages.size()),
                kWanted, c.interface_index, 100, best),
            c.ended);
  ASSERT_EQ(best.has_value(), c.state.has_value());
  if (best) {
    EXPECT_EQ(best->state, *c.state);
    // The MAC comes with the entry (the one an ONVIF device is listed by).
    if (best->has_link_address) {
      EXPECT_EQ(best->link_address, (std::array<uint8_t, 6>{2, 0, 0, 0, 0, 1}));
    }
  }
}

std::vector<uint8_t> Cut(std::vector<uint8_t> bytes, size_t drop) {
  bytes.resize(bytes.size() - drop);
  return bytes;
}

std::vector<uint8_t> LengthBeyondTheBytes() {
  auto m = Neighbour(kWanted, NUD_REACHABLE);
  // The header now claims 64 bytes more than the buffer holds, so the reader must refuse the
  // message instead of reading past the end.
  reinterpret_cast<nlmsghdr*>(m.data())->nlmsg_len += 64;
  return m;
}

// With no interface asked (0), reachable wins over stale for the same address; without a trailing
// Done(), ended stays false; Cut(Done(), 8) leaves 12 bytes, fewer than a netlink header; with
// link 3 asked, the stale entry on 3 is kept over the reachable one on 2.
INSTANTIATE_TEST_SUITE_P(
    Dumps, NeighbourMessages,
    ::testing::Values(
        MessagesCase{"ReachableThenDone", Join({Neighbour(kWanted, NUD_REACHABLE), Done()}), true,
                     NeighbourState::kReachable},
        MessagesCase{"StaleThenReachableOnAnotherLink",
                     Join({Neighbour(kWanted, NUD_STALE), Neighbour(kWanted, NUD_REACHABLE)}),
                     false, NeighbourState::kReachable},
        MessagesCase{"OtherAddressOnly", Neighbour(kWanted + 1, NUD_REACHABLE), false,
                     std::nullopt},
        MessagesCase{"MessageCutShort", Cut(Neighbour(kWanted, NUD_REACHABLE), 6), false,
                     std::nullopt},
        MessagesCase{"LengthBeyondTheBytes", LengthBeyondTheBytes(), false, std::nullopt},
        MessagesCase{"HeaderCutShort", Cut(Done(), 8), false, std::nullopt},
        MessagesCase{"OnlyTheEntryOnTheLinkAskedAbout",
                     Join({Neighbour(kWanted, NUD_REACHABLE, true, 5, 2),
                           Neighbour(kWanted, NUD_STALE, true, 5, 3), Done()}),
                     true, NeighbourState::kStale, 3},
        MessagesCase{"NoEntryOnTheLinkAskedAbout",
                     Join({Neighbour(kWanted, NUD_REACHABLE, true, 5, 2), Done()}), true,
                     std::nullopt, 3}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace ardvix::platform
