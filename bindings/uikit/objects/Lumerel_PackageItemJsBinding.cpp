// Lumerel.PackageItem: one resource of a package; every property is the record's own field.
#include "bindings/JsBindingClass.h"

#include "binding/ClassBuilder.h"
#include "platform/uikit/WidgetPackage.h"

namespace Quick {

using namespace Lumerel;

// Exposes package item records to scripts as Lumerel.PackageItem. Its properties are plain data
// access, so reading or writing one runs no item code; the work lies in the three methods at the
// end, which a script has to call itself.
DRUNE_JS_BINDING(Lumerel_PackageItemJsBinding, PackageItem);

void Lumerel_PackageItemJsBinding::Export() {
  using I = PackageItem;
  ClassBuilder<PackageItem> c(*this, "Lumerel");
  c.constructors<Ctor<>>();
  c.property("owner", &I::owner);
  c.property("type", &I::type);
  c.property("objectType", &I::objectType);
  c.property("id", &I::id);
  c.property("name", &I::name);
  c.property("width", &I::width);
  c.property("height", &I::height);
  c.property("file", &I::file);
  c.property("exported", &I::exported);
  // Reading texture, or another resource field such as audioClip or bitmapFont, does not call
  // load(): the script gets whatever the field holds at that moment.
  c.property("texture", &I::texture);
  c.property("rawData", &I::rawData);
  c.property("branches", &I::branches);
  c.property("highResolution", &I::highResolution);
  c.property("scaleByTile", &I::scaleByTile);
  c.property("tileGridIndice", &I::tileGridIndice);
  c.property("pixelHitTestData", &I::pixelHitTestData);
  c.property("interval", &I::interval);
  c.property("repeatDelay", &I::repeatDelay);
  c.property("swing", &I::swing);
  c.property("frames", &I::frames);
  c.property("translated", &I::translated);
  c.property("bitmapFont", &I::bitmapFont);
  c.property("audioClip", &I::audioClip);
  c.property("skeletonAnchor", &I::skeletonAnchor);
  c.property("skeletonAsset", &I::skeletonAsset);
  // Bound by member pointer, so these three take and return exactly what their C++ declarations
  // say.
  c.method("load", &I::load);
  c.method("getBranch", &I::getBranch);
  c.method("getHighResolution", &I::getHighResolution);
}

}  // namespace Quick
