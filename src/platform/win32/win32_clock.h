// The real clock on Windows: GetTickCount, Sleep and the local time of day.
#pragma once

#include "platform/clock.h"

namespace ardvix::platform::win32 {

class Win32Clock : public Clock {
 public:
  uint32_t TickCountMs() const override;  // wraps every 49.7 days, as GetTickCount does
  void SleepMs(uint32_t ms) override;
  LocalDateTime LocalTimeNow() const override;
};

}  // namespace ardvix::platform::win32
