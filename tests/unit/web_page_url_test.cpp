// The address of a device's web page from its row's address and web port texts.
#include "window/web_page_url.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace ardvix::window {
namespace {

struct UrlCase {
  const char* address;
  const char* web_port;
  std::optional<std::string> url;
};

TEST(WebPageUrl, PortNumbersOtherThan80AreWrittenAndAnythingElseMeans80) {
  // The port text counts only when it is all digits with a value from 1 to 65535. Leading zeros
  // are dropped, so "08080" gives 8080. Port 80 is never written, and overflowing numbers such as
  // 4294967297 fall back to 80.
  const UrlCase cases[] = {
      {"10.77.1.10", "80", "http://10.77.1.10/"},
      {"10.77.1.11", "8080", "http://10.77.1.11:8080/"},
      {"10.77.1.11", "1", "http://10.77.1.11:1/"},
      {"10.77.1.11", "65535", "http://10.77.1.11:65535/"},
      {"10.77.1.11", "08080", "http://10.77.1.11:8080/"},
      // Not a number from 1 to 65535: port 80.
      {"10.77.1.12", "one", "http://10.77.1.12/"},
      {"10.77.1.12", "Upgrade", "http://10.77.1.12/"},
      {"10.77.1.12", "", "http://10.77.1.12/"},
      {"10.77.1.12", "0", "http://10.77.1.12/"},
      {"10.77.1.12", "65536", "http://10.77.1.12/"},
      {"10.77.1.12", "4294967297", "http://10.77.1.12/"},
      {"10.77.1.12", "-8080", "http://10.77.1.12/"},
      {"10.77.1.12", " 8080", "http://10.77.1.12/"},
      {"10.77.1.12", "8080/evil", "http://10.77.1.12/"},
  };
  for (const auto& c : cases) {
    // SCOPED_TRACE names the failing case, since one test holds many.
    SCOPED_TRACE(std::string(c.address) + " port " + c.web_port);
    EXPECT_EQ(WebPageUrl(c.address, c.web_port), c.url);
  }
}

TEST(WebPageUrl, OnlyADottedIpv4AddressMakesAnAddress) {
  // Exactly four parts of digits, each at most 255, make an address. Extra characters, an empty
  // part or a four-digit part give nullopt instead of a URL.
  const UrlCase cases[] = {
      {"0.0.0.0", "80", "http://0.0.0.0/"},
      {"255.255.255.255", "80", "http://255.255.255.255/"},
      // Leading zeros would be read as octal by a browser: the address is written plainly.
      {"010.001.1.1", "80", "http://10.1.1.1/"},
      {"", "80", std::nullopt},
      {"256.1.1.1", "80", std::nullopt},
      {"1.2.3", "80", std::nullopt},
      {"1.2.3.4.5", "80", std::nullopt},
      {"1..2.3", "80", std::nullopt},
      {"1.2.3.4.", "80", std::nullopt},
      {"1.2.3.4 ", "80", std::nullopt},
      {"1.2.3.4/admin", "80", std::nullopt},
      {"1.2.3.4@evil.example", "80", std::nullopt},
      {"javascript:alert(1)", "80", std::nullopt},
      {"1234.1.1.1", "80", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    EXPECT_EQ(WebPageUrl(c.address, c.web_port), c.url);
  }
}

}  // namespace
}  // namespace ardvix::window
