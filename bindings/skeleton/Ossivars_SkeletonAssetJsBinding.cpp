// Ossivars.SkeletonAsset: one skeleton's data as an engine asset.
#include "bindings/JsBindingClass.h"

#include "binding/ClassBuilder.h"
#include "platform/skeleton/Factory.h"

namespace Quick {

using Ossivars::SkeletonAsset;

// Exposes a skeleton asset as three properties, the data name, the skeleton JSON and the texture
// atlases, and one method, RemoveFromFactory. Scripts can create an asset with no arguments and
// assign its parts.
DRUNE_JS_BINDING(Ossivars_SkeletonAssetJsBinding, SkeletonAsset);

void Ossivars_SkeletonAssetJsBinding::Export() {
  ClassBuilder<SkeletonAsset> c(*this, "Ossivars");
  c.constructors<Ctor<>>();
  c.property("dataName", &SkeletonAsset::dataName);
  c.property("ossivarsJSON", &SkeletonAsset::ossivarsJSON);
  c.property("textureAtlas", &SkeletonAsset::textureAtlas);
  c.method("RemoveFromFactory", &SkeletonAsset::RemoveFromFactory);
}

}  // namespace Quick
