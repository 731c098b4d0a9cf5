// The results of a batch re-addressing as CSV (RFC 4180) for the site's documentation.
#pragma once

#include <string>
#include <vector>

namespace ardvix::config {

struct ReaddressResultRow {
  std::string mac, old_address, new_address, result;
};

// A header line and one line per row, CR LF after each; a field holding a comma, a quote or
// a line break is quoted, its quotes doubled.
std::string ResultsCsv(const std::vector<ReaddressResultRow>& rows);

// Writes the text to path, replacing the file; "" on success, else what went wrong.
std::string WriteTextFile(const std::string& path, const std::string& text);

}  // namespace ardvix::config
