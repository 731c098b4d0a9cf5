/*
 * Turns argv into an Options record, or into a one-line message naming the first bad argument.
 * Arguments are read left to right. A flag that takes a value takes the next argv entry, through
 * the value lambda, which advances the loop index. Numbers must fill their whole text and lie in a
 * fixed range per flag. No cross-checks between options are made here.
 */
#include "options.h"

#include <charconv>
#include <string_view>

#include "loss.h"

namespace camsim {
namespace {

// The whole text must be digits, with an optional '-' for int. For example, "12x" fails because
// end stops at 'x', and "+5" fails because from_chars takes no '+'. Values too large for int fail
// with result_out_of_range. out is left unchanged on failure.
bool ParseInt(std::string_view text, int low, int high, int& out) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc{} || end != text.data() + text.size() || value < low ||
      value > high) {
    return false;
  }
  out = value;
  return true;
}

// Any value from 0 to 2^64-1 is accepted. from_chars rejects a leading '-' for an unsigned type,
// so "-1" fails rather than wrapping.
bool ParseSeed(std::string_view text, uint64_t& out) {
  uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return false;
  out = value;
  return true;
}

}  // namespace

std::variant<Options, std::string> ParseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // This consumes the next entry by advancing i, so a flag's value is never read again as a
    // flag. At the end of argv it returns nullopt and i is unchanged.
    auto value = [&]() -> std::optional<std::string_view> {
      if (i + 1 >= argc) return std::nullopt;
      return std::string_view(argv[++i]);
    };
    // A repeated flag overwrites its earlier value, except --interface, which adds one name each
    // time.
    if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == "--move-address") {
      options.move_all = true;
    } else if (arg == "--print-addresses") {
      options.print_addresses = true;
    } else if (arg == "--print-onvif") {
      options.print_onvif = true;
    } else if (arg == "--interface") {
      const auto text = value();
      if (!text) return std::string(arg) + " needs a value";
      options.interfaces.emplace_back(*text);
    } else if (arg == "--generate-onvif" || arg == "--generate-both") {
      const auto text = value();
      // The target is chosen before parsing. Since ParseInt writes only on success, a bad value
      // leaves the default in place, and an error is returned anyway.
      int& target = arg == "--generate-onvif" ? options.generate_onvif : options.generate_both;
      if (!text || !ParseInt(*text, 0, 65000, target)) {
        return std::string(arg) + " needs a number from 0 to 65000";
      }
    } else if (arg == "--devices" || arg == "--base" || arg == "--log") {
      const auto text = value();
      if (!text) return std::string(arg) + " needs a value";
      (arg == "--devices" ? options.devices_file
       : arg == "--base"  ? options.base
                          : options.log_path) = std::string(*text);
    } else if (arg == "--loss") {
      const auto text = value();
      // ParseShare takes only the fixed decimal form, so "1e-1" and "0.5x" are rejected as well as
      // values outside 0..1.
      const auto share = text ? ParseShare(*text) : std::nullopt;
      if (!share) return "--loss needs a share from 0 to 1, such as 0.1";
      options.loss = *share;
    } else if (arg == "--seed") {
      const auto text = value();
      if (!text || !ParseSeed(*text, options.seed)) return "--seed needs a whole number";
    } else if (arg == "--generate" || arg == "--port" || arg == "--max-seconds") {
      const auto text = value();
      // Ranges: --generate 0..65000, --port 1..65535, --max-seconds 0..86400 (one day).
      const int high = arg == "--generate" ? 65000 : arg == "--port" ? 65535 : 86400;
      const int low = arg == "--port" ? 1 : 0;
      int& target = arg == "--generate" ? options.generate
                    : arg == "--port"   ? options.port
                                        : options.max_seconds;
      if (!text || !ParseInt(*text, low, high, target)) {
        return std::string(arg) + " needs a number from " + std::to_string(low) + " to " +
               std::to_string(high);
      }
    } else {
      return "unknown argument \"" + std::string(arg) + "\"";
    }
  }
  // Cross-checks, such as having no devices at all or a bad --base, are left to LoadDevices.
  return options;
}

}  // namespace camsim
