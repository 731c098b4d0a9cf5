// camsim on a lab segment built by scripts/lab.sh: requests go out from the PC namespace
// with camsim_probe and the answers are checked byte by byte. All traffic stays inside the
// namespaces each test creates; the lab is taken down when the test ends. Root only.
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "lab_segment.h"

namespace {

namespace fs = std::filesystem;

// The probe binds to this address inside the PC namespace, so every answer is addressed back to
// it; it also appears as the source in the simulator's "rx" log line checked later.
constexpr char kPcAddress[] = "10.77.0.1";
// The echo each device is expected to copy back into its 40-byte field at offset 100. Payloads
// pass it as the escape "\\n", and the comparisons expect a real newline back.
constexpr char kRequester[] = "LI=10.77.0.1\n";

// Each byte becomes two lowercase digits, high nibble first, so 0xB0 gives "b0". This is the form
// the simulator's log uses after "hex=".
std::string Hex(const std::string& bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char c : bytes) {
    hex += kDigits[c >> 4];
    hex += kDigits[c & 0x0F];
  }
  return hex;
}

std::string Unhex(const std::string& hex) {
  std::string bytes;
  // The loop reads pairs of digits. An odd trailing digit is dropped because the loop needs i + 1
  // < size, and a non-hex pair makes std::stoi throw.
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  }
  return bytes;
}

// The text of a fixed-width field: up to its first zero byte or its width.
std::string Field(const std::string& datagram, size_t offset, size_t width) {
  // substr clamps the width at the end of the datagram but throws if the offset is past it. That
  // is why callers check the length first.
  std::string text = datagram.substr(offset, width);
  // With no zero byte, find gives npos and the whole slice is kept. For "dhcp\0\0" at width 6 the
  // result is "dhcp".
  return text.substr(0, text.find('\0'));
}

// One "answer" record from the probe's output. at_us is compared against microseconds, so 400000
// stands for 400 ms.
struct Answer {
  long long at_us = 0;
  std::string source;  // ip:port
  std::string bytes;
};

struct ProbeResult {
  std::vector<Answer> answers;
  std::string raw;
  // Keeps only answers whose source is exactly the given address on port 7005, in arrival order.
  // An answer from any other port is not counted for that device.
  std::vector<Answer> From(const std::string& ip) const {
    std::vector<Answer> found;
    for (const auto& answer : answers) {
      if (answer.source == ip + ":7005") found.push_back(answer);
    }
    return found;
  }
};

// The segment with the probe's requests, the PC's pings and the simulator's files.
class Lab : public ardvix::lab::LabSegment {
 public:
  Lab() : LabSegment("cs", LAB_SCRIPT, CAMSIM_PATH) {}

  // Sends a request from the PC and collects the answers.
  ProbeResult Probe(const std::string& probe_arguments) {
    ProbeResult result;
    // raw keeps the probe's whole output so that failed assertions can print it.
    ExecInPc(PROBE_PATH " --bind " + std::string(kPcAddress) + " " + probe_arguments, &result.raw);
    std::istringstream lines(result.raw);
    std::string word;
    // Words are scanned one at a time and skipped until "answer". Each answer is then read as
    // timestamp, source, length and hex. The length is read but unused, because the byte count
    // comes from the hex itself.
    while (lines >> word) {
      if (word != "answer") continue;
      Answer answer;
      size_t length = 0;
      std::string hex;
      lines >> answer.at_us >> answer.source >> length >> hex;
      answer.bytes = Unhex(hex);
      result.answers.push_back(answer);
    }
    return result;
  }
  ProbeResult Frame(const std::string& word, int length, const std::string& payload,
                    int wait_ms = 600) {
    // The payload is single-quoted so the shell keeps its spaces and backslash escapes. For
    // example, Frame("pwconfirm", 60, "X", 300) runs "--wait-ms 300 --frame pwconfirm 60 'X'".
    return Probe("--wait-ms " + std::to_string(wait_ms) + " --frame " + word + " " +
                 std::to_string(length) + " '" + payload + "'");
  }
  // Sends one packet and waits up to 1 s. The result is true only on exit status 0.
  bool PingFromPc(const std::string& address) { return ExecInPc("ping -c1 -W1 " + address) == 0; }
  std::string Log() const {
    // Rereads the whole log on each call, so it also holds lines from every earlier request of the
    // same run.
    std::ifstream file(CamsimLog());
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }
  std::string WriteDeviceFile(const std::string& text) {
    fs::create_directories(Scratch());
    const fs::path path = Scratch() / "devices.txt";
    std::ofstream(path) << text;
    return path.string();
  }
};

class CamsimLabTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string reason = ardvix::lab::UnavailableReason();
    if (!reason.empty()) GTEST_SKIP() << reason;
  }
  // A member, so each test builds its own segment.
  Lab lab_;
};

// One device per fault, one discovery round: each device's answer is checked on its own.
constexpr char kFaultDevices[] =
    "ip=10.77.1.10 mac=00:1A:2B:3C:4D:01 id=admin password=1234 gateway=10.77.0.254 "
    "mask=255.255.0.0 bootproto=static webport=80\n"
    "ip=10.77.1.11 mac=00:1A:2B:3C:4D:02 id=abcdefghij gateway=192.168.100.254 "
    "mask=255.255.255.0 bootproto=dhcp webport=one\n"
    "ip=10.77.1.12 mac=00:1A:2B:3C:4D:03 foreign-echo\n"
    "ip=10.77.1.13 mac=00:1A:2B:3C:4D:04 oversize\n"
    "ip=10.77.1.14 mac=00:1A:2B:3C:4D:05 silent\n"
    "ip=10.77.1.15 mac=00:1A:2B:3C:4D:06 duplicate=3 code=0xFE bootproto=DHCP\n"
    "ip=10.77.1.16 mac=00:1A:2B:3C:4D:07 delay=400 bootproto= webport=\n";

TEST_F(CamsimLabTest, DiscoveryAnswersCarryEachDevicesFieldsFromItsOwnAddress) {
  ASSERT_TRUE(lab_.Up("--devices " + lab_.WriteDeviceFile(kFaultDevices)));
  // The wait of 1200 ms leaves room for the device with delay=400.
  const ProbeResult result = lab_.Frame("cryptomac", 300, "LI=10.77.0.1\\n", 1200);

  struct Expected {
    std::string ip, mac, gateway, mask, boot, id, web_port, echo;
    size_t length;
    int code;
    int copies;
  };
  const std::string own = kRequester;
  const std::vector<Expected> table = {
      {"10.77.1.10", "00:1A:2B:3C:4D:01", "10.77.0.254", "255.255.0.0", "static", "admin", "80",
       own, 300, 0xFF, 1},
      // Full-width gateway and ID fill their fields without spilling into the next.
      {"10.77.1.11", "00:1A:2B:3C:4D:02", "192.168.100.254", "255.255.255.0", "dhcp", "abcdefghij",
       "one", own, 300, 0xFF, 1},
      {"10.77.1.12", "00:1A:2B:3C:4D:03", "", "255.255.0.0", "static", "admin", "80",
       "LI=10.77.250.250\n", 300, 0xFF, 1},
      {"10.77.1.13", "00:1A:2B:3C:4D:04", "", "255.255.0.0", "static", "admin", "80", own, 400,
       0xFF, 1},
      {"10.77.1.14", "", "", "", "", "", "", "", 0, 0, 0},
      {"10.77.1.15", "00:1A:2B:3C:4D:06", "", "255.255.0.0", "DHCP", "admin", "80", own, 300, 0xFE,
       3},
      {"10.77.1.16", "00:1A:2B:3C:4D:07", "", "255.255.0.0", "", "admin", "", own, 300, 0xFF, 1},
  };
  for (const auto& expected : table) {
    SCOPED_TRACE(expected.ip);
    const auto answers = result.From(expected.ip);
    // ASSERT leaves the whole test body, so a wrong count stops the checks of every later device.
    // For the silent device the inner loop never runs.
    ASSERT_EQ(answers.size(), static_cast<size_t>(expected.copies));
    for (const auto& answer : answers) {
      const std::string& d = answer.bytes;
      // The length is checked before any field is read, so Field and d[99] stay inside the
      // datagram.
      ASSERT_EQ(d.size(), expected.length);
      EXPECT_EQ(Field(d, 0, 17), expected.mac);
      // Gateway spans 19–33 and mask starts at 34. A 15-character gateway fills its field exactly,
      // so any spill would show up in the mask check.
      EXPECT_EQ(Field(d, 19, 15), expected.gateway);
      EXPECT_EQ(Field(d, 34, 15), expected.mask);
      EXPECT_EQ(Field(d, 50, 6), expected.boot);
      EXPECT_EQ(Field(d, 60, 10), expected.id);
      EXPECT_EQ(static_cast<unsigned char>(d[99]), expected.code);
      EXPECT_EQ(Field(d, 100, 40), expected.echo);
      EXPECT_EQ(Field(d, 140, 6), expected.web_port);
      // Bytes 146–299 must be zero. For the 400-byte answer, bytes 300–399 are not checked.
      EXPECT_EQ(d.substr(146, 300 - 146), std::string(154, '\0'));
    }
  }
  // Four devices answer once, one device three times, one after its delay, and one stays silent: 4
  // + 3 + 1 = 8.
  EXPECT_EQ(result.answers.size(), 8u) << result.raw;
  // The delayed device answers last, no sooner than its delay.
  const auto delayed = result.From("10.77.1.16");
  ASSERT_EQ(delayed.size(), 1u);
  EXPECT_GE(delayed[0].at_us, 400000);

  // The request is logged byte for byte.
  std::string request = "cryptomac" + own;
  // "cryptomac" (9 bytes) plus the 13-byte echo gives 22 bytes, padded with 278 zeros to the
  // 300-byte frame the probe sends.
  request.resize(300, '\0');
  // Only the PC address is matched here; the source port is left out.
  EXPECT_NE(lab_.Log().find("rx 10.77.0.1:"), std::string::npos);
  EXPECT_NE(lab_.Log().find("len=300 cmd=cryptomac hex=" + Hex(request) + "\n"), std::string::npos);
}

constexpr char kConfigDevices[] =
    "ip=10.77.1.10 mac=00:1A:2B:3C:4D:01 id=admin password=1234 move-address\n"
    "ip=10.77.1.11 mac=00:1A:2B:3C:4D:02 id=root password=pw pw-answer=OK\\n\n"
    "ip=10.77.1.12 mac=00:1A:2B:3C:4D:03 id=admin password=1234 no-answer=ipaddrset\n";

TEST_F(CamsimLabTest, PasswordConfirmationAnswersOnlyFromTheNamedDevice) {
  ASSERT_TRUE(lab_.Up("--devices " + lab_.WriteDeviceFile(kConfigDevices)));
  struct Case {
    std::string payload;  // after "pwconfirm"
    std::string from;     // "" when nobody may answer
    std::string answer;
  };
  // The payload is "MAC", the MAC, the ID, "=", the password and "=". A wrong password, a missing
  // last "=" or an empty password gives "NO". An unknown MAC gives no answer at all.
  const std::vector<Case> table = {
      {"MAC00:1A:2B:3C:4D:01admin=1234=", "10.77.1.10", "OK"},
      {"MAC00:1A:2B:3C:4D:01admin=1235=", "10.77.1.10", "NO"},
      {"MAC00:1A:2B:3C:4D:01admin=1234", "10.77.1.10", "NO"},  // no closing "="
      {"MAC00:1A:2B:3C:4D:01admin==", "10.77.1.10", "NO"},
      {"MAC00:1A:2B:3C:4D:02root=wrong=", "10.77.1.11", "OK\n"},  // pw-answer wins
      {"MAC00:1A:2B:3C:4D:99admin=1234=", "", ""},
  };
  for (const auto& c : table) {
    SCOPED_TRACE(c.payload);
    const ProbeResult result = lab_.Frame("pwconfirm", 60, c.payload, 300);
    if (c.from.empty()) {
      EXPECT_TRUE(result.answers.empty()) << result.raw;
      continue;
    }
    ASSERT_EQ(result.answers.size(), 1u) << result.raw;
    EXPECT_EQ(result.answers[0].source, c.from + ":7005");
    // The whole reply is compared, so it is short text rather than a padded frame. The ".11"
    // entry's pw-answer escape arrives as "OK\n".
    EXPECT_EQ(result.answers[0].bytes, c.answer);
  }
  EXPECT_NE(lab_.Log().find("len=60 cmd=pwconfirm"), std::string::npos);
}

TEST_F(CamsimLabTest, VideoAndDhcpCommandsAnswerWithTheirCodesAndEcho) {
  ASSERT_TRUE(lab_.Up("--devices " + lab_.WriteDeviceFile(kConfigDevices)));
  const std::string mac = "MAC00:1A:2B:3C:4D:01";
  struct Case {
    std::string word, payload;
    int code;
  };
  // A correct password gives code 0xFC and a wrong one 0xFD. dynamcset gives 0xFC.
  const std::vector<Case> table = {
      {"videosetc", mac + "1921443100LI=10.77.0.1\\n\\0\\0\\0admin=1234=", 0xFC},
      {"videosetc", mac + "1921443100LI=10.77.0.1\\n\\0\\0\\0admin=9999=", 0xFD},
      {"dynamcset", mac + "LI=10.77.0.1\\n", 0xFC},
  };
  for (const auto& c : table) {
    SCOPED_TRACE(c.word + " " + c.payload);
    const ProbeResult result = lab_.Frame(c.word, 300, c.payload, 300);
    ASSERT_EQ(result.answers.size(), 1u) << result.raw;
    EXPECT_EQ(result.answers[0].source, "10.77.1.10:7005");
    ASSERT_EQ(result.answers[0].bytes.size(), 300u);
    EXPECT_EQ(static_cast<unsigned char>(result.answers[0].bytes[99]), c.code);
    EXPECT_EQ(Field(result.answers[0].bytes, 100, 40), kRequester);
  }
  // After "dynamcset" the device announces itself as a DHCP device.
  const auto announced = lab_.Frame("cryptomac", 300, "LI=10.77.0.1\\n").From("10.77.1.10");
  ASSERT_EQ(announced.size(), 1u);
  EXPECT_EQ(Field(announced[0].bytes, 50, 6), "dhcp");
}

TEST_F(CamsimLabTest, StaticAddressChangeMovesTheDeviceToItsNewAddress) {
  ASSERT_TRUE(lab_.Up("--devices " + lab_.WriteDeviceFile(kConfigDevices)));
  // Preconditions: the old address answers pings and the new one is still free.
  ASSERT_TRUE(lab_.PingFromPc("10.77.1.10"));
  ASSERT_FALSE(lab_.PingFromPc("10.77.2.20"));

  // A malformed address is ignored: no answer, no move.
  EXPECT_TRUE(lab_.Frame("ipaddrset", 300,
                         "MAC00:1A:2B:3C:4D:01address 10.77.2.300\\ngateway 10.77.0.253\\n"
                         "netmask 255.255.0.0\\nLI=10.77.0.1\\n",
                         300)
                  .answers.empty());

  const ProbeResult result = lab_.Frame("ipaddrset", 300,
                                        "MAC00:1A:2B:3C:4D:01address 10.77.2.20\\ngateway "
                                        "10.77.0.253\\nnetmask 255.255.0.0\\nLI=10.77.0.1\\n",
                                        300);
  ASSERT_EQ(result.answers.size(), 1u) << result.raw;
  EXPECT_EQ(result.answers[0].source, "10.77.1.10:7005");  // answered before moving
  // Code 0xFA is read at offset 99, like the other command answers.
  EXPECT_EQ(static_cast<unsigned char>(result.answers[0].bytes[99]), 0xFA);
  EXPECT_EQ(Field(result.answers[0].bytes, 100, 40), kRequester);

  // With move-address, the device now answers only at its new address.
  EXPECT_TRUE(lab_.PingFromPc("10.77.2.20"));
  EXPECT_FALSE(lab_.PingFromPc("10.77.1.10"));
  const auto announced = lab_.Frame("cryptomac", 300, "LI=10.77.0.1\\n").From("10.77.2.20");
  ASSERT_EQ(announced.size(), 1u);
  // The new gateway from the request is announced, and the boot mode stays "static".
  EXPECT_EQ(Field(announced[0].bytes, 19, 15), "10.77.0.253");
  EXPECT_EQ(Field(announced[0].bytes, 50, 6), "static");

  // A device whose answer is withheld still takes the settings but, without move-address,
  // keeps answering from its old address.
  EXPECT_TRUE(lab_.Frame("ipaddrset", 300,
                         "MAC00:1A:2B:3C:4D:03address 10.77.3.30\\ngateway 10.77.0.9\\n"
                         "netmask 255.255.0.0\\nLI=10.77.0.1\\n",
                         300)
                  .answers.empty());
  const auto kept = lab_.Frame("cryptomac", 300, "LI=10.77.0.1\\n").From("10.77.1.12");
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(Field(kept[0].bytes, 19, 15), "10.77.0.9");
}

TEST_F(CamsimLabTest, ThousandDevicesAnswerOneDiscoveryInOneBurst) {
  ASSERT_TRUE(lab_.Up("--devices '' --generate 1000"));
  // An 8 MB receive buffer lets the PC socket hold the whole burst, and the wait allows up to 5 s.
  const ProbeResult result = lab_.Probe(
      "--rcvbuf 8000000 --expect 1000 --wait-ms 5000 --frame cryptomac 300 'LI=10.77.0.1\\n'");
  ASSERT_EQ(result.answers.size(), 1000u);
  std::set<std::string> sources;
  // Both bounds start at the first answer and widen through the min/max loop.
  long long first = result.answers.front().at_us, last = first;
  for (const auto& answer : result.answers) {
    sources.insert(answer.source);
    first = std::min(first, answer.at_us);
    last = std::max(last, answer.at_us);
  }
  // Each generated device has its own source, so 1000 distinct sources means no answer came twice
  // and none was missing.
  EXPECT_EQ(sources.size(), 1000u);
  // Kernel arrival stamps; a few ms on an idle machine, with room for a loaded CI host.
  RecordProperty("burst_spread_us", std::to_string(last - first));
  EXPECT_LT(last - first, 500000) << "spread " << (last - first) << " us";
}

// The sources that answered one discovery request from the PC.
std::set<std::string> AnsweringSources(Lab& lab) {
  std::set<std::string> sources;
  for (const auto& answer :
       lab.Probe("--rcvbuf 8000000 --wait-ms 1500 --frame cryptomac 300 'LI=10.77.0.1\\n'")
           .answers) {
    sources.insert(answer.source);
  }
  return sources;
}

TEST_F(CamsimLabTest, LossDropsItsShareBothWaysAndRepeatsWithTheSeed) {
  ASSERT_TRUE(lab_.Up("--devices '' --generate 1000 --loss 0.1 --seed 19"));
  // Each answer needs the request heard and the answer sent: 0.9 * 0.9 of 1000, give or
  // take 12 (one binomial deviation).
  const auto first = AnsweringSources(lab_);
  // The standard deviation is sqrt(1000 × 0.81 × 0.19) ≈ 12.4, so the bounds of 810 − 50 and 810 +
  // 50 allow about four deviations.
  EXPECT_GT(first.size(), 760u);
  EXPECT_LT(first.size(), 860u);
  // The log is read after the first round only, so the counts below cover just that request.
  const std::string log = lab_.Log();
  auto count = [&log](const std::string& text) {
    size_t n = 0;
    // Each new search starts one past the last match.
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
    return n;
  };
  const size_t deaf = count(" lost the request (loss)");
  const size_t lost = count(" answer lost (loss): announce");
  // Every device either answered, missed the request or lost its answer, so the three together
  // make 1000.
  EXPECT_EQ(first.size() + deaf + lost, 1000u);
  // About 10% of 1000 miss the request, and about 10% of the 900 that heard it lose the answer.
  // That gives 100 and 90, with a margin of 40 each.
  EXPECT_NEAR(static_cast<double>(deaf), 100.0, 40.0);
  EXPECT_NEAR(static_cast<double>(lost), 90.0, 40.0);
  // The next request loses other datagrams.
  const auto second = AnsweringSources(lab_);
  // The random stream carries on, so the second request drops a different set.
  EXPECT_NE(second, first);

  // The same seed on a new segment drops the same datagrams again.
  lab_.Down();
  ASSERT_TRUE(lab_.Up("--devices '' --generate 1000 --loss 0.1 --seed 19"));
  // Both rounds come back in the same order. What is dropped depends on the seed and the order of
  // requests.
  EXPECT_EQ(AnsweringSources(lab_), first);
  EXPECT_EQ(AnsweringSources(lab_), second);
}

TEST_F(CamsimLabTest, StopsCleanlyOnSigterm) {
  ASSERT_TRUE(lab_.Up(""));
  const pid_t pid = lab_.CamsimPid();
  ASSERT_GT(pid, 0);
  ASSERT_EQ(kill(pid, SIGTERM), 0);
  // Gone, or a zombie waiting for whichever process adopted it.
  auto gone = [pid]() {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string ignored, state;
    // In /proc/<pid>/stat the third field is the state. When reading fails, the process no longer
    // exists.
    return !(stat >> ignored >> ignored >> state) || state == "Z";
  };
  // Polls up to 100 times at 20 ms each, 2 s in all.
  for (int i = 0; i < 100 && !gone(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_TRUE(gone());
  // The log line shows that the process stopped through its signal handling.
  EXPECT_NE(lab_.Log().find("note stopping on signal\n"), std::string::npos);
}

}  // namespace
