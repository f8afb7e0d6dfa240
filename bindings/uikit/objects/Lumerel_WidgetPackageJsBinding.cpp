// Lumerel.WidgetPackage: UI packages added from asset packs or files, their items and the widgets made from them.
#include "bindings/JsBindingClass.h"

#include <optional>
#include <string>

#include "binding/ClassBuilder.h"
#include "platform/uikit/WidgetPackage.h"
#include "platform/uikit/WidgetRoot.h"

namespace Quick {

using namespace Lumerel;
using HalvaneEngine::AssetPack;
using System::Type;
using Text = std::optional<std::string>;

// Publishes the native WidgetPackage class to scripts under the Lumerel namespace. Export first
// gives the builder the static members, which look up, add and remove packages or resolve an item
// from a package name or URL, and then the members that act on one package object. The lambdas
// capture nothing and forward their arguments, so package state stays in the native class. When
// one script name has several call forms, they are passed together in a single builder call and
// must differ in argument count or type.
DRUNE_JS_BINDING(Lumerel_WidgetPackageJsBinding, WidgetPackage);

void Lumerel_WidgetPackageJsBinding::Export() {
  using P = WidgetPackage;
  ClassBuilder<WidgetPackage> c(*this, "Lumerel");
  c.constructors<Ctor<>>();
  c.static_property("branch", [] { return P::branch(); }, [](const std::string& v) { P::set_branch(v); });
  c.static_property("unloadBundleByLumrik", &P::unloadBundleByLumrik);
  c.constant("URL_PREFIX", P::URL_PREFIX);
  c.static_method("getVar", [](const std::string& key) { return P::getVar(key); });
  // The key must be a string, while the value is a Text and so may hold no string at all. The
  // native setVar receives that absence as it is, distinct from an empty string.
  c.static_method("setVar", [](const std::string& key, const Text& value) { P::setVar(key, value); });
  c.static_method("getById", [](const std::string& id) { return P::getById(id); });
  c.static_method("getByName", [](const std::string& name) { return P::getByName(name); });
  // Count and type pick the form. One argument is either a pack or a file path, two are both
  // packs, and a third adds the asset name: addPackage(a, b) reaches the desc and res form, and
  // addPackage(a, b, "main") the last one.
  c.static_method("addPackage", [](AssetPack* bundle) { return P::addPackage(bundle); },
                  [](const std::string& descFilePath) { return P::addPackage(descFilePath); },
                  [](AssetPack* desc, AssetPack* res) { return P::addPackage(desc, res); },
                  [](AssetPack* desc, AssetPack* res, const std::string& mainAssetName) {
                    return P::addPackage(desc, res, mainAssetName);
                  });
  c.static_method("removePackage", [](const std::string& idOrName) { P::removePackage(idOrName); });
  c.static_method("removeAllPackages", [] { P::removeAllPackages(); });
  c.static_method("getPackages", [] { return P::getPackages(); });
  // This static form needs the package name first, as in createObject("Shop", "Card"). The
  // instance method of the same name further down already has its package and takes just "Card".
  // Both accept a trailing class for the object.
  c.static_method("createObject",
                  [](const std::string& pkgName, const std::string& resName) { return P::createObject(pkgName, resName); },
                  [](const std::string& pkgName, const std::string& resName, const Type* userClass) {
                    return P::createObject(pkgName, resName, userClass);
                  });
  c.static_method("createObjectFromURL", [](const std::string& url) { return P::createObjectFromURL(url); },
                  [](const std::string& url, const Type* userClass) { return P::createObjectFromURL(url, userClass); });
  c.static_method("getItemAsset",
                  [](const std::string& pkgName, const std::string& resName) { return P::getItemAsset(pkgName, resName); });
  c.static_method("getItemAssetByURL", [](const std::string& url) { return P::getItemAssetByURL(url); });
  c.static_method("getItemURL",
                  [](const std::string& pkgName, const std::string& resName) { return P::getItemURL(pkgName, resName); });
  c.static_method("getItemByURL", [](const std::string& url) { return P::getItemByURL(url); });
  c.static_method("normalizeURL", [](const Text& url) { return P::normalizeURL(url); });
  c.static_method("setStringsSource", [](XML* source) { P::setStringsSource(source); });

  c.property("id", [](P& p) { return p.id(); });
  c.property("name", [](P& p) { return p.name(); });
  c.property("assetPath", [](P& p) { return p.assetPath(); });
  c.property("customId", &P::customId, &P::set_customId);
  c.property("resBundle", &P::resBundle);
  c.property("dependencies", &P::dependencies);
  c.method("loadAllAssets", &P::loadAllAssets);
  c.method("unloadAssets", &P::unloadAssets);
  c.method("reloadAssets", [](P& p) { p.reloadAssets(); }, [](P& p, AssetPack* res) { p.reloadAssets(res); });
  c.method("createObject", [](P& p, const std::string& resName) { return p.createObject(resName); },
           [](P& p, const std::string& resName, const Type* userClass) { return p.createObject(resName, userClass); });
  // Both forms take one argument, so its type alone separates a resource name from a PackageItem.
  // Each parameter type also has an empty state, so keep the text form first unless the handling
  // of an empty argument may change.
  c.method("getItemAsset", [](P& p, const Text& resName) { return p.getItemAsset(resName); },
           [](P& p, PackageItem* item) { return p.getItemAsset(item); });
  c.method("getItems", &P::getItems);
  c.method("getItem", &P::getItem);
  c.method("getItemByName", &P::getItemByName);
  c.method("setItemAsset", &P::setItemAsset);
}

}  // namespace Quick
