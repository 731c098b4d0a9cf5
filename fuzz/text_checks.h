// What every renderer of device texts must give, checked by the fuzz targets: each check
// aborts (a finding) when its output breaks the renderer's promise.
#pragma once

#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>

#include "site/site_plan.h"
#include "support/utf8_check.h"

namespace ardvix::fuzz {

inline void Require(bool ok) {
  if (!ok) std::abort();
}

// A character a terminal obeys: C0, DEL, C1, bidi controls, line and paragraph separators.
inline bool CommandsATerminal(std::string_view text, size_t at) {
  const auto b = [&](size_t k) { return static_cast<unsigned char>(text[at + k]); };
  const size_t left = text.size() - at;
  if (b(0) < 0x20 || b(0) == 0x7F) return true;
  if (left >= 2 && b(0) == 0xC2 && b(1) >= 0x80 && b(1) <= 0x9F) return true;  // C1
  if (left >= 2 && b(0) == 0xD8 && b(1) == 0x9C) return true;                  // U+061C
  if (left >= 3 && b(0) == 0xE2 && b(1) == 0x80 &&
      (b(2) == 0x8E || b(2) == 0x8F || (b(2) >= 0xA8 && b(2) <= 0xAE)))
    return true;  // U+200E/F, U+2028/9, U+202A..E
  if (left >= 3 && b(0) == 0xE2 && b(1) == 0x81 && b(2) >= 0xA6 && b(2) <= 0xA9)
    return true;  // U+2066..9
  return false;
}

// Lines of terminal text: valid UTF-8, nothing a terminal obeys, exactly `lines` LF-ended
// lines.
inline void CheckTerminalLines(std::string_view text, size_t lines) {
  Require(testing::IsStrictUtf8(text));
  size_t seen = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++seen;
      continue;
    }
    Require(!CommandsATerminal(text, i));
  }
  Require(seen == lines && (text.empty() || text.back() == '\n'));
}

inline void CheckTerminalText(std::string_view text) {
  Require(testing::IsStrictUtf8(text));
  for (size_t i = 0; i < text.size(); ++i) Require(!CommandsATerminal(text, i));
}

inline bool StartsFormula(std::string_view cell) {
  return !cell.empty() &&
         std::string_view("=+-@\t\r\n").find(cell.front()) != std::string_view::npos;
}

// One CSV cell of device text: read back by the CSV parser, it is one cell that starts no
// formula, valid UTF-8, with nothing a terminal obeys (a CSV may be printed on one).
inline void CheckCsvTextCell(const std::string& cell) {
  CheckTerminalText(cell);
  // A second cell after it: the record exists even when the cell is empty.
  const auto parsed = site::ParseCsv("a,b\r\n" + cell + ",end\r\n", 4);
  const auto* records = std::get_if<std::vector<site::CsvRecord>>(&parsed);
  Require(records != nullptr && records->size() == 2 && (*records)[1].fields.size() == 2 &&
          (*records)[1].fields[1] == "end");
  Require(!StartsFormula((*records)[1].fields[0]));
}

// A whole CSV of `rows` records of `columns` cells after its header, none starting a formula,
// and nothing a terminal obeys but the records' line ends.
inline void CheckCsv(const std::string& csv, size_t rows, size_t columns) {
  Require(testing::IsStrictUtf8(csv));
  for (size_t i = 0; i < csv.size(); ++i) {
    if (csv[i] == '\n' || (csv[i] == '\r' && i + 1 < csv.size() && csv[i + 1] == '\n')) continue;
    Require(!CommandsATerminal(csv, i));
  }
  const auto parsed = site::ParseCsv(csv, rows + 2);
  const auto* records = std::get_if<std::vector<site::CsvRecord>>(&parsed);
  Require(records != nullptr && records->size() == rows + 1);
  for (const auto& record : *records) {
    Require(record.fields.size() == columns);
    for (const auto& cell : record.fields) Require(!StartsFormula(cell));
  }
}

// JSON text: valid UTF-8 with no raw control character (every one is escaped) other than
// the line breaks between members, and nothing else a terminal obeys.
inline void CheckJson(std::string_view json) {
  Require(testing::IsStrictUtf8(json));
  for (size_t i = 0; i < json.size(); ++i) {
    if (json[i] == '\n') continue;
    Require(!CommandsATerminal(json, i));
  }
}

}  // namespace ardvix::fuzz
