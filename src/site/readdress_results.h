// The batch re-addressing's results as the CSV its "Save CSV..." writes: a header line and
// one line per camera, CR LF after each (cells as site/csv_text.h writes them; the MAC is the
// device's text).
#pragma once

#include <string>
#include <vector>

#include "site/readdress_csv.h"

namespace ardvix::site {

std::string ReaddressResultsCsv(const std::vector<ReaddressResultRow>& rows);

}  // namespace ardvix::site
