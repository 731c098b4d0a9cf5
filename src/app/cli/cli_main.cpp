/*
 * Routes args[0] to find, set or plan; any other word reaches RunPlan, so callers check
 * IsCliCommand first.
 */
#include "app/cli/cli_main.h"

#include "app/cli/cli_find.h"
#include "app/cli/cli_plan.h"
#include "app/cli/cli_set.h"

namespace ardvix::app {

bool IsCliCommand(const std::vector<std::string>& args) {
  return !args.empty() && (args[0] == "find" || args[0] == "set" || args[0] == "plan");
}

int RunCliCommand(CliContext& c, const std::vector<std::string>& args) {
  if (args.at(0) == "find") return RunFind(c, args);
  if (args.at(0) == "set") return RunSet(c, args);
  return RunPlan(c, args);
}

}  // namespace ardvix::app
