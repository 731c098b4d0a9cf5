// When a discovery's answers count as settled, period by period after the last copy.
#include <gtest/gtest.h>

#include <string>

#include "discovery/answer_settling.h"

namespace ardvix::discovery {
namespace {

// One letter per period: '.' no answer, 'r' answers that list nothing new, 'n' answers
// that list a new device.
int PeriodsUntilSettled(const std::string& periods) {
  AnswerSettling settling;
  settling.Reset();
  for (size_t i = 0; i < periods.size(); ++i) {
    if (periods[i] != '.') settling.OnAnswer();
    if (periods[i] == 'n') settling.OnNewDevice();
    if (settling.OnPeriodEnd()) return static_cast<int>(i) + 1;
  }
  return -1;
}

TEST(AnswerSettling, SettlesOnAQuietPeriodOrWhenNothingNewIsListedForLong) {
  const std::string repeats(AnswerSettling::kMaxRepeatOnlyPeriods, 'r');
  const std::string busy(AnswerSettling::kMaxSettlePeriods + 5, 'n');
  const struct {
    std::string periods;
    int settled_after;
  } cases[] = {
      {".", 1},
      {"nnn.", 4},
      {"rrr.", 4},
      // A PC still taking in a queue of new devices is not cut short...
      {std::string(40, 'n') + ".", 41},
      // ...nor one whose queue mixes repeats with the devices they hid.
      {"rrrrrnrrrrrn.", 13},
      // Answers that list nothing new (a flood, or answers to the copies) end it.
      {repeats + "n", AnswerSettling::kMaxRepeatOnlyPeriods},
      // A flood of ever new devices ends it too.
      {busy, AnswerSettling::kMaxSettlePeriods},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PeriodsUntilSettled(c.periods), c.settled_after) << c.periods.substr(0, 20);
  }
}

TEST(AnswerSettling, ResetForgetsTheEarlierPress) {
  AnswerSettling settling;
  for (int i = 0; i + 1 < AnswerSettling::kMaxRepeatOnlyPeriods; ++i) {
    settling.OnAnswer();
    EXPECT_FALSE(settling.OnPeriodEnd());
  }
  settling.Reset();
  settling.OnAnswer();
  EXPECT_FALSE(settling.OnPeriodEnd());
}

}  // namespace
}  // namespace ardvix::discovery
