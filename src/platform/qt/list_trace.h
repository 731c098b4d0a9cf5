// Diagnostic time stamps of the device list, for measuring how fast it fills. Off unless
// the environment variable ARDVIX_TRACE_LIST is set (to anything but "" or "0") when the
// program starts; off, a call costs one test of a flag.
//
// Each event is one line on standard error:
//   ardvix-trace <event> rows=<n> mono_us=<CLOCK_MONOTONIC> cpu_us=<process CPU, all threads>
// Events: "first-row" when a row is appended to an empty list, "painted" when the list has
// been painted with a number of rows it had not been painted with before.
#pragma once

namespace ardvix::platform::qt {

bool ListTraceOn();
void TraceListEvent(const char* event, int rows);

}  // namespace ardvix::platform::qt
