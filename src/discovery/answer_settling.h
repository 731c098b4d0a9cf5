// When the answers to a discovery have settled: after the last copy of the request, at the
// end of a whole period in which no answer came. A busy PC takes in a thousand answers more
// slowly than the segment delivers them, so a fixed wait after the last copy can count the
// list while half of it is still queued: periods that list new devices go on for as long as
// kMaxSettlePeriods. A segment that never falls quiet but lists nothing new (a flood, or the
// repeated answers to the copies) is taken as settled after kMaxRepeatOnlyPeriods; a device
// that answers later still updates the count.
#pragma once

namespace ardvix::discovery {

class AnswerSettling {
 public:
  static constexpr int kMaxRepeatOnlyPeriods = 6;
  static constexpr int kMaxSettlePeriods = 120;

  void Reset() {
    answered_ = listed_ = false;
    periods_ = repeat_only_periods_ = 0;
  }
  // Any datagram on the discovery channels.
  void OnAnswer() { answered_ = true; }
  // A device that was not listed before.
  void OnNewDevice() { listed_ = true; }
  // Called at the end of each period after the last copy: true once the answers have settled.
  bool OnPeriodEnd() {
    const bool quiet = !answered_;
    repeat_only_periods_ = listed_ ? 0 : repeat_only_periods_ + 1;
    answered_ = listed_ = false;
    return quiet || repeat_only_periods_ >= kMaxRepeatOnlyPeriods ||
           ++periods_ >= kMaxSettlePeriods;
  }

 private:
  bool answered_ = false;
  bool listed_ = false;
  int periods_ = 0;
  int repeat_only_periods_ = 0;
};

}  // namespace ardvix::discovery
