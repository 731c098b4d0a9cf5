// Device texts from the border (DeviceText) to each way out: the terminal, CSV and JSON
// renderers, each against one table of hostile texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "protocol/device_text.h"
#include "site/csv_text.h"
#include "site/json_text.h"
#include "site/readdress_results.h"
#include "site/terminal_text.h"
#include "support/utf8_check.h"

namespace ardvix::site {
namespace {

using protocol::DeviceText;
using testing::IsStrictUtf8;

// U+FFFD in UTF-8, the replacement that DeviceText, CSV and JSON use for bytes they cannot read.
const std::string kFffd = "\xEF\xBF\xBD";

struct BorderCase {
  const char* name;
  std::string bytes;
  bool cp949;  // else meant as UTF-8
  std::string display;
  // clean is false exactly when decoding replaced something; control bytes alone keep it true, as
  // Cp949Controls shows.
  bool clean;
};

TEST(DeviceTextTest, DisplayIsValidUtf8AndTheBytesAreKept) {
  // Replacement counts differ: a surrogate's three bytes give three U+FFFD and an overlong pair
  // gives two, while a cut-off UTF-8 sequence or a CP949 pair naming nothing gives one.
  const std::vector<BorderCase> cases = {
      {"Cp949Hangul", "\xB0\xFC\xB8\xAE\xC0\xDA", true, "관리자", true},
      {"Cp949PairNamingNothing", "adm\xA2\xE8", true, "adm" + kFffd, false},
      {"Cp949LoneLead", "adm\xB0", true, "adm" + kFffd, false},
      {"Cp949Controls", "=a\x1b\x07\r\n", true, "=a\x1b\x07\r\n", true},
      {"Utf8Clean", "Tür", false, "Tür", true},
      {"Utf8PercentFF", "cam\xFF", false, "cam" + kFffd, false},
      {"Utf8CutOff", "cam\xE2\x80", false, "cam" + kFffd, false},
      {"Utf8Surrogate", "\xED\xA0\x80", false, kFffd + kFffd + kFffd, false},
      {"Utf8Overlong", "\xC0\xAF", false, kFffd + kFffd, false},
      {"ZeroByte", std::string("a\0b", 3), false, "a" + kFffd + "b", false},
  };
  for (const auto& c : cases) {
    const DeviceText text =
        c.cp949 ? DeviceText::FromCp949(c.bytes) : DeviceText::FromUtf8(c.bytes);
    // raw() returns the bytes as received, whatever display() shows.
    EXPECT_EQ(text.raw(), c.bytes) << c.name;
    EXPECT_EQ(text.display(), c.display) << c.name;
    EXPECT_EQ(text.clean(), c.clean) << c.name;
    EXPECT_TRUE(IsStrictUtf8(text.display())) << c.name;
  }
}

struct RenderCase {
  const char* name;
  std::string text;
  std::string rendered;
};

TEST(TerminalTextTest, EveryCharacterThatCommandsATerminalIsShownEscaped) {
  const std::vector<RenderCase> cases = {
      {"Plain", "admin-01", "admin-01"},
      {"Hangul", "관리자", "관리자"},
      {"Osc52Clipboard", "\x1b]52;c;ZWNobyBoaQ==\x07", "\\x1b]52;c;ZWNobyBoaQ==\\x07"},
      {"ScreenClear", "\x1b[2J\x1b[H", "\\x1b[2J\\x1b[H"},
      {"FakeRow", "cam\r\n10.0.0.9  evil", "cam\\x0d\\x0a10.0.0.9  evil"},
      {"TabAndDel", "a\tb\x7f", "a\\x09b\\x7f"},
      {"C1Csi",
       "a\xC2\x9B"
       "2J",
       "a\\u009b2J"},
      {"BidiOverride",
       "abc\xE2\x80\xAE"
       "fdp.exe",
       "abc\\u202efdp.exe"},
      {"BidiIsolates", "\xE2\x81\xA6x\xE2\x81\xA9\xD8\x9C\xE2\x80\x8F",
       "\\u2066x\\u2069\\u061c\\u200f"},
      {"LineSeparator",
       "a\xE2\x80\xA8"
       "b",
       "a\\u2028b"},
      {"Backslash", "a\\x1b", "a\\\\x1b"},
      {"IllFormed", "a\xFF\xC3", "a\\xff\\xc3"},
      {"FormulaStaysAsItIs", "=cmd", "=cmd"},
  };
  for (const auto& c : cases) {
    const std::string out = TerminalText(c.text);
    EXPECT_EQ(out, c.rendered) << c.name;
    // Whatever the input, no byte a terminal could act on reaches the output.
    for (const char ch : out) {
      const auto b = static_cast<unsigned char>(ch);
      EXPECT_TRUE(b >= 0x20 && b != 0x7F) << c.name << ": control byte " << int{b};
    }
    EXPECT_TRUE(IsStrictUtf8(out)) << c.name;
  }
}

TEST(TerminalTextTest, WidthCountsColumnsNotBytes) {
  EXPECT_EQ(TerminalWidth("admin"), 5u);
  // Each Hangul syllable takes two columns.
  EXPECT_EQ(TerminalWidth("관리자"), 6u);
  EXPECT_EQ(TerminalWidth("T\xC3\xBCr"), 3u);  // ü: one column, two bytes
  EXPECT_EQ(TerminalWidth("e\xCC\x81"), 1u);   // e and a combining accent
  EXPECT_EQ(TerminalWidth("\xEF\xBC\x9D"
                          "1"),
            3u);  // full-width =
  // An escaped ESC is four printable characters, so it takes four columns.
  EXPECT_EQ(TerminalWidth(TerminalText("\x1b")), 4u);
}

TEST(CsvTextTest, CellsQuoteAsRfc4180AndFormulasAreInert) {
  // A cell starting with =, +, -, @ or a full-width = gets a leading apostrophe and is quoted.
  // Controls are written as \xNN, which also stops a leading tab or CR from hiding a formula.
  // Ill-formed bytes become U+FFFD.
  const std::vector<RenderCase> cases = {
      {"Plain", "cam1", "cam1"},
      {"Hangul", "관리자", "관리자"},
      {"Comma", "a,b", "\"a,b\""},
      {"Quote", "say \"hi\"", "\"say \"\"hi\"\"\""},
      {"LineBreakInside", "a\r\nb", "a\\x0d\\x0ab"},
      {"Equals", "=HYPERLINK(\"http://x\",\"y\")", "\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\""},
      {"Plus", "+1+2", "\"'+1+2\""},
      {"Minus", "-2+3", "\"'-2+3\""},
      {"At", "@SUM(A1)", "\"'@SUM(A1)\""},
      {"LeadingTab", "\t=1", "\\x09=1"},
      {"LeadingCr", "\r=1", "\\x0d=1"},
      {"FullWidthEquals",
       "\xEF\xBC\x9D"
       "1+1",
       "\"'\xEF\xBC\x9D"
       "1+1\""},
      {"EqualsLater", "a=1", "a=1"},
      {"EscAndBel", "=\x1b\x07\r\nx", "\"'=\\x1b\\x07\\x0d\\x0ax\""},
      {"IllFormed", "cam\xFF", "cam" + kFffd},
  };
  for (const auto& c : cases) EXPECT_EQ(CsvTextField(c.text), c.rendered) << c.name;
  // The program's own cells are only quoted: an address or a negative number stays itself.
  EXPECT_EQ(CsvField("10.0.0.1"), "10.0.0.1");
  // A lone "-" is neither quoted nor prefixed, unlike the Minus case of CsvTextField.
  EXPECT_EQ(CsvField("-"), "-");
  EXPECT_EQ(CsvField("Occupied, skipped"), "\"Occupied, skipped\"");
}

TEST(CsvTextTest, TheBatchResultsKeepTheirColumnsAndInertTheDevicesMac) {
  // Only the MAC column goes through the formula guard; the other columns are only quoted, so the
  // newline in "x\ny" stays inside quotes. Empty cells stay empty, and every row, the header
  // included, ends in CR LF.
  EXPECT_EQ(ReaddressResultsCsv({{"00:11:22:33:44:55", "10.0.0.1", "10.0.0.2", "Changed"},
                                 {"00:11:22:33:44:56", "10.0.0.3", "", "Occupied, skipped"},
                                 {"=a\"b", "x\ny", "", ""}}),
            "MAC Address,Old IP Address,New IP Address,Result\r\n"
            "00:11:22:33:44:55,10.0.0.1,10.0.0.2,Changed\r\n"
            "00:11:22:33:44:56,10.0.0.3,,\"Occupied, skipped\"\r\n"
            "\"'=a\"\"b\",\"x\ny\",,\r\n");
}

TEST(JsonTextTest, StringsAreValidUtf8WithEveryControlEscaped) {
  const std::vector<RenderCase> cases = {
      {"Plain", "cam", "\"cam\""},
      {"Hangul", "관리자", "\"관리자\""},
      {"QuoteAndBackslash", "a\"b\\", "\"a\\\"b\\\\\""},
      {"Osc52", "\x1b]52;c;eA==\x07", "\"\\u001b]52;c;eA==\\u0007\""},
      {"CrLfTab", "\r\n\t", "\"\\r\\n\\t\""},
      {"DelAndC1", "\x7f\xC2\x9B", "\"\\u007f\\u009b\""},
      {"Bidi",
       "\xE2\x80\xAE"
       "x",
       "\"\\u202ex\""},
      {"Separators", "\xE2\x80\xA8\xE2\x80\xA9", "\"\\u2028\\u2029\""},
      {"IllFormed",
       "a\xFF"
       "b\xE2\x80",
       "\"a" + kFffd + "b" + kFffd + "\""},
  };
  for (const auto& c : cases) {
    const std::string out = JsonString(c.text);
    EXPECT_EQ(out, c.rendered) << c.name;
    EXPECT_TRUE(IsStrictUtf8(out)) << c.name;
  }
}

TEST(JsonTextTest, ATextThatWasNotCleanCarriesItsBytesInHex) {
  // A clean text gives one member. An unclean one adds a second member, named with "_hex", that
  // holds every raw byte as lowercase hex, so the replaced bytes are not lost.
  EXPECT_EQ(JsonTextMember("mask", DeviceText::FromCp949("255.0.0.0")), "\"mask\": \"255.0.0.0\"");
  EXPECT_EQ(JsonTextMember("id", DeviceText::FromCp949("\xB0\xA1")), "\"id\": \"가\"");
  EXPECT_EQ(JsonTextMember("gateway", DeviceText::FromCp949("a\xA2\xE8")),
            "\"gateway\": \"a" + kFffd + "\", \"gateway_hex\": \"61a2e8\"");
  EXPECT_EQ(JsonTextMember("name", DeviceText::FromUtf8("\x1b\xFF")),
            "\"name\": \"\\u001b" + kFffd + "\", \"name_hex\": \"1bff\"");
}

}  // namespace
}  // namespace ardvix::site
