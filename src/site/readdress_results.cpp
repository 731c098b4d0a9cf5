/*
 * Builds the results CSV by appending the fixed header and then one CR LF-ended line per row, in
 * the rows' order; no rows give the header alone.
 */
#include "site/readdress_results.h"

#include "site/csv_text.h"

namespace ardvix::site {

std::string ReaddressResultsCsv(const std::vector<ReaddressResultRow>& rows) {
  std::string csv = "MAC Address,Old IP Address,New IP Address,Result\r\n";
  for (const auto& r : rows) {
    csv += CsvTextField(r.mac) + "," + CsvField(r.old_address) + "," + CsvField(r.new_address) +
           "," + CsvField(r.result) + "\r\n";
  }
  return csv;
}

}  // namespace ardvix::site
