// camsim without a network: the device file, the options, the loss of a lossy link, and the
// protocol rules that the lab tests cannot reach easily (requests without requester text,
// requests to one device's address), and the ONVIF devices' WS-Discovery answers.
#include <algorithm>
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "device_file.h"
#include "device_generator.h"
#include "loss.h"
#include "onvif_responder.h"
#include "options.h"
#include "responder.h"

namespace camsim {
namespace {

TEST(CamsimDeviceFile, RejectsBadLinesWithTheirLineNumber) {
  struct Case {
    const char* text;
    int line;
    const char* message_part;
  };
  const Case cases[] = {
      {"ip=10.77.1.1 mac=A\nip=10.77.1.2\n", 2, "needs ip= and mac="},
      {"ip=10.77.1.300 mac=A\n", 1, "not a unicast"},
      {"ip=224.0.0.1 mac=A\n", 1, "not a unicast"},
      {"# c\n\nip=10.77.1.1 mac=A colour=red\n", 3, "unknown key"},
      {"ip=10.77.1.1 mac=A delay=soon\n", 1, "delay"},
      {"ip=10.77.1.1 mac=A code=256\n", 1, "byte"},
      {"ip=10.77.1.1 mac=A no-answer=cryptomac,reboot\n", 1, "not a command word"},
      {"ip=10.77.1.1 mac=A pw-answer=OK\\q\n", 1, "escape"},
      {"ip=10.77.1.1 mac=A silent=yes\n", 1, "takes no value"},
      {"ip=10.77.1.1 mac=A loss=1.5\n", 1, "loss must be a share"},
      {"ip=10.77.1.1 mac=A loss=10%\n", 1, "loss must be a share"},
      {"ip=10.77.1.1 mac=A loss=\n", 1, "loss must be a share"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto parsed = ParseDeviceFile(c.text);
    ASSERT_TRUE(std::holds_alternative<DeviceFileError>(parsed));
    const auto& error = std::get<DeviceFileError>(parsed);
    EXPECT_EQ(error.line, c.line);
    // Only a fragment is looked up, so the message may say more around it.
    EXPECT_NE(error.message.find(c.message_part), std::string::npos) << error.message;
  }
}

// Traced: the file text holds a\sb and OK\n, which decode to "a b" and to OK with a newline. An
// empty bootproto= is kept as "" and not rejected. code-videosetc=0xFE is stored under
// "videosetc", read as hex. The comma list fills a set, and the spaces, the # comment and the CR
// before LF are ignored.
TEST(CamsimDeviceFile, DecodesEscapesAndEmptyValues) {
  const auto parsed = ParseDeviceFile(
      "ip=10.77.1.1 mac=00:1A:2B:3C:4D:01 id=a\\sb pw-answer=OK\\n bootproto= "
      "code-videosetc=0xFE no-answer=ipaddrset,dynamcset   # trailing comment\r\n");
  ASSERT_TRUE(std::holds_alternative<std::vector<Device>>(parsed));
  const Device& device = std::get<std::vector<Device>>(parsed).at(0);
  EXPECT_EQ(device.id, "a b");
  EXPECT_EQ(device.faults.pw_answer, "OK\n");
  EXPECT_EQ(device.boot_proto, "");
  EXPECT_EQ(device.faults.code_for.at("videosetc"), 0xFE);
  EXPECT_EQ(device.faults.no_answer, (std::set<std::string>{"ipaddrset", "dynamcset"}));
  // A device without loss= has no share of its own, which is told apart from a share of 0.
  EXPECT_FALSE(device.faults.loss.has_value());
  // A whole 1 is accepted and read as the share 1.0.
  const auto lossy = ParseDeviceFile("ip=10.77.1.1 mac=A loss=0.25\nip=10.77.1.2 mac=B loss=1\n");
  ASSERT_TRUE(std::holds_alternative<std::vector<Device>>(lossy));
  EXPECT_EQ(std::get<std::vector<Device>>(lossy).at(0).faults.loss, 0.25);
  EXPECT_EQ(std::get<std::vector<Device>>(lossy).at(1).faults.loss, 1.0);
}

// With no arguments the defaults are loss 0 and seed 1; a negative or NaN loss, --loss without a
// value, a negative seed and a seed with trailing letters are all refused.
TEST(CamsimOptions, LossAndSeed) {
  struct Case {
    std::vector<const char*> args;
    bool ok;
    double loss;
    uint64_t seed;
  };
  const Case cases[] = {
      {{}, true, 0.0, 1},
      {{"--loss", "0.1", "--seed", "42"}, true, 0.1, 42},
      {{"--loss", "1"}, true, 1.0, 1},
      {{"--loss", "-0.1"}, false, 0, 0},
      {{"--loss", "nan"}, false, 0, 0},
      {{"--loss"}, false, 0, 0},
      {{"--seed", "-3"}, false, 0, 0},
      {{"--seed", "7x"}, false, 0, 0},
  };
  for (const auto& c : cases) {
    // The vector holds char* because ParseOptions is given argv.data(), so the literals need a
    // const_cast.
    std::vector<char*> argv = {const_cast<char*>("camsim")};
    for (const char* arg : c.args) argv.push_back(const_cast<char*>(arg));
    // The trace names the first option and its value, or "no arguments" when there are none.
    SCOPED_TRACE(argv.size() > 1 ? std::string(argv[1]) + " " + (argv.size() > 2 ? argv[2] : "")
                                 : std::string("no arguments"));
    const auto parsed = ParseOptions(static_cast<int>(argv.size()), argv.data());
    ASSERT_EQ(std::holds_alternative<Options>(parsed), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(std::get<Options>(parsed).loss, c.loss);
    EXPECT_EQ(std::get<Options>(parsed).seed, c.seed);
  }
}

// The share of drops over many datagrams, per direction, for one seed.
std::vector<bool> Draws(uint64_t seed, size_t device, double share, Loss::Direction direction,
                        int count) {
  // A new Loss per call makes each sequence start from the seed, so two calls with equal arguments
  // can be compared draw by draw.
  Loss loss(seed);
  std::vector<bool> drops;
  for (int i = 0; i < count; ++i) drops.push_back(loss.Drops(device, share, direction));
  return drops;
}

// The share is drops over draws, e.g. 4000 true of 40000 gives 0.1.
double Share(const std::vector<bool>& drops) {
  return static_cast<double>(std::count(drops.begin(), drops.end(), true)) /
         static_cast<double>(drops.size());
}

TEST(CamsimLoss, DropsTheShareAndRepeatsWithItsSeed) {
  constexpr int kCount = 40000;  // binomial deviation of the share at most 0.0025
  // The tolerance of 0.01 is four times the largest deviation noted above.
  for (const double share : {0.0, 0.01, 0.1, 0.5, 1.0}) {
    SCOPED_TRACE(share);
    EXPECT_NEAR(Share(Draws(7, 3, share, Loss::Direction::kHeard, kCount)), share, 0.01);
    EXPECT_NEAR(Share(Draws(7, 3, share, Loss::Direction::kSent, kCount)), share, 0.01);
  }
  const auto heard = Draws(7, 3, 0.1, Loss::Direction::kHeard, kCount);
  // The same seed and device repeat the exact sequence, while changing either the seed or the
  // device index changes it.
  EXPECT_EQ(Draws(7, 3, 0.1, Loss::Direction::kHeard, kCount), heard);
  EXPECT_NE(Draws(8, 3, 0.1, Loss::Direction::kHeard, kCount), heard);
  EXPECT_NE(Draws(7, 4, 0.1, Loss::Direction::kHeard, kCount), heard);
  // The two directions are independent: both drop together about share squared of the time.
  const auto sent = Draws(7, 3, 0.1, Loss::Direction::kSent, kCount);
  int both = 0;
  for (int i = 0; i < kCount; ++i) both += heard[i] && sent[i];
  // At share 0.1 both directions drop about 0.01 of the time, roughly 400 of 40000 draws, and
  // 0.004 is allowed around that.
  EXPECT_NEAR(static_cast<double>(both) / kCount, 0.01, 0.004);
}

// Draws for device 0 are interleaved only in `shared`, so device 1 must see the same sequence as
// in `alone`. Each device thus keeps its own stream, and the ASSERT stops at the first index that
// differs.
TEST(CamsimLoss, OneDevicesDrawsDoNotDependOnTheOthersTraffic) {
  Loss alone(5);
  Loss shared(5);
  for (int i = 0; i < 1000; ++i) {
    shared.Drops(0, 0.5, Loss::Direction::kHeard);  // another device's datagrams in between
    ASSERT_EQ(shared.Drops(1, 0.1, Loss::Direction::kHeard),
              alone.Drops(1, 0.1, Loss::Direction::kHeard))
        << i;
  }
}

// With a /16 block the first device is network + 257 (0x0101). Traced: 1000 devices end at 257 +
// 999 = 1256 = 0x4E8, the MAC's last bytes count the index 1000 = 0x3E8, and the mask follows the
// prefix. A /24 holds 256 addresses in all, so 300 devices yield a message string instead.
TEST(CamsimGenerator, FillsTheBlockAfterItsFirst256Addresses) {
  const auto devices = std::get<std::vector<Device>>(GenerateDevices(1000, {0x0A4D0000, 16}));
  ASSERT_EQ(devices.size(), 1000u);
  EXPECT_EQ(devices.front().ip, 0x0A4D0101u);  // 10.77.1.1
  EXPECT_EQ(devices.back().ip, 0x0A4D04E8u);   // 10.77.4.232
  EXPECT_EQ(devices.back().mac, "02:CA:00:00:03:E8");
  EXPECT_EQ(devices.back().mask, "255.255.0.0");
  EXPECT_TRUE(std::holds_alternative<std::string>(GenerateDevices(300, {0x0A4D0000, 24})));
}

// resize pads a shorter payload with zero bytes to exactly 300 bytes and cuts a longer one.
std::vector<uint8_t> Frame(const std::string& bytes) {
  std::vector<uint8_t> frame(bytes.begin(), bytes.end());
  frame.resize(300, 0);
  return frame;
}

// The id and password match the "admin=1234" text in the payloads below.
Device Camera(uint32_t ip, const std::string& mac) {
  Device device;
  device.ip = ip;
  device.mac = mac;
  device.id = "admin";
  device.password = "1234";
  return device;
}

// The reply's byte 99 carries the result code and its bytes from 100 on echo the requester text.
// The credentials ending in "=" get 0xFC with or without the "LI=" text, where the echo is then
// empty; without the final "=" the code is 0xFD.
TEST(CamsimResponder, VideoPasswordIsFoundWithAndWithoutRequesterText) {
  const std::vector<Device> devices = {Camera(0x0A4D010A, "00:1A:2B:3C:4D:01")};
  struct Case {
    std::string payload;
    uint8_t code;
    std::string echo;
  };
  const std::string head = std::string("videosetcMAC00:1A:2B:3C:4D:01") + "2561921300";
  const std::string zeros(3, '\0');
  const Case cases[] = {
      {head + "LI=10.77.0.1\n" + zeros + "admin=1234=", 0xFC, "LI=10.77.0.1\n"},
      {head + zeros + "admin=1234=", 0xFC, ""},
      {head + zeros + "admin=1234", 0xFD, ""},
  };
  for (const auto& c : cases) {
    // The third field is the destination, here the limited broadcast, which every device hears.
    const auto replies = Respond(devices, Request{0x0A4D0001, 5000, 0xFFFFFFFF, Frame(c.payload)});
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].datagram.at(99), c.code);
    EXPECT_EQ(std::string(replies[0].datagram.begin() + 100,
                          replies[0].datagram.begin() + 100 + static_cast<long>(c.echo.size())),
              c.echo);
  }
}

// The limited broadcast and the block's broadcast address reach both cameras, while the address
// 0x0A4D010B reaches only device index 1.
TEST(CamsimResponder, RequestToOneDevicesAddressReachesOnlyThatDevice) {
  const std::vector<Device> devices = {Camera(0x0A4D010A, "00:1A:2B:3C:4D:01"),
                                       Camera(0x0A4D010B, "00:1A:2B:3C:4D:02")};
  const auto request = Frame("cryptomacLI=10.77.0.1\n");
  EXPECT_EQ(Respond(devices, Request{0x0A4D0001, 5000, 0xFFFFFFFF, request}).size(), 2u);
  EXPECT_EQ(Respond(devices, Request{0x0A4DFFFF, 5000, 0x0A4DFFFF, request}).size(), 2u);
  const auto directed = Respond(devices, Request{0x0A4D0001, 5000, 0x0A4D010B, request});
  ASSERT_EQ(directed.size(), 1u);
  EXPECT_EQ(directed[0].device, 1u);
}

TEST(CamsimResponder, ADeviceThatDidNotHearTheRequestNeitherAnswersNorChanges) {
  const std::vector<Device> devices = {Camera(0x0A4D010A, "00:1A:2B:3C:4D:01"),
                                       Camera(0x0A4D010B, "00:1A:2B:3C:4D:02")};
  std::vector<size_t> asked;
  // Respond calls this once per device index to ask whether it heard the datagram; device 0 does
  // not.
  const auto deaf_first = [&](size_t device) {
    asked.push_back(device);
    return device != 0;
  };
  const auto announce = Respond(
      devices, Request{0x0A4D0001, 5000, 0xFFFFFFFF, Frame("cryptomacLI=10.77.0.1\n")}, deaf_first);
  ASSERT_EQ(announce.size(), 1u);
  EXPECT_EQ(announce[0].device, 1u);
  // The predicate is asked for both devices, in index order.
  EXPECT_EQ(asked, (std::vector<size_t>{0, 1}));
  const auto change = Respond(devices,
                              Request{0x0A4D0001, 5000, 0xFFFFFFFF,
                                      Frame("ipaddrsetMAC00:1A:2B:3C:4D:01address 10.77.1.20\n"
                                            "gateway 10.77.0.254\nnetmask 255.255.0.0\n")},
                              deaf_first);
  // The change names device 0's MAC, and device 0 did not hear it, so there is no reply at all.
  EXPECT_TRUE(change.empty());
}

// The probe is a SOAP envelope carrying the given MessageID and Types, sent from port 50000.
Request Probe(const std::string& message_id, uint32_t from, uint32_t to,
              const std::string& types = "dn:NetworkVideoTransmitter") {
  const std::string text =
      "<?xml version=\"1.0\"?><s:Envelope xmlns:s=\"http://www.w3.org/2003/05/soap-envelope\" "
      "xmlns:a=\"http://schemas.xmlsoap.org/ws/2004/08/addressing\" "
      "xmlns:d=\"http://schemas.xmlsoap.org/ws/2005/04/discovery\"><s:Header><a:MessageID>" +
      message_id + "</a:MessageID></s:Header><s:Body><d:Probe><d:Types>" + types +
      "</d:Types></d:Probe></s:Body></s:Envelope>";
  Request r;
  r.source_ip = from;
  r.source_port = 50000;
  r.destination_ip = to;
  r.datagram.assign(text.begin(), text.end());
  return r;
}

constexpr uint32_t kPc = 0x0A4D0001;     // 10.77.0.1
constexpr uint32_t kGroup = 0xEFFFFFFA;  // 239.255.255.250

// Device 0 only announces, device 1 speaks only ONVIF with its own name, addresses and a 250 ms
// delay, and device 2 does both with a fixed From and RelatesTo. Device 3 sends a malformed
// answer, and device 4 is oversize but silent. Replies come in device order: 1, 2, 3.
TEST(CamsimOnvif, DevicesWithAProfileAnswerAProbeForVideoTransmittersEchoingItsId) {
  auto parsed = ParseDeviceFile(
      "ip=10.77.1.10 mac=02:00:00:00:00:10\n"
      "ip=10.77.1.11 mac=02:00:00:00:00:11 onvif-only name=Door%20Cam hardware=NV-9 "
      "xaddrs=http://10.9.9.9/x,http://10.77.1.11:8080/onvif/device_service onvif-delay=250\n"
      "ip=10.77.1.12 mac=02:00:00:00:00:12 onvif onvif-from=10.77.1.99 onvif-relates-to=urn:x\n"
      "ip=10.77.1.13 mac=02:00:00:00:00:13 onvif-malformed\n"
      "ip=10.77.1.14 mac=02:00:00:00:00:14 onvif-oversize silent\n");
  ASSERT_TRUE(std::holds_alternative<std::vector<Device>>(parsed));
  const auto devices = std::get<std::vector<Device>>(parsed);
  EXPECT_TRUE(devices[0].announces && !devices[0].onvif);
  EXPECT_FALSE(devices[1].announces);
  EXPECT_TRUE(devices[2].announces && devices[2].onvif);

  const auto replies = RespondToProbe(devices, Probe("urn:uuid:p1", kPc, kGroup));
  ASSERT_EQ(replies.size(), 3u);  // not the one without a profile, not the silent one
  const std::string door(replies[0].datagram.begin(), replies[0].datagram.end());
  EXPECT_EQ(replies[0].device, 1u);
  EXPECT_EQ(replies[0].delay_ms, 250);
  // Device 1 echoes the probe's MessageID, keeps the name as written, and joins its comma list of
  // addresses with a space.
  EXPECT_NE(door.find("<wsa:RelatesTo>urn:uuid:p1</wsa:RelatesTo>"), std::string::npos);
  EXPECT_NE(door.find("onvif://www.onvif.org/name/Door%20Cam"), std::string::npos);
  EXPECT_NE(door.find("http://10.9.9.9/x http://10.77.1.11:8080/onvif/device_service"),
            std::string::npos);
  const std::string other(replies[1].datagram.begin(), replies[1].datagram.end());
  // Device 2 sends its configured RelatesTo in place of the probe's id and builds its address from
  // its own IP.
  EXPECT_NE(other.find("<wsa:RelatesTo>urn:x</wsa:RelatesTo>"), std::string::npos);
  EXPECT_NE(other.find("http://10.77.1.12/onvif/device_service"), std::string::npos);
  const std::string broken(replies[2].datagram.begin(), replies[2].datagram.end());
  EXPECT_EQ(broken.find("</SOAP-ENV:Envelope>"), std::string::npos);

  // Only a probe for video transmitters (or for any type) is answered, and never one that
  // comes from a device's own address (its own multicast looped back).
  EXPECT_EQ(RespondToProbe(devices, Probe("urn:uuid:p2", kPc, kGroup, "dn:Printer")).size(), 0u);
  // Empty Types are answered like a probe for video transmitters.
  EXPECT_EQ(RespondToProbe(devices, Probe("urn:uuid:p3", kPc, kGroup, "")).size(), 3u);
  EXPECT_EQ(RespondToProbe(devices, Probe("urn:uuid:p4", 0x0A4D010B, kGroup)).size(), 0u);
  EXPECT_EQ(RespondToProbe(devices, Probe("urn:uuid:p5", 0x0A4D0163, kGroup)).size(), 0u);
  // A probe to one device's address reaches that device only.
  const auto directed = RespondToProbe(devices, Probe("urn:uuid:p6", kPc, 0x0A4D010B));
  ASSERT_EQ(directed.size(), 1u);
  EXPECT_EQ(directed[0].device, 1u);
  // An ONVIF-only device ignores the device protocol.
  Request discover;
  discover.source_ip = kPc;
  discover.destination_ip = 0xFFFFFFFF;
  const std::string word = "cryptomacLI=10.77.0.1\n";
  // The device-protocol datagram is padded to 300 zero bytes, as Frame does.
  discover.datagram.assign(300, 0);
  std::copy(word.begin(), word.end(), discover.datagram.begin());
  const auto announced = Respond(devices, discover);
  ASSERT_EQ(announced.size(), 3u);  // devices 0, 2 and 3
  for (const auto& r : announced) EXPECT_NE(r.device, 1u);
}

// The third argument shifts the addresses, so with 3 and 5 the two runs start at network + 257 + 3
// and + 5, past each other. The MAC prefix marks the kind, CB for ONVIF-only and CC for both, and
// its last bytes count from 1 within each run, as do the names "onvif-1", "onvif-2".
TEST(CamsimOnvif, GeneratedMixedSegmentsNumberTheirAddressesAfterEachOther) {
  const auto block = ParseIpv4Block("10.77.0.0/16");
  ASSERT_TRUE(block);
  auto onvif = GenerateDevices(2, *block, 3, GeneratedKind::kOnvifOnly);
  auto both = GenerateDevices(1, *block, 5, GeneratedKind::kBoth);
  ASSERT_TRUE(std::holds_alternative<std::vector<Device>>(onvif));
  const auto& o = std::get<std::vector<Device>>(onvif);
  const auto& b = std::get<std::vector<Device>>(both);
  EXPECT_EQ(o[0].ip, block->network + 257 + 3);
  EXPECT_EQ(o[1].mac, "02:CB:00:00:00:02");
  EXPECT_FALSE(o[0].announces);
  ASSERT_TRUE(o[0].onvif);
  EXPECT_EQ(o[0].onvif->name, "onvif-1");
  EXPECT_EQ(b[0].ip, block->network + 257 + 5);
  EXPECT_EQ(b[0].mac, "02:CC:00:00:00:01");
  EXPECT_TRUE(b[0].announces && b[0].onvif);
}

}  // namespace
}  // namespace camsim
