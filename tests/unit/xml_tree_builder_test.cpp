// The bounds and the tree that both systems' XML readers build from their parser's nodes.
#include "platform/xml_tree_builder.h"

#include <gtest/gtest.h>

namespace ardvix::platform {
namespace {

TEST(XmlTreeBuilderTest, BuildsNestedElementsWithTheirTextAndEmptyOnes) {
  XmlTreeBuilder tree(XmlLimits{});
  ASSERT_TRUE(tree.OpenElement("urn:e", "Envelope", false));
  ASSERT_TRUE(tree.OpenElement("", "Scope", false));
  tree.AddText("onvif://");
  tree.AddText("name/Cam");
  tree.CloseElement();
  ASSERT_TRUE(tree.OpenElement("", "Empty", true));  // <Empty/>: nothing goes inside it
  tree.AddText(" ");                                 // belongs to Envelope
  // This closes Envelope: Empty was opened as self-closing, so it took no CloseElement of its own.
  tree.CloseElement();
  tree.AddText("after the root");  // outside every element: dropped
  // Finish hands back the root or an error; a root is expected here, and text outside it is left
  // out of the tree.
  const XmlParseResult result = tree.Finish();
  ASSERT_TRUE(result.root) << result.error;
  EXPECT_EQ(result.root->ns, "urn:e");
  EXPECT_EQ(result.root->text, " ");
  ASSERT_EQ(result.root->children.size(), 2u);
  EXPECT_EQ(result.root->children[0].text, "onvif://name/Cam");
  EXPECT_EQ(result.root->children[1].name, "Empty");
  EXPECT_TRUE(result.root->children[1].children.empty());
}

TEST(XmlTreeBuilderTest, RefusesPastEachBound) {
  struct Case {
    const char* name;
    XmlLimits limits;
    int depth;     // elements opened inside each other
    int siblings;  // then empty elements inside the innermost
    const char* error;
  };
  // XmlLimits is {bytes, depth, elements}. Depth 3 allows three nested elements and refuses a
  // fourth; with an element bound of 5, one element plus four children pass, and a fifth child
  // makes six.
  const Case cases[] = {
      {"depth at the bound", {1024, 3, 100}, 3, 0, ""},
      {"one level deeper", {1024, 3, 100}, 4, 0, "nested deeper than 3"},
      {"elements at the bound", {1024, 16, 5}, 1, 4, ""},
      {"one element more", {1024, 16, 5}, 1, 5, "more than 5 elements"},
  };
  for (const Case& c : cases) {
    XmlTreeBuilder tree(c.limits);
    bool open = true;
    // Opening stops at the first refusal; the error checked is the one Finish reports, not the
    // return value.
    for (int i = 0; i < c.depth && open; ++i) open = tree.OpenElement("", "e", false);
    for (int i = 0; i < c.siblings && open; ++i) open = tree.OpenElement("", "s", true);
    const XmlParseResult result = tree.Finish();
    EXPECT_EQ(result.error, c.error) << c.name;
    // A root is expected exactly when no error is.
    EXPECT_EQ(result.root.has_value(), std::string(c.error).empty()) << c.name;
  }
}

TEST(XmlTreeBuilderTest, ASecondRootNoRootAndAnOversizeDocumentAreRefused) {
  XmlTreeBuilder two(XmlLimits{});
  ASSERT_TRUE(two.OpenElement("", "a", true));
  // A second top-level element is refused at once by OpenElement, and Finish still reports why.
  EXPECT_FALSE(two.OpenElement("", "b", true));
  EXPECT_EQ(two.Finish().error, "a second root element");

  XmlTreeBuilder none(XmlLimits{});
  none.AddText("text only");
  EXPECT_EQ(none.Finish().error, "no root element");

  const XmlLimits limits{100, 16, 1024};
  // Exactly the byte limit passes; one byte more is refused, with the size in the message.
  EXPECT_EQ(OversizeRefusal(100, limits), "");
  EXPECT_EQ(OversizeRefusal(101, limits), "oversize (101 bytes)");
}

}  // namespace
}  // namespace ardvix::platform
