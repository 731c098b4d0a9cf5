#include "site/csv_text.h"

#include "protocol/utf8_text.h"
#include "protocol/visible_text.h"

namespace ardvix::site {

namespace {

std::string Quoted(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"') out.push_back('"');
    out.push_back(c);
  }
  return out + "\"";
}

}  // namespace

bool StartsFormula(std::string_view text) {
  if (text.empty()) return false;
  switch (text.front()) {
    case '=':
    case '+':
    case '-':
    case '@':
    case '\t':
    case '\r':
    case '\n':
      return true;
    default:
      break;
  }
  const protocol::Utf8Step first = protocol::NextUtf8(text);
  // FULLWIDTH EQUALS SIGN, PLUS SIGN, HYPHEN-MINUS and COMMERCIAL AT: some spreadsheets
  // read them as the ASCII ones.
  return first.valid && (first.code_point == 0xFF1D || first.code_point == 0xFF0B ||
                         first.code_point == 0xFF0D || first.code_point == 0xFF20);
}

std::string CsvField(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  return Quoted(text);
}

std::string CsvTextField(std::string_view text) {
  // A CSV is read on a terminal too (find's goes to standard output): controls are shown
  // visible, as on the terminal, and a cell stays on its line.
  const std::string valid = protocol::VisibleText(protocol::ValidUtf8(text));
  if (StartsFormula(valid)) return Quoted("'" + valid);
  return CsvField(valid);
}

}  // namespace ardvix::site
