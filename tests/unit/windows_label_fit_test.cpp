// The room a Windows label gets when the dialog font makes its text longer than its box
// (plain C++, built into the Windows program, checked here).
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <vector>

#include "platform/win32/label_fit.h"

namespace ardvix::platform::win32 {

void PrintTo(const Box& b, std::ostream* os) {
  *os << "{" << b.left << ", " << b.top << ", " << b.right << ", " << b.bottom << "}";
}

namespace {

// The main window's "Default GateWay" row in client pixels: the label, the address field
// to its right, the labels above and below it in the same column, the status line across.
constexpr Box kLabel{12, 248, 108, 262};
const std::vector<Box> kNeighbours = {
    {110, 243, 285, 269},  // the address field on the label's row
    {12, 210, 100, 224},   // the label above
    {12, 286, 100, 300},   // the label below
    {325, 248, 420, 262},  // a label further right, beyond the field
};
constexpr int kGap = 2;

struct LabelCase {
  const char* name;
  Box label;
  int text_width;
  int line_height;
  Box expected;
};

class LabelRoom : public ::testing::TestWithParam<LabelCase> {};

TEST_P(LabelRoom, TheTextGetsTheRoomItNeedsWithoutCoveringANeighbour) {
  const LabelCase& c = GetParam();
  // Words of 60 pixels each: wrapped to a width, as many lines as the words need.
  const int line_height = c.line_height;
  const int text_width = c.text_width;
  const auto wrapped = [&](int width) {
    const int per_line = std::max(1, width / 60);
    const int words = (text_width + 59) / 60;
    return line_height * ((words + per_line - 1) / per_line);
  };
  const Box fitted = FitLabel(c.label, c.text_width, wrapped, kNeighbours, 620, 400, kGap);
  EXPECT_EQ(fitted, c.expected);
  for (const Box& other : kNeighbours) {
    const bool overlaps = fitted.left < other.right && other.left < fitted.right &&
                          fitted.top < other.bottom && other.top < fitted.bottom;
    EXPECT_FALSE(overlaps) << other.left << "," << other.top;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LabelRoom,
    ::testing::Values(
        LabelCase{"FitsAsItIs", kLabel, 90, 14, kLabel},
        // A box of three lines, meant to wrap, holds its text: left as it is.
        LabelCase{"FitsWrappedInItsBox", {12, 160, 108, 202}, 170, 14, {12, 160, 108, 202}},
        LabelCase{"WidensToItsText", {12, 248, 80, 262}, 90, 14, {12, 248, 102, 262}},
        // No room to the right: two lines, centred on the label's middle.
        LabelCase{"WrapsWhenTheNeighbourIsInTheWay", kLabel, 101, 14, {12, 241, 108, 269}},
        // Three lines would reach the label below: it stops short of it, and of the one above.
        LabelCase{"WrapsWithinTheLabelsAboveAndBelow", kLabel, 170, 30, {12, 226, 108, 284}},
        // Nothing to the right on its row: up to the window's edge.
        LabelCase{
            "WidensWithNothingToItsRight", {500, 100, 560, 114}, 110, 14, {500, 100, 610, 114}},
        LabelCase{"WrapsAtTheWindowsEdge", {500, 100, 560, 114}, 130, 14, {500, 86, 618, 128}}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace ardvix::platform::win32
