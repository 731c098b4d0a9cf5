// CSV cells (RFC 4180) for every CSV the program writes: `find --format csv`, the plan
// report and the batch's readdress.csv.
//
// A cell is quoted, its quotes doubled, when it holds a comma, a quote, CR or LF. A cell
// whose text came from outside (a device, a plan file, the system) and starts with a
// character a spreadsheet takes as the start of a formula (= + - @, TAB, CR, LF, or their
// full-width forms) is made inert as OWASP's "CSV injection" advice says: it is written
// quoted with a single quote in front ("'=1+2"), which a spreadsheet shows as text. Its
// text is also made valid UTF-8 (an ill-formed sequence becomes U+FFFD) and its controls are
// shown as visible escapes (protocol/visible_text.h): a CSV printed on a terminal commands
// nothing, and each record stays on one line.
#pragma once

#include <string>
#include <string_view>

namespace ardvix::site {

// A cell of the program's own text (headers, addresses it formatted, results).
std::string CsvField(std::string_view text);

// A cell that holds text from outside.
std::string CsvTextField(std::string_view text);

// Whether a spreadsheet would take a cell with this text as a formula.
bool StartsFormula(std::string_view text);

}  // namespace ardvix::site
