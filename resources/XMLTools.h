// XMLTools: the first level of an XML text, child by child.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/system/Exception.h"

// The text is not well-formed XML; the message gives the parser's reason and the byte offset.
DRUNE_EXCEPTION(XmlException, System::SystemException);

class XMLTools {
public:
  using NodeCallback = std::function<void(const std::string& name, const std::string& text)>;

  XMLTools() = delete;

  // Element nesting deeper than this (the root counts as one) is refused with XmlException.
  static constexpr int MaxDepth = 256;

  // Parses the text from its first "<" (none: the empty text, which fails as having no root element) and calls
  // the callback for each child of the root element in document order, comments left out, with the child's
  // name as the base library's document model names it (the element's name, "#text", "#cdata-section", a
  // processing instruction's target) and its inner text (all text below it, entities decoded). White space
  // between elements is not a child. XmlException for text that does not parse.
  static void GetXML(std::string_view text, const NodeCallback& callback);
};
