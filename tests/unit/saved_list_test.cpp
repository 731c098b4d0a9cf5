/*
 * Checks how a saved-list line is built and written. SaveTimeStamp turns a local time into the
 * stamp text, and SavedListLine joins the stamp and a device's cells into a fixed-size record that
 * ends in CR LF. AppendFile adds such text to a file either whole or not at all. The line tests
 * trace the 98-byte layout through short, hostile and overlong cells. The AppendFile tests each
 * work in a fresh temporary directory, where an empty string means success and any failure comes
 * back as the system's error text.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "window/append_file.h"
#include "window/saved_list.h"

namespace ardvix::window {
namespace {

// CP949 bytes of the stamp's unit characters.
const std::string Y = "\xB3\xE2", M = "\xBF\xF9", D = "\xC0\xCF", H = "\xBD\xC3", N = "\xBA\xD0";

// One stamp expectation; name becomes the suffix of the test's name, so it must be a valid gtest
// name.
struct StampCase {
  const char* name;
  platform::LocalDateTime time;
  std::string stamp;
};

class SaveStamp : public ::testing::TestWithParam<StampCase> {};

TEST_P(SaveStamp, HasTwoDigitPartsAndCp949Units) {
  // Seconds never reach the stamp: the Example case has 41 seconds, yet its stamp ends with the
  // minute part.
  EXPECT_EQ(SaveTimeStamp(GetParam().time), GetParam().stamp);
}

INSTANTIATE_TEST_SUITE_P(
    Times, SaveStamp,
    ::testing::Values(StampCase{"Example",
                                {2011, 3, 2, 9, 5, 41},
                                "2011" + Y + "_03" + M + "02" + D + "_09" + H + "05" + N},
                      StampCase{"NewYear",
                                {2007, 1, 1, 0, 0, 0},
                                "2007" + Y + "_01" + M + "01" + D + "_00" + H + "00" + N},
                      StampCase{"YearEnd",
                                {2010, 12, 31, 23, 59, 59},
                                "2010" + Y + "_12" + M + "31" + D + "_23" + H + "59" + N},
                      StampCase{"Tens",
                                {2012, 10, 10, 10, 10, 0},
                                "2012" + Y + "_10" + M + "10" + D + "_10" + H + "10" + N}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(SavedListLine, ShortRecordEndsWithAZeroByteAndFillerThenCrLf) {
  const std::string stamp = SaveTimeStamp({2011, 3, 2, 9, 5, 0});
  // Only five cells are written; the last two, "admin" and "80", never show in the line.
  const std::string line =
      SavedListLine(stamp, {"192.168.0.100", "00:1A:2B:3C:4D:5E", "192.168.0.1", "255.255.255.0",
                            "static", "admin", "80"});
  const std::string text =
      stamp + "=192.168.0.100=00:1A:2B:3C:4D:5E=192.168.0.1=255.255.255.0=static";
  // The 24-byte stamp plus fields of 14, 18, 12, 14 and 7 bytes gives 89; seven zero bytes then
  // fill the record to 96, and CR LF makes 98.
  ASSERT_EQ(text.size(), 89u);
  EXPECT_EQ(line, text + std::string(7, '\0') + "\r\n");
}

// A device's CR or LF would start a false record: every control byte is written as '?',
// the CP949 bytes stay, and the line keeps its 98 bytes with one CR LF at its end.
TEST(SavedListLine, ControlBytesOfADeviceCannotBreakTheFixedLines) {
  const std::string stamp = SaveTimeStamp({2011, 3, 2, 9, 5, 0});
  const std::string line =
      SavedListLine(stamp, {"10.0.0.5", "00:1A:2B=3C:4D:5E", "1.2.3.4\r\n2011", "255.0\x1b[2J\x7f",
                            "st\xB0\xA1\t", "admin", "80"});
  ASSERT_EQ(line.size(), kSavedLineBytes);
  EXPECT_EQ(line.find_first_of("\r\n"), kSavedRecordBytes);
  const std::string text =
      stamp + "=10.0.0.5=00:1A:2B?3C:4D:5E=1.2.3.4??2011=255.0?[2J?=st\xB0\xA1?";
  EXPECT_EQ(line.substr(0, text.size()), text);
}

TEST(SavedListLine, LongCellsAreCutTo17AndTheRecordTo96Bytes) {
  const std::string stamp = SaveTimeStamp({2011, 3, 2, 9, 5, 0});
  const std::string line =
      SavedListLine(stamp, {"111.111.111.111-extra", "00:1A:2B:3C:4D:5E:FF", "222.222.222.222-x",
                            "255.255.255.255-y", "static-and-more-text", "id", "80"});
  // Cells over 17 bytes are cut, so the first address loses "xtra" and the MAC its ":FF". At 24 +
  // 4 × 18 = 96 bytes the record is full after the mask, so nothing of the fifth field appears and
  // no zero filler is added.
  const std::string record = stamp + "=111.111.111.111-e=00:1A:2B:3C:4D:5E=222.222.222.222-x" +
                             "=255.255.255.255-y=static-and-more-text";
  ASSERT_GT(record.size(), 96u);
  EXPECT_EQ(line, record.substr(0, 96) + "\r\n");
}

std::string ReadAll(const std::filesystem::path& path) {
  // Binary mode keeps the CR LF bytes exactly as written.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class AppendFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/ardvix-append-XXXXXX";
    // mkdtemp replaces the X's in place, so the array must be writable; dir_ then copies the final
    // name.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  // remove_all also deletes the file each test leaves behind.
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path dir_;
};

TEST_F(AppendFileTest, AppendsToWhatIsThereAndCreatesAMissingFile) {
  const auto path = dir_ / "list";
  {
    AppendFile file(path.string());
    ASSERT_TRUE(file.ok());
    // An empty string from AppendWhole means the whole text was written.
    EXPECT_EQ(file.AppendWhole("first\r\n"), "");
  }
  {
    AppendFile file(path.string());
    EXPECT_EQ(file.AppendWhole("second\r\n"), "");
  }
  // The second open appends after "first" rather than truncating the file.
  EXPECT_EQ(ReadAll(path), "first\r\nsecond\r\n");
}

TEST_F(AppendFileTest, DirectoryInTheWayIsReportedAtOpening) {
  std::filesystem::create_directory(dir_ / "list");
  AppendFile file((dir_ / "list").string());
  EXPECT_FALSE(file.ok());
  EXPECT_EQ(file.error(), "Is a directory");
  // The error from opening is kept, and every later AppendWhole returns it.
  EXPECT_EQ(file.AppendWhole("x"), "Is a directory");
}

// A size limit lets only part of the bytes through: the file goes back to its old size.
TEST_F(AppendFileTest, PartialWriteIsTakenBack) {
  const auto path = dir_ / "list";
  { std::ofstream(path, std::ios::binary) << std::string(98, 'a'); }
  AppendFile file(path.string());
  ASSERT_TRUE(file.ok());

  rlimit old_limit{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  // Ignoring SIGXFSZ makes a write beyond the limit fail with EFBIG instead of ending the process.
  auto* old_handler = signal(SIGXFSZ, SIG_IGN);
  rlimit limit = old_limit;
  // With 98 bytes already there, the limit leaves room for 150 of the 294 new bytes, so the write
  // goes partly through.
  limit.rlim_cur = 98 + 150;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  const std::string error = file.AppendWhole(std::string(3 * 98, 'b'));
  // The limit and handler are restored before any EXPECT, so later writes and TearDown run without
  // the limit.
  setrlimit(RLIMIT_FSIZE, &old_limit);
  signal(SIGXFSZ, old_handler);

  EXPECT_EQ(error, "File too large");
  EXPECT_EQ(ReadAll(path), std::string(98, 'a'));
}

TEST_F(AppendFileTest, DeviceThatRefusesIsReported) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  AppendFile file("/dev/full");
  ASSERT_TRUE(file.ok());
  // /dev/full opens for writing, but every write to it fails with ENOSPC.
  EXPECT_EQ(file.AppendWhole(std::string(98, 'x')), "No space left on device");
}

}  // namespace
}  // namespace ardvix::window
