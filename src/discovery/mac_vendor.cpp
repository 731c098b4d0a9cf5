/*
 * Reads the IEEE registry CSVs into three maps keyed by 24-, 28- and 36-bit prefixes and looks a
 * MAC up in them, longest prefix first. NextRecord splits one record, Hex reads the assignment and
 * Trimmed cleans the organisation name. AddCsv keeps a row only when its registry name and
 * assignment length agree. ParseMac turns the MAC text into 48 bits for both the lookup and
 * MacKey.
 */
#include "discovery/mac_vendor.h"

#include <vector>

namespace ardvix::discovery {

namespace {

// The fields of one CSV record starting at pos (RFC 4180 quoting: a quoted field may hold
// commas, doubled quotes and line breaks); pos ends after the record's line break.
std::vector<std::string> NextRecord(std::string_view csv, size_t& pos) {
  // A record starts with one empty field, so a blank line yields a single field, which AddCsv
  // skips.
  std::vector<std::string> fields(1);
  bool quoted = false;
  while (pos < csv.size()) {
    const char c = csv[pos++];
    if (quoted) {
      if (c == '"') {
        // Inside quotes a doubled quote stands for one quote character; a single quote ends the
        // quoting.
        if (pos < csv.size() && csv[pos] == '"') {
          fields.back() += '"';
          ++pos;
        } else {
          quoted = false;
        }
      } else {
        fields.back() += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      if (fields.size() == 4) {  // the address is not kept; its commas are skipped
        continue;
      }
      fields.emplace_back();
    } else if (c == '\n') {
      // An unquoted line break ends the record, and pos is already past it; a break inside quotes
      // stays in the field.
      break;
    } else if (c != '\r' && fields.size() < 4) {
      fields.back() += c;
    }
  }
  return fields;
}

std::optional<uint64_t> Hex(std::string_view text) {
  // At most 12 digits, 48 bits, so the value cannot overflow; "001A2B" gives 0x001A2B.
  if (text.empty() || text.size() > 12) return std::nullopt;
  uint64_t value = 0;
  for (const char c : text) {
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (digit < 0) return std::nullopt;
    value = value * 16 + static_cast<uint64_t>(digit);
  }
  return value;
}

std::string Trimmed(std::string text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
  size_t start = 0;
  while (start < text.size() && (text[start] == ' ' || text[start] == '\t')) ++start;
  return text.substr(start);
}

}  // namespace

// The separators sit at offsets 2, 5, 8, 11 and 14, each ':' or '-', so mixed separators are also
// accepted; "00-1A-2B-3C-4D-5E" gives 0x001A2B3C4D5E.
std::optional<uint64_t> ParseMac(std::string_view mac) {
  if (mac.size() != 17) return std::nullopt;
  uint64_t value = 0;
  for (size_t i = 0; i < 6; ++i) {
    if (i > 0 && mac[3 * i - 1] != ':' && mac[3 * i - 1] != '-') return std::nullopt;
    const auto pair = Hex(mac.substr(3 * i, 2));
    if (!pair) return std::nullopt;
    value = value << 8 | *pair;
  }
  return value;
}

size_t VendorRegistry::AddCsv(std::string_view csv) {
  size_t added = 0;
  size_t pos = 0;
  while (pos < csv.size()) {
    const std::vector<std::string> fields = NextRecord(csv, pos);
    if (fields.size() < 3) continue;
    const std::string& registry = fields[0];
    const std::string& assignment = fields[1];
    // The heading row's "Assignment" is not hex, so the heading is skipped here.
    const auto prefix = Hex(assignment);
    std::string name = Trimmed(fields[2]);
    if (!prefix || name.empty()) continue;
    // Six hex digits make 24 bits, seven make 28 and nine make 36. A prefix seen again, in a later
    // line or file, replaces the earlier name and still counts as added.
    if (registry == "MA-L" && assignment.size() == 6) {
      large_.insert_or_assign(static_cast<uint32_t>(*prefix), std::move(name));
    } else if (registry == "MA-M" && assignment.size() == 7) {
      medium_.insert_or_assign(static_cast<uint32_t>(*prefix), std::move(name));
    } else if ((registry == "MA-S" || registry == "IAB") && assignment.size() == 9) {
      small_.insert_or_assign(*prefix, std::move(name));
    } else {
      continue;
    }
    ++added;
  }
  return added;
}

std::string VendorRegistry::Lookup(std::string_view mac) const {
  const auto bits = ParseMac(mac);
  if (!bits) return {};
  // Bit 0x02 of the first byte: "02:00:00:00:00:01" is reported as locally administered before any
  // registry is consulted.
  if ((*bits >> 40) & 0x02) return kLocallyAdministered;
  // For 00:1A:2B:3C:4D:5E the keys tried are 0x001A2B3C4 (36 bits), then 0x001A2B3 (28 bits), then
  // 0x001A2B (24 bits).
  if (const auto it = small_.find(*bits >> 12); it != small_.end()) return it->second;
  if (const auto it = medium_.find(static_cast<uint32_t>(*bits >> 20)); it != medium_.end())
    return it->second;
  if (const auto it = large_.find(static_cast<uint32_t>(*bits >> 24)); it != large_.end())
    return it->second;
  return {};
}

}  // namespace ardvix::discovery
