// Ossivars.SkeletonAsset: one skeleton's data as an engine asset.
#include "bindings/JsBindingClass.h"

#include "binding/ClassBuilder.h"
#include "platform/skeleton/Factory.h"

namespace Quick {

DRUNE_JS_BINDING_CLASS(Ossivars_SkeletonAssetJsBinding);

using Ossivars::SkeletonAsset;

Ossivars_SkeletonAssetJsBinding::Ossivars_SkeletonAssetJsBinding(JSContext* ctx) : QuickJsBinding(ctx, System::TypeOf<SkeletonAsset>()) {}

void Ossivars_SkeletonAssetJsBinding::Export() {
  ClassBuilder<SkeletonAsset> c(*this, "Ossivars");
  c.constructors<Ctor<>>();
  c.property("dataName", &SkeletonAsset::dataName);
  c.property("ossivarsJSON", &SkeletonAsset::ossivarsJSON);
  c.property("textureAtlas", &SkeletonAsset::textureAtlas);
  c.method("RemoveFromFactory", &SkeletonAsset::RemoveFromFactory);
}

}  // namespace Quick
