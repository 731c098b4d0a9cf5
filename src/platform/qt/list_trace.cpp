/*
 * Implements the trace switch and the event line. The switch reads the environment once, and each
 * event prints monotonic and process-CPU time in microseconds to standard error.
 */
#include "platform/qt/list_trace.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace ardvix::platform::qt {

namespace {

long long Microseconds(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return static_cast<long long>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

bool ReadSwitch() {
  const char* value = std::getenv("ARDVIX_TRACE_LIST");
  return value && *value && std::strcmp(value, "0") != 0;
}

}  // namespace

bool ListTraceOn() {
  // A function-local static, so the variable is read once and a later change to the environment
  // has no effect.
  static const bool on = ReadSwitch();
  return on;
}

void TraceListEvent(const char* event, int rows) {
  if (!ListTraceOn()) return;
  std::fprintf(stderr, "ardvix-trace %s rows=%d mono_us=%lld cpu_us=%lld\n", event, rows,
               Microseconds(CLOCK_MONOTONIC), Microseconds(CLOCK_PROCESS_CPUTIME_ID));
}

}  // namespace ardvix::platform::qt
