// XMLTools over pugixml.
#include "resources/XMLTools.h"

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
