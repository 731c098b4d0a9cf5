// A window's remembered layout, the rules every backend shares: the values read back from
// where the system keeps settings, and the size a remembered window is given.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/remembered_layout.h"

namespace ardvix::platform {

// Defined in Extent's namespace so gtest finds it by argument lookup, and failure messages print
// an Extent as, for example, "800x500".
void PrintTo(const Extent& e, std::ostream* os) { *os << e.width << "x" << e.height; }

namespace {

struct WidthsCase {
  const char* name;
  std::string text;
  size_t columns;
  std::vector<int> expected;  // empty: the list keeps its own widths
};

class StoredColumnWidths : public ::testing::TestWithParam<WidthsCase> {};

// A text is taken whole or not at all, and one bad part empties the result. The bounds are 8 and
// 2000, so "90,7,70" and "90,2001,70" are refused.
TEST_P(StoredColumnWidths, AreTakenOnlyWhenEveryWidthIsSound) {
  EXPECT_EQ(ParseColumnWidths(GetParam().text, GetParam().columns), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, StoredColumnWidths,
    ::testing::Values(
        WidthsCase{"AsWritten", "90,120,70", 3, {90, 120, 70}},
        WidthsCase{"EditedByHandWithSpaces", " 90, 120 ,70 ", 3, {90, 120, 70}},
        WidthsCase{"Narrowest", "8,2000", 2, {8, 2000}},
        WidthsCase{"FewerThanTheList", "90,120", 3, {}},
        WidthsCase{"MoreThanTheList", "90,120,70,60", 3, {}},
        WidthsCase{"NotANumber", "90,wide,70", 3, {}},
        WidthsCase{"NumberWithText", "90px,120,70", 3, {}},
        WidthsCase{"EmptyPart", "90,,70", 3, {}}, WidthsCase{"TrailingComma", "90,120,", 2, {}},
        WidthsCase{"TooNarrow", "90,7,70", 3, {}}, WidthsCase{"TooWide", "90,2001,70", 3, {}},
        WidthsCase{"Negative", "90,-120,70", 3, {}},
        WidthsCase{"Overflowing", "90,99999999999,70", 3, {}}, WidthsCase{"Empty", "", 3, {}}),
    [](const auto& p) { return std::string(p.param.name); });

// Format joins the widths with bare commas, so the round trip holds even at the bounds 8 and 2000.
TEST(StoredColumnWidths, ReadBackWhatWasWritten) {
  const std::vector<int> widths = {105, 140, 110, 110, 70, 70, 8, 2000};
  EXPECT_EQ(FormatColumnWidths(widths), "105,140,110,110,70,70,8,2000");
  EXPECT_EQ(ParseColumnWidths(FormatColumnWidths(widths), widths.size()), widths);
}

// Each side must lie from 1 to kLargestSide. The last value arrives as 4294967295, so it is
// refused like any side that is too large.
TEST(StoredWindowSize, OnlyASizeAScreenCanHaveIsTaken) {
  EXPECT_EQ(PlausibleExtent(640, 480), (Extent{640, 480}));
  EXPECT_EQ(PlausibleExtent(kLargestSide, 1), (Extent{kLargestSide, 1}));
  EXPECT_FALSE(PlausibleExtent(0, 480));
  EXPECT_FALSE(PlausibleExtent(640, -1));
  EXPECT_FALSE(PlausibleExtent(kLargestSide + 1, 480));
  EXPECT_FALSE(PlausibleExtent(640, 0xFFFFFFFFll));  // a REG_DWORD written as -1
}

struct SizeCase {
  const char* name;
  Extent remembered;  // 96 DPI
  int dpi;
  // minimum and available are already in pixels at dpi: 930x600 is the 620x400 template at 144.
  Extent minimum, available, expected;
};

class RestoredClientSize : public ::testing::TestWithParam<SizeCase> {};

// The result is scaled to dpi and kept within available, but minimum wins over available. So
// 3000x2000 is cut to 1260x690, yet a 600x380 screen still gets 620x400; an available of 0x0
// leaves the size uncapped.
TEST_P(RestoredClientSize, IsTheRememberedOneWithinTheTemplateAndTheScreen) {
  const SizeCase& c = GetParam();
  EXPECT_EQ(FitClientSize(c.remembered, c.dpi, c.minimum, c.available), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RestoredClientSize,
    ::testing::Values(
        SizeCase{"AsRemembered", {800, 500}, 96, {620, 400}, {1900, 1000}, {800, 500}},
        SizeCase{"ScaledToTheScreensDpi", {800, 500}, 144, {930, 600}, {2800, 1500}, {1200, 750}},
        SizeCase{
            "NeverSmallerThanTheTemplate", {300, 200}, 96, {620, 400}, {1900, 1000}, {620, 400}},
        SizeCase{"CutToASmallerScreen", {3000, 2000}, 96, {620, 400}, {1260, 690}, {1260, 690}},
        SizeCase{
            "ScreenSmallerThanTheTemplate", {800, 500}, 96, {620, 400}, {600, 380}, {620, 400}},
        SizeCase{"ScreenUnknown", {3000, 2000}, 96, {620, 400}, {0, 0}, {3000, 2000}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(LayoutDpi, PixelsConvertBothWays) {
  EXPECT_EQ(ToDpi(105, 96), 105);
  EXPECT_EQ(ToDpi(105, 144), 158);  // 157.5 rounded
  EXPECT_EQ(FromDpi(158, 144), 105);
  EXPECT_EQ(ToDpi(105, 120), 131);
  EXPECT_EQ(FromDpi(ToDpi(70, 192), 192), 70);
}

}  // namespace
}  // namespace ardvix::platform
