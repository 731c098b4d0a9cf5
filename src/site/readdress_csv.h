// The results of a batch re-addressing, for the site's documentation (written as CSV by
// site/readdress_results.h), and the writing of a text file.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace ardvix::site {

struct ReaddressResultRow {
  std::string mac, old_address, new_address, result;  // UTF-8
};

// The saved file's text for the rows.
using ResultsRenderer = std::function<std::string(const std::vector<ReaddressResultRow>&)>;

// Writes the text to path, replacing the file; "" on success, else what went wrong.
std::string WriteTextFile(const std::string& path, const std::string& text);

}  // namespace ardvix::site
