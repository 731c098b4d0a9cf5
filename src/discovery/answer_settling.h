// When the answers to a discovery have settled: after the last copy of the request, at the
// end of a whole period in which no answer came. A busy PC takes in a thousand answers more
// slowly than the segment delivers them, so a fixed wait after the last copy can count the
// list while half of it is still queued. A segment that never falls quiet (a flood) is
// taken as settled after kMaxSettlePeriods.
#pragma once

namespace ardvix::discovery {

class AnswerSettling {
 public:
  static constexpr int kMaxSettlePeriods = 20;

  void Reset() {
    answered_ = false;
    periods_ = 0;
  }
  void OnAnswer() { answered_ = true; }
  // Called at the end of each period after the last copy: true once the answers have settled.
  bool OnPeriodEnd() {
    const bool quiet = !answered_;
    answered_ = false;
    return quiet || ++periods_ >= kMaxSettlePeriods;
  }

 private:
  bool answered_ = false;
  int periods_ = 0;
};

}  // namespace ardvix::discovery
