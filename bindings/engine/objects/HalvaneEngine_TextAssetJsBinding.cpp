// HalvaneEngine.TextAsset: a text and its bytes (the bytes reach scripts as a string of them read as UTF-8).
#include "bindings/JsBindingClass.h"

#include <string>
#include <vector>

#include "binding/ClassBuilder.h"
#include "platform/engine/TextAsset.h"

namespace Quick {

using HalvaneEngine::TextAsset;

DRUNE_JS_BINDING(HalvaneEngine_TextAssetJsBinding, TextAsset);

void HalvaneEngine_TextAssetJsBinding::Export() {
  ClassBuilder<TextAsset> c(*this, "HalvaneEngine");
  c.constructors<Ctor<>, Ctor<std::string>>();
  c.property("text", [](const TextAsset& t) { return t.text(); });
  c.property("bytes", [](const TextAsset& t) { return t.bytes(); });
  c.method("ToString", [](const TextAsset& t) { return t.ToString(); });
}

}  // namespace Quick
