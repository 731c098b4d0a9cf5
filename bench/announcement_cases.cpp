/*
 * Registers and runs Google Benchmark cases that time one discovery announcement through
 * AnnouncementHarness on a given UI backend. Each case takes its list size from the benchmark
 * argument, fills the harness list to that size without timing, and then handles one announcement
 * per iteration. RegisterAnnouncementBenchmarks must be called before RunRegisteredBenchmarks.
 */
#include "announcement_cases.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "announcement_harness.h"

namespace ardvix::bench {

namespace {

constexpr int kListSizes[] = {10, 1000, 10000};

void NewDeviceWithId(benchmark::State& state, platform::UiBackend* ui, const std::string& id) {
  const int rows = static_cast<int>(state.range(0));
  // The list may grow by a tenth, and by at least 16 rows, before it is refilled: with 10 rows the
  // refill comes at 26, and with 10000 rows at 11000.
  const int growth = std::max(rows / 10, 16);
  AnnouncementHarness harness(*ui, id);
  harness.FillTo(rows);
  for (auto _ : state) {
    if (harness.RowCount() >= rows + growth) {
      // The refill is untimed so that only the handling of announcements is measured.
      state.PauseTiming();
      harness.FillTo(rows);
      state.ResumeTiming();
    }
    harness.HandleNewDevice();
  }
  state.counters["rows"] = harness.RowCount();
}

void NewDevice(benchmark::State& state, platform::UiBackend* ui) {
  NewDeviceWithId(state, ui, "admin");
}

// A Korean login ID (CP949) is decoded for display when its row is added.
void NewKoreanDevice(benchmark::State& state, platform::UiBackend* ui) {
  NewDeviceWithId(state, ui, "\xB0\xFC\xB8\xAE\xC0\xDA");
}

void ListedDevice(benchmark::State& state, platform::UiBackend* ui) {
  const int rows = static_cast<int>(state.range(0));
  AnnouncementHarness harness(*ui);
  harness.FillTo(rows);
  // Device rows-1 is the last one FillTo listed, so every iteration hits an existing row.
  for (auto _ : state) harness.HandleListedDevice(rows - 1);
  // An append by the handler would leave more rows than were filled.
  if (harness.RowCount() != rows) state.SkipWithError("a listed device was added again");
}

}  // namespace

void RegisterAnnouncementBenchmarks(platform::UiBackend& ui, const char* backend_name) {
  const std::string prefix(backend_name);
  // The backend goes to each case as an extra argument, so it must outlive the run.
  auto* new_device = benchmark::RegisterBenchmark((prefix + "/NewDevice").c_str(), NewDevice, &ui);
  auto* new_korean =
      benchmark::RegisterBenchmark((prefix + "/NewKoreanDevice").c_str(), NewKoreanDevice, &ui);
  auto* listed =
      benchmark::RegisterBenchmark((prefix + "/ListedDevice").c_str(), ListedDevice, &ui);
  for (const int rows : kListSizes) {
    new_device->Arg(rows);
    new_korean->Arg(rows);
    listed->Arg(rows);
  }
  new_device->Unit(benchmark::kMicrosecond);
  new_korean->Unit(benchmark::kMicrosecond);
  listed->Unit(benchmark::kMicrosecond);
}

int RunRegisteredBenchmarks(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Exits with 1 when options remain that the benchmark library did not take.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace ardvix::bench
