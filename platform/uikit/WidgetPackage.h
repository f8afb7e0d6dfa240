// UI packages: the registry of loaded packages, their items and assets, "ui://" URLs, and making widgets from them.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/AssetPack.h"
#include "platform/system/Any.h"
#include "platform/system/Collections.h"
#include "platform/system/Exception.h"
#include "platform/system/Object.h"
#include "platform/system/Ref.h"
#include "platform/system/Type.h"
#include "platform/uikit/PackageItem.h"

namespace Lumerel {

class Widget;

// A strings source: translated texts by key ("<component item id>-<child id>", optionally "-<prop>").
class XML : public System::Object {
  DRUNE_CLASS("Lumerel", XML, System::Object);

public:
  XML() = default;
  std::map<std::string, std::string> strings;
};

// Raised for a package that cannot be added; the message names the package and the reason.
DRUNE_EXCEPTION(PackageLoadException, System::Exception);

// A package: a zip of package.json and its items' files (docs/formats.md), from a path, an asset pack or memory.
// Packages are registered by id and by name; adding one whose id is already there gives the registered one.
// Assets load lazily: an item's asset is read on first request, and unloading lets go of it until then (a
// skeleton's asset gives back what its loaders filed in the shared skeleton factory; removing a package unloads).
class WidgetPackage : public System::Object {
  DRUNE_CLASS("Lumerel", WidgetPackage, System::Object);

public:
  WidgetPackage();
  ~WidgetPackage() override;

  static constexpr const char* URL_PREFIX = "ui://";
  // Kept so it reads back: packs given to addPackage are never unloaded by the toolkit.
  static inline bool unloadBundleByLumrik = true;
  // Caps on what one package may hold.
  static constexpr uint64_t MaxArchiveSize = uint64_t{64} << 20;
  static constexpr uint64_t MaxEntrySize = uint64_t{32} << 20;
  static constexpr uint64_t MaxTotalSize = uint64_t{128} << 20;
  static constexpr size_t MaxItems = 10000;
  static constexpr int32_t MaxNesting = 64;

  // The branch used for items with branch variants ("" for none); changes apply to items resolved afterwards.
  static std::string branch();
  static void set_branch(const std::string& value);
  // Variables: "[var]" in a text or URL of a component ... {key} is not substituted; scripts read them back.
  static std::optional<std::string> getVar(const std::string& key);
  static void setVar(const std::string& key, const std::optional<std::string>& value);

  static WidgetPackage* getById(const std::string& id);
  static WidgetPackage* getByName(const std::string& name);
  // From an asset pack that holds package.json and the items' files.
  static WidgetPackage* addPackage(HalvaneEngine::AssetPack* bundle);
  // From a path: a packaged resource of that name (Resources), else a zip file.
  static WidgetPackage* addPackage(const std::string& descFilePath);
  // The description (package.json) from one pack and the items' files from another.
  static WidgetPackage* addPackage(HalvaneEngine::AssetPack* desc, HalvaneEngine::AssetPack* res);
  // As above, the description found under mainAssetName (its package.json) in desc.
  static WidgetPackage* addPackage(HalvaneEngine::AssetPack* desc, HalvaneEngine::AssetPack* res,
                                   const std::string& mainAssetName);
  // From the bytes of a package zip; assetPath names it in errors and in assetPath.
  static WidgetPackage* addPackage(const std::vector<uint8_t>& archive, const std::string& assetPath);
  static void removePackage(const std::string& packageIdOrName);
  static void removeAllPackages();
  static std::vector<System::Ref<WidgetPackage>> getPackages();

  static System::Ref<Widget> createObject(const std::string& pkgName, const std::string& resName);
  static System::Ref<Widget> createObject(const std::string& pkgName, const std::string& resName,
                                          const System::Type* userClass);
  static System::Ref<Widget> createObjectFromURL(const std::string& url);
  static System::Ref<Widget> createObjectFromURL(const std::string& url, const System::Type* userClass);
  static System::Any getItemAsset(const std::string& pkgName, const std::string& resName);
  static System::Any getItemAssetByURL(const std::string& url);
  // "ui://" + package id + item id, or null when there is no such package or item.
  static std::optional<std::string> getItemURL(const std::string& pkgName, const std::string& resName);
  static PackageItem* getItemByURL(const std::string& url);
  // A URL by names ("ui://Package/Item") as the id form ("ui://<package id><item id>"); others unchanged.
  static std::optional<std::string> normalizeURL(const std::optional<std::string>& url);
  static void setStringsSource(XML* source);
  // The translation for a key, or null.
  static std::optional<std::string> GetString(const std::string& key);

  const std::string& id() const { return _id; }
  const std::string& name() const { return _name; }
  const std::string& assetPath() const { return _assetPath; }
  std::optional<std::string> customId() const { return _customId; }
  // Registers the package under the custom id too (the old custom id is dropped).
  void set_customId(const std::optional<std::string>& v);
  HalvaneEngine::AssetPack* resBundle() const { return _resBundle.get(); }
  std::optional<std::vector<System::Ref<System::Collections::Generic::StringMap>>> dependencies() const;
  const std::vector<std::string>& branches() const { return _branches; }

  void loadAllAssets();
  void unloadAssets();
  void reloadAssets();
  void reloadAssets(HalvaneEngine::AssetPack* resBundle);
  System::Ref<Widget> createObject(const std::string& resName);
  System::Ref<Widget> createObject(const std::string& resName, const System::Type* userClass);
  System::Any getItemAsset(const std::optional<std::string>& resName);
  System::Any getItemAsset(PackageItem* item);
  std::vector<System::Ref<PackageItem>> getItems() const;
  PackageItem* getItem(const std::string& itemId) const;
  PackageItem* getItemByName(const std::string& itemName) const;
  void setItemAsset(PackageItem* item, const System::Any& asset, DestroyMethod destroyMethod);

  // Builds a widget for the item (its kind or userClass), set up from its description.
  System::Ref<Widget> CreateObject(PackageItem* item, const System::Type* userClass);
  // The file bytes of an item, or an empty vector when the package does not have them.
  std::vector<uint8_t> ReadFile(const std::string& file) const;

  // Installs the pool creator, the loader resolver and the panel hook so pools, loaders and panels use packages.
  static void InstallHooks();
  // Drops every package and the statics (for ResetToolkitForTests).
  static void ResetForTests();

  // Where a package's files come from (an archive or an asset pack).
  struct Source;

private:
  static WidgetPackage* Register(System::Ref<WidgetPackage> pkg);
  static System::Ref<WidgetPackage> Load(std::shared_ptr<Source> source, const std::string& assetPath,
                                         const std::string& mainAssetName);
  void Parse(const std::string& descText);
  void LetGoOfItems();
  void LoadItemAsset(PackageItem* item);
  void LoadImage(PackageItem* item);
  void LoadMovieClip(PackageItem* item);
  static void UnloadSkeleton(const System::Any& asset);

  std::string _id, _name, _assetPath;
  std::optional<std::string> _customId;
  System::Ref<HalvaneEngine::AssetPack> _resBundle;
  std::shared_ptr<Source> _source;
  std::vector<std::pair<std::string, std::string>> _dependencies;  // id, name
  std::vector<std::string> _branches;
  std::vector<System::Ref<PackageItem>> _items;
  std::map<std::string, PackageItem*> _itemsById, _itemsByName;
};

}  // namespace Lumerel
