// Quick.GZipUtils: gzip of texts (as base64) and bytes.
#include "bindings/JsBindingClass.h"

#include "app/GZipHelper.h"
#include "binding/ClassBuilder.h"

namespace Quick {

// Gives scripts static compress and decompress calls in two pairs, one for texts and one for
// bytes.
DRUNE_JS_BINDING(Quick_GZipUtilsJsBinding, GZipUtils);

void Quick_GZipUtilsJsBinding::Export() {
  using G = GZipUtils;
  ClassBuilder<G> c(*this, "Quick");
  c.constructors<Ctor<>>();
  c.static_method("CompressString", &G::CompressString);
  // The lambda fixes the script-side signature at one byte vector and passes back what Compress
  // returns.
  c.static_method("Compress", [](const std::vector<uint8_t>& bytes) { return G::Compress(bytes); });
  c.static_method("DecompressString", &G::DecompressString);
  c.static_method("Decompress", [](const std::vector<uint8_t>& bytes) { return G::Decompress(bytes); });
}

}  // namespace Quick
