// One announcement handled by the discovery flow on the Qt window backend: the rows go into
// the real list widget and the log into the real (hidden) edit box. Runs on the offscreen
// platform unless QT_QPA_PLATFORM says otherwise. The list shows new rows to its view on a
// later turn of the event loop, which this benchmark does not run: what the view and the
// paints cost for a burst is measured through the real program by list_burst.sh.
#include <cstdlib>

#include "announcement_cases.h"
#include "app/program_name.h"
#include "platform/qt/qt_runtime.h"

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  return ardvix::platform::RunWithQt(
      argc, argv, ardvix::app::kProgramName,
      [&](ardvix::platform::UiBackend& ui, ardvix::platform::ReadinessWatcher&) {
        ardvix::bench::RegisterAnnouncementBenchmarks(ui, "Qt");
        return ardvix::bench::RunRegisteredBenchmarks(argc, argv);
      });
}
