// A site plan: which camera (by MAC) gets which address, mask and gateway, or DHCP, read
// from a CSV file with a header row (RFC 4180: commas, double quotes, CR LF or LF). The
// columns are MAC, address, mask, gateway and an optional name, in any order and any case;
// an address of "dhcp" switches that camera to DHCP (mask and gateway may then be empty).
// Bounded: at most kMaxPlanBytes of text and kMaxPlanRows rows.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace ardvix::site {

inline constexpr size_t kMaxPlanBytes = 1 << 20;
inline constexpr size_t kMaxPlanRows = 10000;

struct PlanRow {
  int line = 0;     // where the row starts in the file (1: the header)
  std::string mac;  // upper case, colon-separated: "00:1A:2B:3C:4D:5E"
  bool dhcp = false;
  uint32_t address = 0, mask = 0, gateway = 0;  // host byte order; 0 for DHCP
  std::string name;
};

struct SitePlan {
  std::vector<PlanRow> rows;
};

struct PlanError {
  int line = 0;
  std::string message;
};

std::variant<SitePlan, PlanError> ParseSitePlan(std::string_view text);

// A MAC text in the plan's form (upper case, colons), or nullopt when it is not six
// two-digit hex bytes separated by ':' or '-'.
std::optional<std::string> NormalizeMac(std::string_view text);

// The CSV records of a text, each with the line it starts on; nullopt (and the line) for an
// unterminated quote or a quote in the middle of an unquoted field.
struct CsvRecord {
  int line = 0;
  std::vector<std::string> fields;
};
std::variant<std::vector<CsvRecord>, PlanError> ParseCsv(std::string_view text, size_t max_records);

}  // namespace ardvix::site
