// XMLTools over pugixml.
#include "resources/XMLTools.h"

#include <algorithm>
#include <string>

#include <pugixml.hpp>

namespace {

void AppendInnerText(const pugi::xml_node& node, std::string& out) {
  for (const pugi::xml_node& child : node.children()) {
    switch (child.type()) {
      case pugi::node_pcdata:
      case pugi::node_cdata:
        out += child.value();
        break;
      case pugi::node_element:
        AppendInnerText(child, out);
        break;
      default:
        break;
    }
  }
}

// The deepest element nesting below node, walked without recursion so that any depth can be measured.
int ElementDepth(const pugi::xml_node& top) {
  int depth = 0;
  int deepest = 0;
  pugi::xml_node node = top.first_child();
  while (node && node != top) {
    if (node.type() == pugi::node_element) {
      ++depth;
      deepest = std::max(deepest, depth);
      if (node.first_child()) {
        node = node.first_child();
        continue;
      }
      --depth;
    }
    while (node != top && !node.next_sibling()) {
      node = node.parent();
      if (node != top) --depth;
    }
    if (node != top) node = node.next_sibling();
  }
  return deepest;
}

}  // namespace

void XMLTools::GetXML(std::string_view text, const NodeCallback& callback) {
  const size_t start = text.find('<');
  text = start == std::string_view::npos ? std::string_view() : text.substr(start);
  pugi::xml_document document;
  const pugi::xml_parse_result result =
      document.load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_pi | pugi::parse_fragment, pugi::encoding_utf8);
  if (!result) {
    throw XmlException(std::string(result.description()) + " (at byte " + std::to_string(result.offset) + ")");
  }
  // Parsed as a fragment so that pugixml keeps what a document may not hold at its top level (text, a second
  // root), which the base library's parser refuses.
  pugi::xml_node root;
  for (const pugi::xml_node& top : document.children()) {
    if (top.type() == pugi::node_element) {
      if (root) {
        throw XmlException("There are multiple root elements.");
      }
      root = top;
    } else if (top.type() == pugi::node_pcdata || top.type() == pugi::node_cdata) {
      throw XmlException("Data at the root level is invalid.");
    }
  }
  if (!root) {
    throw XmlException("Root element is missing.");
  }
  // The inner texts are gathered recursively: a deeper document is refused before they are.
  if (ElementDepth(root) + 1 > MaxDepth) {
    throw XmlException("Elements are nested deeper than " + std::to_string(MaxDepth) + " levels.");
  }
  for (const pugi::xml_node& child : root.children()) {
    std::string name;
    std::string inner;
    switch (child.type()) {
      case pugi::node_element:
        name = child.name();
        AppendInnerText(child, inner);
        break;
      case pugi::node_pcdata:
        name = "#text";
        inner = child.value();
        break;
      case pugi::node_cdata:
        name = "#cdata-section";
        inner = child.value();
        break;
      case pugi::node_pi:
        name = child.name();
        inner = child.value();
        break;
      default:
        continue;
    }
    if (callback) {
      callback(name, inner);
    }
  }
}
