// The first level of an XML text.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "resources/XMLTools.h"

namespace {

using Nodes = std::vector<std::pair<std::string, std::string>>;

// Runs XML text through XMLTools::GetXML and collects each callback as a pair of name and inner
// text, in call order, so one comparison covers the names, the texts and the order. Parse errors
// pass through Read to the test.
Nodes Read(const std::string& text) {
  Nodes nodes;
  XMLTools::GetXML(text, [&](const std::string& name, const std::string& inner) { nodes.emplace_back(name, inner); });
  return nodes;
}

TEST(XMLTools, ChildrenOfTheRootInOrderWithoutComments) {
  const std::string text =
      "\xEF\xBB\xBFgarbage before <?xml version=\"1.0\"?>\n"
      "<root>\n"
      "  <!-- skipped -->\n"
      "  <name>drune &amp; co</name>\n"
      "  <deep><a>1</a><b>2<!-- no -->3</b></deep>\n"
      "  loose text\n"
      "  <![CDATA[<raw>]]>\n"
      "  <empty/>\n"
      "</root>";
  // The text of deep is joined from all levels without the comment: 1, 2 and 3 give 123. Blank
  // gaps between elements yield no pair, while loose text keeps the line breaks around it.
  EXPECT_EQ(Read(text), (Nodes{{"name", "drune & co"},
                               {"deep", "123"},
                               {"#text", "\n  loose text\n  "},
                               {"#cdata-section", "<raw>"},
                               {"empty", ""}}));
}

TEST(XMLTools, ParseErrorsReachTheCaller) {
  for (const char* text : {"", "no markup at all", "<a><b></a>", "<a/><b/>", "<a/>tail"}) {
    EXPECT_THROW(Read(text), XmlException) << text;
  }
}

// The inner texts are gathered recursively: nesting at the limit reads, one level more (or far more) is refused.
TEST(XMLTools, NestingBeyondTheLimitIsRefused) {
  auto nested = [](int levels) {
    std::string text;
    for (int i = 0; i < levels; ++i) text += "<e>";
    text += "x";
    for (int i = 0; i < levels; ++i) text += "</e>";
    return text;
  };
  EXPECT_EQ(Read(nested(XMLTools::MaxDepth)), (Nodes{{"e", "x"}}));
  // The first count is just past the limit; 200000 could exhaust the stack if the check came only
  // after the recursion.
  for (int levels : {XMLTools::MaxDepth + 1, 200000}) {
    try {
      Read(nested(levels));
      ADD_FAILURE() << levels;
    } catch (const XmlException& e) {
      EXPECT_NE(e.Message().find("nested deeper than"), std::string::npos) << e.Message();
    }
  }
}

}  // namespace
