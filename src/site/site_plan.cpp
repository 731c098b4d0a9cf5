/*
 * Reads a site plan from CSV text. ParseCsv splits the text into records of raw fields, each
 * tagged with the line it starts on. ParseSitePlan maps the header's names to column positions,
 * then checks each later record and turns it into a PlanRow. The first problem found ends the
 * parse as a PlanError carrying its line, or 0 for a fault of the whole file.
 */
#include "site/site_plan.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "platform/host_info.h"
#include "site/readdress_plan.h"

namespace ardvix::site {

namespace {

// Converts byte by byte through unsigned char, so bytes above 127 never reach tolower as negative
// values.
std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return std::string(text);
}

}  // namespace

std::optional<std::string> NormalizeMac(std::string_view text) {
  // 17 characters are six two-digit bytes and five separators. The separators may be ':' or '-' in
  // any mix, so "00-1a:2B-3c:4d-5E" gives "00:1A:2B:3C:4D:5E".
  if (text.size() != 17) return std::nullopt;
  std::string out;
  for (size_t i = 0; i < 17; ++i) {
    const char c = text[i];
    if (i % 3 == 2) {
      if (c != ':' && c != '-') return std::nullopt;
      out.push_back(':');
    } else {
      if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
      out.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    }
  }
  return out;
}

std::variant<std::vector<CsvRecord>, PlanError> ParseCsv(std::string_view text,
                                                         size_t max_records) {
  std::vector<CsvRecord> records;
  CsvRecord record{1, {}};
  std::string field;
  int line = 1;
  size_t i = 0;
  // Set by a comma or by a quoted field, so a line holding only a comma or an empty quoted field
  // still makes a record, while an empty line makes none.
  bool record_has_content = false;
  const auto end_field = [&] {
    record.fields.push_back(field);
    field.clear();
  };
  while (i <= text.size()) {
    if (i == text.size() || text[i] == '\n' || text[i] == '\r') {
      if (record_has_content || !field.empty() || !record.fields.empty()) {
        end_field();
        records.push_back(std::move(record));
        // The count includes the header. The check follows the push, so the record after
        // max_records is the one refused.
        if (records.size() > max_records) {
          return PlanError{line, "more than " + std::to_string(max_records) + " rows"};
        }
      }
      // CR LF counts as one break and one line; a lone CR or a lone LF also counts as one.
      if (i < text.size() && text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      ++i;
      ++line;
      record = CsvRecord{line, {}};
      record_has_content = false;
      continue;
    }
    const char c = text[i];
    // A quote opens a quoted field only as the field's first character; after any other character,
    // the check below refuses it.
    if (c == '"' && field.empty()) {
      // A quoted field: up to the closing quote; "" stands for one quote.
      const int started = line;
      ++i;
      for (;;) {
        if (i >= text.size()) return PlanError{started, "a quoted field is not closed"};
        if (text[i] == '"') {
          if (i + 1 < text.size() && text[i + 1] == '"') {
            field.push_back('"');
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        // Line breaks inside the quotes still advance line, so later records keep their true line
        // numbers; an unclosed quote reports the line in started.
        if (text[i] == '\n') ++line;
        field.push_back(text[i++]);
      }
      record_has_content = true;
      if (i < text.size() && text[i] != ',' && text[i] != '\n' && text[i] != '\r') {
        return PlanError{line, "text after a closing quote"};
      }
      continue;
    }
    if (c == '"') return PlanError{line, "a quote inside an unquoted field"};
    if (c == ',') {
      end_field();
      record_has_content = true;
    } else {
      field.push_back(c);
    }
    ++i;
  }
  return records;
}

std::variant<SitePlan, PlanError> ParseSitePlan(std::string_view text) {
  if (text.size() > kMaxPlanBytes) {
    return PlanError{0, "the file is larger than " + std::to_string(kMaxPlanBytes) + " bytes"};
  }
  // A leading UTF-8 byte order mark is dropped so that it does not become part of the first header
  // name.
  if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  // Allows one record more than kMaxPlanRows, for the header. A file with more records fails
  // inside ParseCsv, reporting the line of the first extra record.
  auto parsed = ParseCsv(text, kMaxPlanRows + 1);
  if (auto* error = std::get_if<PlanError>(&parsed)) return *error;
  const auto& records = std::get<std::vector<CsvRecord>>(parsed);
  if (records.empty()) return PlanError{1, "the file is empty: a header row is needed"};

  enum Column { kMac, kAddress, kMask, kGateway, kName, kCount };
  constexpr const char* kNames[kCount] = {"mac", "address", "mask", "gateway", "name"};
  // -1 marks a column the header lacks; cell gives "" for it, which is how an absent name column
  // reads.
  int at[kCount] = {-1, -1, -1, -1, -1};
  const CsvRecord& header = records.front();
  for (size_t i = 0; i < header.fields.size(); ++i) {
    const std::string name = Lower(Trim(header.fields[i]));
    const auto known = std::find_if(std::begin(kNames), std::end(kNames),
                                    [&](const char* k) { return name == k; });
    if (known == std::end(kNames)) {
      return PlanError{header.line, "unknown column '" + Trim(header.fields[i]) +
                                        "' (the columns are MAC, address, mask, gateway, name)"};
    }
    const int column = static_cast<int>(known - std::begin(kNames));
    if (at[column] >= 0) return PlanError{header.line, "column '" + name + "' appears twice"};
    at[column] = static_cast<int>(i);
  }
  for (int column : {kMac, kAddress, kMask, kGateway}) {
    if (at[column] < 0) {
      return PlanError{header.line, std::string("the column '") + kNames[column] + "' is missing"};
    }
  }

  SitePlan plan;
  std::map<std::string, int> line_of_mac;
  for (size_t r = 1; r < records.size(); ++r) {
    const CsvRecord& record = records[r];
    // A line of blanks alone parses as one whitespace field and is skipped, not refused for its
    // field count.
    if (record.fields.size() == 1 && Trim(record.fields[0]).empty()) continue;
    // Example: a header of five columns and a row of four fields gives "the row has 4 fields, the
    // header 5".
    if (record.fields.size() != header.fields.size()) {
      return PlanError{record.line, "the row has " + std::to_string(record.fields.size()) +
                                        " fields, the header " +
                                        std::to_string(header.fields.size())};
    }
    const auto cell = [&](int column) {
      return column < 0 ? std::string() : Trim(record.fields[static_cast<size_t>(column)]);
    };
    PlanRow row;
    row.line = record.line;
    const auto mac = NormalizeMac(cell(at[kMac]));
    if (!mac) return PlanError{record.line, "bad MAC address '" + cell(at[kMac]) + "'"};
    row.mac = *mac;
    // Two rows for one camera: which of them was meant cannot be known, so neither is.
    if (const auto [it, fresh] = line_of_mac.emplace(row.mac, record.line); !fresh) {
      return PlanError{record.line, "the MAC " + row.mac + " is planned twice (also on line " +
                                        std::to_string(it->second) + ")"};
    }
    row.name = cell(at[kName]);
    // dhcp matches in any case; the mask and gateway cells of such a row are not read, whatever
    // they hold.
    if (Lower(cell(at[kAddress])) == "dhcp") {
      row.dhcp = true;
    } else {
      const struct {
        int column;
        uint32_t* value;
        const char* what;
      } fields[] = {{at[kAddress], &row.address, "address"},
                    {at[kMask], &row.mask, "mask"},
                    {at[kGateway], &row.gateway, "gateway"}};
      for (const auto& f : fields) {
        const auto value = platform::ParseDottedQuad(cell(f.column));
        if (!value || *value == 0) {
          return PlanError{record.line, std::string("bad ") + f.what + " '" + cell(f.column) + "'"};
        }
        *f.value = *value;
      }
      if (!IsUsableNetmask(row.mask)) {
        return PlanError{record.line, "bad mask '" + cell(at[kMask]) + "'"};
      }
    }
    plan.rows.push_back(std::move(row));
  }
  if (plan.rows.size() > kMaxPlanRows) {
    return PlanError{0, "more than " + std::to_string(kMaxPlanRows) + " rows"};
  }
  return plan;
}

}  // namespace ardvix::site
