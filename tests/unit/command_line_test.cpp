/*
 * Checks that ParseCommandLine maps an argument list to a CommandLineAction. An empty list opens
 * the window; every listed argument set instead gives an exit status and text for standard output
 * or error. Any unknown argument, even one after a known option, refuses the whole line with
 * status 2.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_line.h"

namespace ardvix::app {
namespace {

TEST(CommandLineTest, NoOptionOpensTheWindow) {
  const CommandLineAction action = ParseCommandLine({});
  EXPECT_TRUE(action.run_window);
  EXPECT_EQ(action.out, "");
  EXPECT_EQ(action.err, "");
}

TEST(CommandLineTest, OptionsAnswerWithoutAWindow) {
  const struct {
    const char* name;
    std::vector<std::string> args;
    int status;
    std::string out_starts;
    std::string err;
  } kCases[] = {
      {"version", {"--version"}, 0, "ardvix " ARDVIX_VERSION "\n", ""},
      {"help", {"--help"}, 0, "Usage: ardvix [--help | --version]\n", ""},
      {"short help", {"-h"}, 0, "Usage: ardvix", ""},
      {"unknown", {"--frobnicate"}, 2, "", "ardvix: unknown option '--frobnicate'\n"},
      {"a Qt option is not taken",
       {"-platform", "offscreen"},
       2,
       "",
       "ardvix: unknown option '-platform'\n"},
      {"an argument after a known option",
       {"--version", "extra"},
       2,
       "",
       "ardvix: unknown option 'extra'\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const CommandLineAction action = ParseCommandLine(c.args);
    EXPECT_FALSE(action.run_window);
    EXPECT_EQ(action.exit_status, c.status);
    // Output is matched on its start only, so help text may continue past the usage line.
    EXPECT_EQ(action.out.substr(0, c.out_starts.size()), c.out_starts);
    // A case that expects no output, such as "--version extra", must print nothing at all, not a
    // partial answer.
    if (c.out_starts.empty()) {
      EXPECT_EQ(action.out, "");
    }
    EXPECT_EQ(action.err.substr(0, c.err.size()), c.err);
    // Every refusal must point the user to "ardvix --help".
    if (c.status != 0) {
      EXPECT_NE(action.err.find("ardvix --help"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace ardvix::app
