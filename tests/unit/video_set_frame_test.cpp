/*
 * Checks the videoset frame that exchange::BuildVideoSet assembles from a MAC, the three value
 * texts VideoValueTexts gives for a selection, a local-address text and a login. Each case
 * compares the whole 300-byte frame with its expected text followed by zeros. The second test runs
 * every selection to check that the settings texts always total ten bytes.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "exchange/command_table.h"
#include "window/video_settings.h"

namespace ardvix::window {
namespace {

struct FrameCase {
  const char* name;
  std::string mac;
  VideoSelection selection;
  std::string local_text;
  std::string id;
  std::string password;
  // Every byte after this text, up to byte 300, must be zero.
  std::string expected;  // the frame up to its zero filler
};

class VideoSetFrame : public ::testing::TestWithParam<FrameCase> {};

TEST_P(VideoSetFrame, IsLaidOutByteForByte) {
  const FrameCase& c = GetParam();
  // The three texts are joined before the call. The cases show that the first choice gives
  // "256192" for 0 and "192144" for 1, the second gives k+1, and the third gives "300", "200" and
  // "100" for 0, 1 and 2.
  const auto values = VideoValueTexts(c.selection);
  const std::vector<uint8_t> frame = exchange::BuildVideoSet(
      c.mac, values[0] + values[1] + values[2], c.local_text, c.id, c.password);
  // The frame is always 300 bytes, and copying the expected text over zeros makes the padding part
  // of the comparison.
  std::vector<uint8_t> expected(300, 0);
  std::copy(c.expected.begin(), c.expected.end(), expected.begin());
  EXPECT_EQ(frame, expected);
}

// Three zero bytes always stand between the local text and the login, even when the local text is
// empty.
const std::string kZeros(3, '\0');

// FirstItems traced: "videosetc", then "MAC" and the 17-byte MAC, then "256192"+"1"+"300", the
// local text with its newline, three zeros and "admin=1234=", with each login part followed by
// "=". EmptyMacAndLogin shows empty parts stay empty, putting "MAC" straight before the values and
// giving "==" for the login.
INSTANTIATE_TEST_SUITE_P(Frames, VideoSetFrame,
                         ::testing::Values(FrameCase{"FirstItems",
                                                     "00:11:22:33:44:55",
                                                     {0, 0, 0},
                                                     "LI=192.168.0.10\n",
                                                     "admin",
                                                     "1234",
                                                     "videosetcMAC00:11:22:33:44:55"
                                                     "256192"
                                                     "1"
                                                     "300"
                                                     "LI=192.168.0.10\n" +
                                                         kZeros + "admin=1234="},
                                           FrameCase{"LastItems",
                                                     "00:11:22:33:44:55",
                                                     {1, 4, 2},
                                                     "LI=10.0.0.1\n",
                                                     "id",
                                                     "pw",
                                                     "videosetcMAC00:11:22:33:44:55"
                                                     "192144"
                                                     "5"
                                                     "100"
                                                     "LI=10.0.0.1\n" +
                                                         kZeros + "id=pw="},
                                           FrameCase{"NoLocalAddress",
                                                     "00:11:22:33:44:55",
                                                     {1, 2, 1},
                                                     "",
                                                     "admin",
                                                     "1234",
                                                     "videosetcMAC00:11:22:33:44:55"
                                                     "192144"
                                                     "3"
                                                     "200" +
                                                         kZeros + "admin=1234="},
                                           FrameCase{"EmptyMacAndLogin",
                                                     "",
                                                     {0, 1, 0},
                                                     "LI=192.168.0.10\n",
                                                     "",
                                                     "",
                                                     "videosetcMAC"
                                                     "256192"
                                                     "2"
                                                     "300"
                                                     "LI=192.168.0.10\n" +
                                                         kZeros + "=="}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(VideoValueTexts, EveryChoiceGivesATenByteSettingsText) {
  for (int f = 0; f < kFrameRateItems; ++f) {
    for (int k = 0; k < kKeyFrameItems; ++k) {
      for (int q = 0; q < kQualityItems; ++q) {
        const auto v = VideoValueTexts({f, k, q});
        EXPECT_EQ((v[0] + v[1] + v[2]).size(), 10u) << f << k << q;
        // The key-frame text is the choice plus one, so it stays a single digit and the other two
        // texts make up nine bytes for every frame-rate and quality pair.
        EXPECT_EQ(v[1], std::to_string(k + 1));
      }
    }
  }
}

}  // namespace
}  // namespace ardvix::window
