// The 3D text's state and its entry in the component registry.
#include "platform/engine/text/TextMesh.h"

#include "platform/engine/ComponentRegistry.h"

namespace HalvaneEngine {

namespace {
// Registers the component type during static initialisation, through the comma expression's side
// effect, and copies a text's settings into a clone.
[[maybe_unused]] const bool registered = (ComponentRegistry::Register<TextMesh>(), true);
}

// Requires clone to be a TextMesh, as the cast is unchecked; the font is assigned directly, not
// through map.
void TextMesh::CopyFieldsTo(Component& clone, const CloneMap& map) const {
  Component::CopyFieldsTo(clone, map);
  auto& t = static_cast<TextMesh&>(clone);
  t._text = _text;
  t._font = _font;
  t._fontSize = _fontSize;
  t._fontStyle = _fontStyle;
  t._offsetZ = _offsetZ;
  t._alignment = _alignment;
  t._anchor = _anchor;
  t._characterSize = _characterSize;
  t._lineSpacing = _lineSpacing;
  t._tabSize = _tabSize;
  t._richText = _richText;
  t._color = _color;
}

}  // namespace HalvaneEngine
