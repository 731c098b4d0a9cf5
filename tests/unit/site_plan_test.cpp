/*
 * Checks ParseSitePlan, which reads CSV text into either a SitePlan of rows or a PlanError that
 * names the line and the reason. One test traces a well-formed plan with a BOM, mixed-case headers
 * in any order, quoted cells and a DHCP row. A parameter table covers each refusal, matched by a
 * substring of its message. A last test probes the byte and row limits.
 */
#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "site/site_plan.h"

namespace ardvix::site {
namespace {

// Packs a dotted address into one number with the first part highest: Ip(10, 77, 2, 10) is
// 0x0A4D020A.
constexpr uint32_t Ip(int a, int b, int c, int d) {
  return (uint32_t(a) << 24) | (uint32_t(b) << 16) | (uint32_t(c) << 8) | uint32_t(d);
}

TEST(SitePlan, ReadsRowsInAnyColumnOrderWithQuotesBomAndDhcp) {
  const auto parsed = ParseSitePlan(
      "\xEF\xBB\xBFName,gateway,MASK,address,mac\r\n"
      "\"door, \"\"east\"\"\",10.77.0.254,255.255.0.0,10.77.2.10,00-1a-2b-3c-4d-01\r\n"
      "\n"
      "\"two\nlines\",,,DHCP,00:1A:2B:3C:4D:02\n");
  ASSERT_TRUE(std::holds_alternative<SitePlan>(parsed))
      << std::get<PlanError>(parsed).line << ": " << std::get<PlanError>(parsed).message;
  const auto& rows = std::get<SitePlan>(parsed).rows;
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].line, 2);
  // The MAC was written lowercase with dashes and comes back in upper-case colon form.
  EXPECT_EQ(rows[0].mac, "00:1A:2B:3C:4D:01");
  EXPECT_EQ(rows[0].name, "door, \"east\"");
  EXPECT_EQ(rows[0].address, Ip(10, 77, 2, 10));
  EXPECT_EQ(rows[0].mask, Ip(255, 255, 0, 0));
  EXPECT_EQ(rows[0].gateway, Ip(10, 77, 0, 254));
  EXPECT_FALSE(rows[0].dhcp);
  EXPECT_EQ(rows[1].line, 4);
  // A DHCP row parses even though its mask and gateway cells are empty.
  EXPECT_TRUE(rows[1].dhcp);
  EXPECT_EQ(rows[1].name, "two\nlines");
}

struct BadPlan {
  const char* name;
  std::string text;
  int line;
  std::string message;
};

class BadPlans : public ::testing::TestWithParam<BadPlan> {};

TEST_P(BadPlans, AreRefusedWithTheLineAndWhy) {
  const auto parsed = ParseSitePlan(GetParam().text);
  ASSERT_TRUE(std::holds_alternative<PlanError>(parsed));
  EXPECT_EQ(std::get<PlanError>(parsed).line, GetParam().line);
  // Only part of the message is compared, so the wording around it may change.
  EXPECT_NE(std::get<PlanError>(parsed).message.find(GetParam().message), std::string::npos)
      << std::get<PlanError>(parsed).message;
}

// Smallest valid header, shared by the cases that fail on a data row.
const std::string kHeader = "MAC,address,mask,gateway\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, BadPlans,
    ::testing::Values(
        BadPlan{"Empty", "", 1, "header row"},
        BadPlan{"UnknownColumn", "MAC,address,mask,gateway,vlan\n", 1, "unknown column 'vlan'"},
        BadPlan{"MissingColumn", "MAC,address,mask\n", 1, "'gateway' is missing"},
        BadPlan{"ColumnTwice", "MAC,address,mask,gateway,mac\n", 1, "appears twice"},
        BadPlan{"BadMac", kHeader + "00:1A:2B:3C:4D,10.0.0.2,255.0.0.0,10.0.0.1\n", 2,
                "bad MAC address"},
        BadPlan{"BadAddress", kHeader + "00:1A:2B:3C:4D:01,10.0.0.256,255.0.0.0,10.0.0.1\n", 2,
                "bad address '10.0.0.256'"},
        BadPlan{"MaskWithAHole", kHeader + "00:1A:2B:3C:4D:01,10.0.0.2,255.0.255.0,10.0.0.1\n", 2,
                "bad mask"},
        BadPlan{"EmptyGateway", kHeader + "00:1A:2B:3C:4D:01,10.0.0.2,255.0.0.0,\n", 2,
                "bad gateway ''"},
        BadPlan{"ShortRow", kHeader + "\n\n00:1A:2B:3C:4D:01,10.0.0.2\n", 4, "the row has 2"},
        BadPlan{"Unclosed", kHeader + "\"00:1A:2B:3C:4D:01,10.0.0.2,255.0.0.0,10.0.0.1\n", 2,
                "not closed"},
        BadPlan{"QuoteInside", kHeader + "00:1A\"2B,10.0.0.2,255.0.0.0,10.0.0.1\n", 2,
                "quote inside"},
        BadPlan{
            "MacTwice",
            kHeader + "00:1A:2B:3C:4D:01,10.0.0.2,255.0.0.0,10.0.0.1\n00-1a-2b-3c-4d-01,dhcp,,\n",
            3, "the MAC 00:1A:2B:3C:4D:01 is planned twice (also on line 2)"},
        BadPlan{"TextAfterQuote", kHeader + "\"00:1A:2B:3C:4D:01\"x,1,2,3\n", 2,
                "after a closing quote"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(SitePlan, IsBoundedInSizeAndRows) {
  EXPECT_TRUE(
      std::holds_alternative<PlanError>(ParseSitePlan(std::string(kMaxPlanBytes + 1, 'a'))));
  std::string many = kHeader;
  for (size_t i = 0; i <= kMaxPlanRows; ++i)
    many += "00:1A:2B:3C:4D:01,10.0.0.2,255.0.0.0,10.0.0.1\n";
  // This keeps the text under the byte limit, so only kMaxPlanRows + 1 rows can cause the refusal.
  // Every row repeats one MAC, so finding "rows" in the message shows the row limit is reported
  // rather than the duplicate.
  ASSERT_LE(many.size(), kMaxPlanBytes);
  const auto parsed = ParseSitePlan(many);
  ASSERT_TRUE(std::holds_alternative<PlanError>(parsed));
  EXPECT_NE(std::get<PlanError>(parsed).message.find("rows"), std::string::npos);
}

}  // namespace
}  // namespace ardvix::site
