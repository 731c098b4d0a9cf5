/*
 * Implements Clock with the system tick counter, Sleep and the local wall-clock time.
 */
#include "platform/win32/win32_clock.h"

#include <windows.h>

namespace ardvix::platform::win32 {

// The cast keeps only the low 32 bits of the 64-bit count.
uint32_t Win32Clock::TickCountMs() const { return static_cast<uint32_t>(GetTickCount64()); }

void Win32Clock::SleepMs(uint32_t ms) { Sleep(ms); }

LocalDateTime Win32Clock::LocalTimeNow() const {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  return {now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond};
}

}  // namespace ardvix::platform::win32
