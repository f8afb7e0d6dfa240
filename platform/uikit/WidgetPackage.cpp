// UI packages: reading the archive and package.json, the registry, URLs, lazy item assets and making widgets.
#include "platform/uikit/WidgetPackage.h"

#include <zip.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Resources.h"
#include "platform/engine/TextAsset.h"
#include "platform/engine/anim/AudioClip.h"
#include "platform/engine/render/Texture2D.h"
#include "platform/skeleton/Factory.h"
#include "platform/system/AsciiText.h"
#include "platform/system/JsonFields.h"
#include "platform/uikit/Transition.h"
#include "platform/uikit/Widget.h"
#include "platform/uikit/WidgetFactory.h"
#include "platform/uikit/WidgetRoot.h"
#include "platform/system/JsonDepth.h"

namespace Lumerel {

using nlohmann::json;
using System::Ref;

// ---- Where the files come from ---------------------------------------------------------------------------------

struct WidgetPackage::Source {
  virtual ~Source() = default;
  virtual bool Has(const std::string& path) const = 0;
  // The file's bytes, or nullopt when it is not there.
  virtual std::optional<std::string> Bytes(const std::string& path) const = 0;
  // The decoded image; null when it cannot be decoded, with the reason in `why` when the source knows it.
  virtual Ref<HalvaneEngine::Texture2D> Image(const std::string& path, std::string& why) const {
    std::optional<std::string> bytes = Bytes(path);
    if (!bytes) return nullptr;
    Ref<HalvaneEngine::Texture2D> t(new HalvaneEngine::Texture2D(2, 2));
    try {
      t->LoadImage(std::vector<uint8_t>(bytes->begin(), bytes->end()));
    } catch (const System::Exception& e) {
      why = e.Message().substr(0, e.Message().find('\n'));
      return nullptr;
    }
    return t;
  }
  virtual Ref<HalvaneEngine::AudioClip> Sound(const std::string& path) const {
    std::optional<std::string> bytes = Bytes(path);
    if (!bytes) return nullptr;
    try {
      return HalvaneEngine::AudioClip::FromWav(path, *bytes);
    } catch (const System::Exception& e) {
      HalvaneEngine::Debug::LogError("UI package sound '" + path + "' cannot be read: " + e.Message());
      return nullptr;
    }
  }
};

namespace {

// A description nested past the JSON depth limit; where an unreadable one is skipped with a line, so is this.
bool TooDeep(std::string_view text) {
  if (System::JsonNestingDepth(text, System::kMaxJsonDepth) <= System::kMaxJsonDepth) return false;
  HalvaneEngine::Debug::LogError("UI package: a description is nested deeper than " +
                                 std::to_string(System::kMaxJsonDepth) + " levels and was not read.");
  return true;
}

[[noreturn]] void Fail(const std::string& package, const std::string& reason) {
  throw PackageLoadException("UI package '" + package + "' cannot be added: " + reason + ".");
}

// Absolute names, drive letters, backslashes and ".." segments would name files outside the package.
bool SafeEntryName(const std::string& name) {
  if (name.empty() || name[0] == '/' || name.find('\\') != std::string::npos) return false;
  if (name.size() >= 2 && name[1] == ':') return false;
  if (name.find('\0') != std::string::npos) return false;
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    if (name.compare(start, end - start, "..") == 0 && end - start == 2) return false;
    start = end + 1;
  }
  return true;
}

struct ZipSource final : WidgetPackage::Source {
  std::map<std::string, std::string> files;
  bool Has(const std::string& path) const override { return files.count(path) != 0; }
  std::optional<std::string> Bytes(const std::string& path) const override {
    auto it = files.find(path);
    if (it == files.end()) return std::nullopt;
    return it->second;
  }
};

struct PackSource final : WidgetPackage::Source {
  Ref<HalvaneEngine::AssetPack> pack;
  bool Has(const std::string& path) const override { return pack != nullptr && pack->Contains(path); }
  std::optional<std::string> Bytes(const std::string& path) const override {
    if (!Has(path)) return std::nullopt;
    Ref<HalvaneEngine::EngineObject> a = pack->LoadAsset(path, HalvaneEngine::TextAsset::StaticType());
    if (a == nullptr) return std::nullopt;
    return static_cast<HalvaneEngine::TextAsset*>(a.get())->rawBytes();
  }
  Ref<HalvaneEngine::Texture2D> Image(const std::string& path, std::string& why) const override {
    (void)why;  // the pack logs its own line for an image it cannot read
    Ref<HalvaneEngine::EngineObject> a = pack->LoadAsset(path, HalvaneEngine::Texture2D::StaticType());
    return Ref<HalvaneEngine::Texture2D>(static_cast<HalvaneEngine::Texture2D*>(a.get()));
  }
  Ref<HalvaneEngine::AudioClip> Sound(const std::string& path) const override {
    Ref<HalvaneEngine::EngineObject> a = pack->LoadAsset(path, HalvaneEngine::AudioClip::StaticType());
    return Ref<HalvaneEngine::AudioClip>(static_cast<HalvaneEngine::AudioClip*>(a.get()));
  }
};

// Every file of a zip archive, each checked before it is inflated: safe names, no repeats, sizes within the caps
// and no entry inflating beyond the size it declares.
std::shared_ptr<ZipSource> ReadArchive(const std::string& bytes, const std::string& package) {
  if (bytes.empty()) Fail(package, "the archive is empty");
  if (bytes.size() > WidgetPackage::MaxArchiveSize) Fail(package, "the archive is larger than the cap");
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* src = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  if (src == nullptr) Fail(package, "the archive cannot be read");
  zip_t* za = zip_open_from_source(src, ZIP_RDONLY, &error);
  if (za == nullptr) {
    zip_source_free(src);
    std::string why = zip_error_strerror(&error);
    zip_error_fini(&error);
    Fail(package, "it is no readable zip archive (" + why + ")");
  }
  zip_error_fini(&error);
  std::unique_ptr<zip_t, void (*)(zip_t*)> guard(za, [](zip_t* z) { zip_discard(z); });
  auto out = std::make_shared<ZipSource>();
  zip_int64_t count = zip_get_num_entries(za, 0);
  if (count < 0 || static_cast<uint64_t>(count) > WidgetPackage::MaxItems * 4)
    Fail(package, "the archive holds too many entries");
  uint64_t total = 0;
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(za, static_cast<zip_uint64_t>(i), 0, &st) != 0 || (st.valid & ZIP_STAT_NAME) == 0)
      Fail(package, "an entry of the archive cannot be read");
    std::string name = st.name;
    if (!name.empty() && name.back() == '/') continue;
    if (!SafeEntryName(name)) Fail(package, "the entry name '" + name + "' is absolute or climbs out of the package");
    if (out->files.count(name)) Fail(package, "the entry '" + name + "' is there twice");
    if ((st.valid & ZIP_STAT_SIZE) == 0) Fail(package, "the entry '" + name + "' has no size");
    if (st.size > WidgetPackage::MaxEntrySize) Fail(package, "the entry '" + name + "' is larger than the cap");
    total += st.size;
    if (total > WidgetPackage::MaxTotalSize) Fail(package, "the archive inflates beyond the cap");
    zip_file_t* f = zip_fopen_index(za, static_cast<zip_uint64_t>(i), 0);
    if (f == nullptr) Fail(package, "the entry '" + name + "' cannot be opened (" + zip_strerror(za) + ")");
    std::string data(static_cast<size_t>(st.size) + 1, '\0');
    zip_int64_t got = 0;
    while (static_cast<uint64_t>(got) < st.size + 1) {
      zip_int64_t n = zip_fread(f, data.data() + got, static_cast<zip_uint64_t>(st.size + 1 - static_cast<uint64_t>(got)));
      if (n < 0) {
        std::string why = zip_file_strerror(f);
        zip_fclose(f);
        Fail(package, "the entry '" + name + "' cannot be read (" + why + ")");
      }
      if (n == 0) break;
      got += n;
    }
    zip_fclose(f);
    if (static_cast<uint64_t>(got) > st.size) Fail(package, "the entry '" + name + "' is larger than its declared size");
    if (static_cast<uint64_t>(got) < st.size) Fail(package, "the entry '" + name + "' is shorter than its declared size");
    data.resize(static_cast<size_t>(got));
    out->files.emplace(std::move(name), std::move(data));
  }
  return out;
}

struct Registry {
  std::vector<Ref<WidgetPackage>> packages;
  std::map<std::string, WidgetPackage*> byId, byName;
  std::map<std::string, std::optional<std::string>> vars;
  std::string branch;
  Ref<XML> strings;
};
Registry& reg() {
  static Registry r;
  return r;
}

// Field readers for package.json: each names the field in its error.
const json& Need(const json& obj, const char* key, const std::string& where, const std::string& package) {
  auto it = obj.find(key);
  if (it == obj.end()) Fail(package, where + " has no '" + key + "'");
  return *it;
}
std::string NeedString(const json& obj, const char* key, const std::string& where, const std::string& package,
                       bool nonEmpty = true) {
  const json& v = Need(obj, key, where, package);
  if (!v.is_string()) Fail(package, where + "'s '" + key + "' is not a string");
  std::string s = v.get<std::string>();
  if (nonEmpty && s.empty()) Fail(package, where + "'s '" + key + "' is empty");
  return s;
}
auto FieldFault(const std::string& package, const std::string& where, const char* key, const char* kind) {
  return [&package, &where, key, kind](System::JsonFault) { Fail(package, where + "'s '" + key + "' is not " + kind); };
}
std::optional<std::string> OptString(const json& obj, const char* key, const std::string& where,
                                     const std::string& package) {
  const json* v = System::JsonField(obj, key);
  if (v == nullptr) return std::nullopt;
  return System::JsonValueAs<std::string>(*v, FieldFault(package, where, key, "a string"));
}
bool OptBool(const json& obj, const char* key, bool def, const std::string& where, const std::string& package) {
  return System::JsonFieldOr(obj, key, def, FieldFault(package, where, key, "true or false"));
}
double OptNumber(const json& obj, const char* key, double def, const std::string& where, const std::string& package) {
  return System::JsonFieldOr(obj, key, def, FieldFault(package, where, key, "a number"));
}
std::vector<double> OptNumbers(const json& obj, const char* key, size_t n, const std::string& where,
                               const std::string& package) {
  auto it = obj.find(key);
  if (it == obj.end() || it->is_null()) return {};
  if (!it->is_array() || it->size() != n) Fail(package, where + "'s '" + key + "' is not " + std::to_string(n) + " numbers");
  std::vector<double> out;
  for (const json& e : *it) {
    if (!e.is_number()) Fail(package, where + "'s '" + key + "' is not " + std::to_string(n) + " numbers");
    out.push_back(e.get<double>());
  }
  return out;
}
std::optional<std::vector<std::string>> OptStrings(const json& obj, const char* key, const std::string& where,
                                                   const std::string& package) {
  auto it = obj.find(key);
  if (it == obj.end() || it->is_null()) return std::nullopt;
  if (!it->is_array()) Fail(package, where + "'s '" + key + "' is not an array of strings");
  std::vector<std::string> out;
  for (const json& e : *it) {
    if (!e.is_string()) Fail(package, where + "'s '" + key + "' is not an array of strings");
    out.push_back(e.get<std::string>());
  }
  return out;
}

const std::pair<const char*, PackageItemType> kItemTypes[] = {
    {"image", PackageItemType::Image}, {"movieclip", PackageItemType::MovieClip},
    {"sound", PackageItemType::Sound}, {"component", PackageItemType::Component},
    {"atlas", PackageItemType::Atlas}, {"font", PackageItemType::Font},
    {"misc", PackageItemType::Misc},      {"skeleton", PackageItemType::Skeleton},
};

// A skeletal item's description names entries of the package: as written, else with the usual extension.
std::optional<std::string> SkeletonEntry(const WidgetPackage::Source& source, std::string_view name, const char* ext) {
  std::string path(name);
  if (!SafeEntryName(path)) return std::nullopt;
  if (source.Has(path)) return path;
  path += ext;
  if (source.Has(path)) return path;
  return std::nullopt;
}

}  // namespace

// Object type names as package files write them (item objectType and a child's type).
std::optional<ObjectType> ObjectTypeByName(const std::string& name) {
  static const std::pair<const char*, ObjectType> names[] = {
      {"image", ObjectType::Image},         {"movieclip", ObjectType::MovieClip}, {"graph", ObjectType::Graph},
      {"loader", ObjectType::Loader},       {"group", ObjectType::Group},         {"text", ObjectType::Text},
      {"richtext", ObjectType::RichText},   {"inputtext", ObjectType::InputText}, {"component", ObjectType::Component},
      {"list", ObjectType::List},           {"label", ObjectType::Label},         {"button", ObjectType::Button},
      {"combobox", ObjectType::ComboBox},   {"progressbar", ObjectType::ProgressBar},
      {"slider", ObjectType::Slider},       {"scrollbar", ObjectType::ScrollBar}, {"tree", ObjectType::Tree},
      {"loader3d", ObjectType::Loader3D},
  };
  std::string lower = System::AsciiToLower(name);
  for (auto& [n, t] : names)
    if (lower == n) return t;
  return std::nullopt;
}

// ---- ByteBuffer and PackageItem -------------------------------------------------------------------------------

ByteBuffer::ByteBuffer() = default;
ByteBuffer::ByteBuffer(std::vector<uint8_t> bytes) : data(std::move(bytes)) {}
ByteBuffer::ByteBuffer(std::shared_ptr<const json> description) : _description(std::move(description)) {}
ByteBuffer::~ByteBuffer() = default;

int32_t ByteBuffer::childCount() const {
  if (_description == nullptr) return 0;
  auto it = _description->find("children");
  return it != _description->end() && it->is_array() ? static_cast<int32_t>(it->size()) : 0;
}

const json& ByteBuffer::Element(int32_t beginPos) const {
  if (_description == nullptr) throw System::InvalidOperationException("The buffer holds no component description.");
  if (beginPos == -1) return *_description;
  if (beginPos < 0 || beginPos >= childCount())
    throw System::ArgumentOutOfRangeException("No child element at that index.", "beginPos");
  return (*_description)["children"][static_cast<size_t>(beginPos)];
}

PackageItem::~PackageItem() = default;

System::Any PackageItem::load() {
  if (owner == nullptr) return System::Any();
  return owner->getItemAsset(this);
}

PackageItem* PackageItem::getBranch() {
  const std::string& b = reg().branch;
  if (b.empty() || !branches || owner == nullptr) return this;
  const auto& names = owner->branches();
  auto at = std::find(names.begin(), names.end(), b);
  if (at == names.end()) return this;
  size_t index = static_cast<size_t>(at - names.begin());
  if (index >= branches->size() || (*branches)[index].empty()) return this;
  PackageItem* other = owner->getItem((*branches)[index]);
  return other != nullptr ? other : this;
}

PackageItem* PackageItem::getHighResolution() {
  if (!highResolution || highResolution->empty() || owner == nullptr) return this;
  int32_t level = WidgetContentScaler::scaleLevel;
  if (level <= 0) return this;
  size_t index = std::min(static_cast<size_t>(level), highResolution->size()) - 1;
  PackageItem* other = owner->getItem((*highResolution)[index]);
  return other != nullptr ? other : this;
}

// ---- Loading --------------------------------------------------------------------------------------------------

WidgetPackage::WidgetPackage() = default;
WidgetPackage::~WidgetPackage() = default;

WidgetPackage* WidgetPackage::Register(Ref<WidgetPackage> pkg) {
  Registry& r = reg();
  auto known = r.byId.find(pkg->_id);
  if (known != r.byId.end()) {
    pkg->LetGoOfItems();
    return known->second;
  }
  r.packages.push_back(pkg);
  r.byId[pkg->_id] = pkg.get();
  r.byName.emplace(pkg->_name, pkg.get());
  InstallHooks();
  return pkg.get();
}

Ref<WidgetPackage> WidgetPackage::Load(std::shared_ptr<Source> source, const std::string& assetPath,
                                       const std::string& mainAssetName) {
  std::optional<std::string> desc = source->Bytes(mainAssetName);
  if (!desc) Fail(assetPath, "it holds no " + mainAssetName);
  Ref<WidgetPackage> pkg(new WidgetPackage());
  pkg->_assetPath = assetPath;
  pkg->_source = std::move(source);
  pkg->Parse(*desc);
  return pkg;
}

void WidgetPackage::Parse(const std::string& descText) {
  const std::string& pn = _assetPath;
  if (System::JsonNestingDepth(descText, System::kMaxJsonDepth) > System::kMaxJsonDepth)
    Fail(pn, "package.json is nested deeper than " + std::to_string(System::kMaxJsonDepth) + " levels");
  json doc = json::parse(descText, nullptr, false);
  if (doc.is_discarded()) Fail(pn, "package.json is not well-formed JSON");
  if (!doc.is_object()) Fail(pn, "package.json is not an object");
  _id = NeedString(doc, "id", "package.json", pn);
  _name = NeedString(doc, "name", "package.json", pn);
  _branches = OptStrings(doc, "branches", "package.json", pn).value_or(std::vector<std::string>());
  if (auto deps = doc.find("dependencies"); deps != doc.end() && !deps->is_null()) {
    if (!deps->is_array()) Fail(pn, "package.json's 'dependencies' is not an array");
    for (size_t i = 0; i < deps->size(); ++i) {
      const json& d = (*deps)[i];
      std::string where = "dependency " + std::to_string(i);
      if (!d.is_object()) Fail(pn, where + " is not an object");
      _dependencies.emplace_back(NeedString(d, "id", where, pn), OptString(d, "name", where, pn).value_or(""));
    }
  }
  const json& items = Need(doc, "items", "package.json", pn);
  if (!items.is_array()) Fail(pn, "package.json's 'items' is not an array");
  if (items.size() > MaxItems) Fail(pn, "package.json lists more items than the cap");
  for (size_t i = 0; i < items.size(); ++i) {
    const json& e = items[i];
    std::string where = "item " + std::to_string(i);
    if (!e.is_object()) Fail(pn, where + " is not an object");
    Ref<PackageItem> item(new PackageItem());
    item->id = NeedString(e, "id", where, pn);
    where = "item '" + item->id + "'";
    if (_itemsById.count(item->id)) Fail(pn, "the item id '" + item->id + "' is there twice");
    std::string type = NeedString(e, "type", where, pn);
    bool known = false;
    for (auto& [n, t] : kItemTypes)
      if (type == n) {
        item->type = t;
        known = true;
      }
    if (!known) Fail(pn, where + " has the unknown type '" + type + "'");
    item->name = OptString(e, "name", where, pn).value_or("");
    item->exported = OptBool(e, "exported", false, where, pn);
    if (auto size = OptNumbers(e, "size", 2, where, pn); !size.empty()) {
      item->width = static_cast<int32_t>(size[0]);
      item->height = static_cast<int32_t>(size[1]);
    }
    item->branches = OptStrings(e, "branches", where, pn);
    item->highResolution = OptStrings(e, "highResolution", where, pn);
    std::optional<std::string> file = OptString(e, "file", where, pn);
    item->atlasId = OptString(e, "atlas", where, pn).value_or("");
    bool needsFile = item->type != PackageItemType::Image || item->atlasId.empty();
    if (needsFile && (!file || file->empty())) Fail(pn, where + " names no file");
    if (file) {
      if (!SafeEntryName(*file)) Fail(pn, where + "'s file '" + *file + "' is absolute or climbs out of the package");
      if (!_source->Has(*file)) Fail(pn, where + " names the file '" + *file + "', which the package does not hold");
      item->file = *file;
    }
    switch (item->type) {
      case PackageItemType::Image: {
        if (auto g = OptNumbers(e, "scale9Grid", 4, where, pn); !g.empty())
          item->scale9Grid = HalvaneEngine::Rect(static_cast<float>(g[0]), static_cast<float>(g[1]),
                                                 static_cast<float>(g[2]), static_cast<float>(g[3]));
        item->scaleByTile = OptBool(e, "scaleByTile", false, where, pn);
        item->tileGridIndice = static_cast<int32_t>(OptNumber(e, "tileGridIndice", 0, where, pn));
        if (!item->atlasId.empty()) {
          auto region = OptNumbers(e, "region", 4, where, pn);
          if (region.empty()) Fail(pn, where + " is cut from an atlas but has no 'region'");
          item->atlasRegion = HalvaneEngine::Rect(static_cast<float>(region[0]), static_cast<float>(region[1]),
                                                  static_cast<float>(region[2]), static_cast<float>(region[3]));
          item->atlasRotated = OptBool(e, "rotated", false, where, pn);
          if (item->width == 0 && item->height == 0) {
            item->width = static_cast<int32_t>(region[2]);
            item->height = static_cast<int32_t>(region[3]);
          }
        }
        item->objectType = ObjectType::Image;
        break;
      }
      case PackageItemType::MovieClip:
        item->interval = static_cast<float>(OptNumber(e, "interval", 0.1, where, pn));
        item->repeatDelay = static_cast<float>(OptNumber(e, "repeatDelay", 0, where, pn));
        item->swing = OptBool(e, "swing", false, where, pn);
        item->objectType = ObjectType::MovieClip;
        break;
      case PackageItemType::Component: {
        std::string ot = OptString(e, "objectType", where, pn).value_or("component");
        std::optional<ObjectType> t = ObjectTypeByName(ot);
        if (!t) Fail(pn, where + " has the unknown object type '" + ot + "'");
        item->objectType = *t;
        // An asset pack reads some entries (".skeletonasset" and the like) as assets, not as text.
        std::optional<std::string> text = _source->Bytes(item->file);
        if (!text) Fail(pn, where + "'s description '" + item->file + "' cannot be read as text");
        if (System::JsonNestingDepth(*text, System::kMaxJsonDepth) > System::kMaxJsonDepth)
          Fail(pn, where + "'s description '" + item->file + "' is nested deeper than " +
                       std::to_string(System::kMaxJsonDepth) + " levels");
        json d = json::parse(*text, nullptr, false);
        if (d.is_discarded()) Fail(pn, where + "'s description '" + item->file + "' is not well-formed JSON");
        if (!d.is_object()) Fail(pn, where + "'s description '" + item->file + "' is not an object");
        if (auto c = d.find("children"); c != d.end() && !c->is_array())
          Fail(pn, where + "'s description has 'children' that are not an array");
        if (auto c = d.find("controllers"); c != d.end() && !c->is_array())
          Fail(pn, where + "'s description has 'controllers' that are not an array");
        if (auto c = d.find("transitions"); c != d.end() && !c->is_array())
          Fail(pn, where + "'s description has 'transitions' that are not an array");
        if (auto s = d.find("size"); s != d.end() && item->width == 0 && item->height == 0 && s->is_array() &&
                                     s->size() == 2 && (*s)[0].is_number() && (*s)[1].is_number()) {
          item->width = (*s)[0].get<int32_t>();
          item->height = (*s)[1].get<int32_t>();
        }
        item->description = std::make_shared<const json>(std::move(d));
        break;
      }
      case PackageItemType::Skeleton: {
        if (auto a = OptNumbers(e, "anchor", 2, where, pn); !a.empty())
          item->skeletonAnchor = HalvaneEngine::Vector2(static_cast<float>(a[0]), static_cast<float>(a[1]));
        // Checked whole now, so a package that adds is one whose skeletons load; the files are read when asked for.
        const Source& source = *_source;
        // An asset pack reads a ".skeletonasset" entry as an asset, not as text: such a file is no description here.
        std::optional<std::string> text = source.Bytes(item->file);
        if (!text) Fail(pn, where + "'s skeleton description '" + item->file + "' cannot be read as text");
        try {
          Ossivars::SkeletonAsset::FromDescription(
              *text,
              [&](std::string_view n) {
                return SkeletonEntry(source, n, ".json") ? System::MakeRef<HalvaneEngine::TextAsset>() : nullptr;
              },
              [&](std::string_view n) {
                return SkeletonEntry(source, n, ".png") ? Ref<HalvaneEngine::Texture2D>(new HalvaneEngine::Texture2D(2, 2))
                                                        : nullptr;
              });
        } catch (const System::FormatException& x) {
          Fail(pn, where + "'s skeleton description '" + item->file + "' is not usable (" + x.Message() + ")");
        }
        item->objectType = ObjectType::Loader3D;
        break;
      }
      case PackageItemType::Sound:
      case PackageItemType::Atlas:
      case PackageItemType::Font:
      case PackageItemType::Misc:
      default: item->objectType = item->type == PackageItemType::Atlas ? ObjectType::Image : ObjectType::Loader; break;
    }
    _itemsById[item->id] = item.get();
    if (!item->name.empty()) _itemsByName.emplace(item->name, item.get());
    _items.push_back(item);
  }
  for (auto& item : _items) {
    if (!item->atlasId.empty()) {
      PackageItem* atlas = getItem(item->atlasId);
      if (atlas == nullptr || atlas->type != PackageItemType::Atlas)
        Fail(pn, "item '" + item->id + "' is cut from '" + item->atlasId + "', which is no atlas of the package");
    }
  }
  // Only a package that read well points its items back at itself (a refused one is let go of whole).
  for (auto& item : _items) item->owner = Ref<WidgetPackage>(this);
}

WidgetPackage* WidgetPackage::addPackage(HalvaneEngine::AssetPack* bundle) { return addPackage(bundle, bundle); }

WidgetPackage* WidgetPackage::addPackage(HalvaneEngine::AssetPack* desc, HalvaneEngine::AssetPack* res) {
  return addPackage(desc, res, "package.json");
}

WidgetPackage* WidgetPackage::addPackage(HalvaneEngine::AssetPack* desc, HalvaneEngine::AssetPack* res,
                                         const std::string& mainAssetName) {
  if (desc == nullptr) throw System::ArgumentNullException("An asset pack is needed.", "desc");
  if (res == nullptr) res = desc;
  std::string assetPath = desc->name();
  auto descSource = std::make_shared<PackSource>();
  descSource->pack = Ref<HalvaneEngine::AssetPack>(desc);
  std::optional<std::string> text = descSource->Bytes(mainAssetName);
  if (!text) Fail(assetPath, "the pack holds no " + mainAssetName);
  auto resSource = std::make_shared<PackSource>();
  resSource->pack = Ref<HalvaneEngine::AssetPack>(res);
  Ref<WidgetPackage> pkg(new WidgetPackage());
  pkg->_assetPath = assetPath;
  pkg->_source = resSource;
  pkg->_resBundle = Ref<HalvaneEngine::AssetPack>(res);
  pkg->Parse(*text);
  return Register(pkg);
}

WidgetPackage* WidgetPackage::addPackage(const std::string& descFilePath) {
  std::string bytes;
  if (Ref<HalvaneEngine::TextAsset> asset = HalvaneEngine::Resources::LoadTextAsset(descFilePath)) {
    bytes = asset->rawBytes();
  } else {
    std::ifstream in(descFilePath, std::ios::binary);
    if (!in) Fail(descFilePath, "there is no such resource or file");
    in.seekg(0, std::ios::end);
    std::streamoff size = in.tellg();
    if (size < 0) Fail(descFilePath, "the file cannot be read");
    if (static_cast<uint64_t>(size) > MaxArchiveSize) Fail(descFilePath, "the archive is larger than the cap");
    in.seekg(0);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return Register(Load(ReadArchive(bytes, descFilePath), descFilePath, "package.json"));
}

WidgetPackage* WidgetPackage::addPackage(const std::vector<uint8_t>& archive, const std::string& assetPath) {
  std::string bytes(archive.begin(), archive.end());
  return Register(Load(ReadArchive(bytes, assetPath), assetPath, "package.json"));
}

void WidgetPackage::removePackage(const std::string& packageIdOrName) {
  Registry& r = reg();
  WidgetPackage* p = getById(packageIdOrName);
  if (p == nullptr) p = getByName(packageIdOrName);
  if (p == nullptr) throw System::ArgumentException("No UI package '" + packageIdOrName + "' was added.", "packageIdOrName");
  Ref<WidgetPackage> keep(p);
  p->LetGoOfItems();
  for (auto it = r.byId.begin(); it != r.byId.end();) it = it->second == p ? r.byId.erase(it) : std::next(it);
  for (auto it = r.byName.begin(); it != r.byName.end();) it = it->second == p ? r.byName.erase(it) : std::next(it);
  std::erase_if(r.packages, [&](const Ref<WidgetPackage>& x) { return x.get() == p; });
}

void WidgetPackage::removeAllPackages() {
  Registry& r = reg();
  for (auto& p : r.packages) p->LetGoOfItems();
  r.packages.clear();
  r.byId.clear();
  r.byName.clear();
}

std::vector<Ref<WidgetPackage>> WidgetPackage::getPackages() { return reg().packages; }

WidgetPackage* WidgetPackage::getById(const std::string& id) {
  auto it = reg().byId.find(id);
  return it == reg().byId.end() ? nullptr : it->second;
}
WidgetPackage* WidgetPackage::getByName(const std::string& name) {
  auto it = reg().byName.find(name);
  return it == reg().byName.end() ? nullptr : it->second;
}

void WidgetPackage::set_customId(const std::optional<std::string>& v) {
  Registry& r = reg();
  if (_customId) {
    auto it = r.byId.find(*_customId);
    if (it != r.byId.end() && it->second == this) r.byId.erase(it);
  }
  _customId = v;
  if (v && std::find_if(r.packages.begin(), r.packages.end(), [&](auto& p) { return p.get() == this; }) !=
               r.packages.end())
    r.byId[*v] = this;
}

std::string WidgetPackage::branch() { return reg().branch; }
void WidgetPackage::set_branch(const std::string& value) { reg().branch = value; }

std::optional<std::string> WidgetPackage::getVar(const std::string& key) {
  auto it = reg().vars.find(key);
  return it == reg().vars.end() ? std::nullopt : it->second;
}
void WidgetPackage::setVar(const std::string& key, const std::optional<std::string>& value) {
  if (value) reg().vars[key] = value;
  else reg().vars.erase(key);
}

void WidgetPackage::setStringsSource(XML* source) { reg().strings = Ref<XML>(source); }
std::optional<std::string> WidgetPackage::GetString(const std::string& key) {
  if (reg().strings == nullptr) return std::nullopt;
  auto it = reg().strings->strings.find(key);
  return it == reg().strings->strings.end() ? std::nullopt : std::optional<std::string>(it->second);
}

std::optional<std::vector<Ref<System::Collections::Generic::StringMap>>> WidgetPackage::dependencies() const {
  std::vector<Ref<System::Collections::Generic::StringMap>> out;
  for (auto& [id, name] : _dependencies) {
    Ref<System::Collections::Generic::StringMap> m(new System::Collections::Generic::StringMap());
    m->Set("id", System::Any(id));
    m->Set("name", System::Any(name));
    out.push_back(m);
  }
  return out;
}

// ---- URLs -----------------------------------------------------------------------------------------------------

std::optional<std::string> WidgetPackage::getItemURL(const std::string& pkgName, const std::string& resName) {
  WidgetPackage* p = getByName(pkgName);
  if (p == nullptr) p = getById(pkgName);
  if (p == nullptr) return std::nullopt;
  PackageItem* item = p->getItemByName(resName);
  if (item == nullptr) item = p->getItem(resName);
  if (item == nullptr) return std::nullopt;
  return std::string(URL_PREFIX) + p->_id + item->id;
}

PackageItem* WidgetPackage::getItemByURL(const std::string& url) {
  const size_t n = std::strlen(URL_PREFIX);
  if (url.size() <= n || url.compare(0, n, URL_PREFIX) != 0) return nullptr;
  std::string rest = url.substr(n);
  size_t slash = rest.find('/');
  if (slash != std::string::npos) {
    WidgetPackage* p = getByName(rest.substr(0, slash));
    if (p == nullptr) p = getById(rest.substr(0, slash));
    return p == nullptr ? nullptr : p->getItemByName(rest.substr(slash + 1));
  }
  // The id form: a package id (or custom id) followed by an item id; the longest id that fits wins.
  PackageItem* found = nullptr;
  size_t best = 0;
  for (auto& [id, p] : reg().byId) {
    if (id.size() >= rest.size() || id.size() <= best || rest.compare(0, id.size(), id) != 0) continue;
    if (PackageItem* item = p->getItem(rest.substr(id.size()))) {
      found = item;
      best = id.size();
    }
  }
  return found;
}

std::optional<std::string> WidgetPackage::normalizeURL(const std::optional<std::string>& url) {
  if (!url) return std::nullopt;
  const size_t n = std::strlen(URL_PREFIX);
  if (url->size() <= n || url->compare(0, n, URL_PREFIX) != 0) return url;
  if (url->find('/', n) == std::string::npos) return url;
  PackageItem* item = getItemByURL(*url);
  if (item == nullptr || item->owner == nullptr) return url;
  return std::string(URL_PREFIX) + item->owner->_id + item->id;
}

// ---- Items and assets -----------------------------------------------------------------------------------------

std::vector<Ref<PackageItem>> WidgetPackage::getItems() const { return _items; }
PackageItem* WidgetPackage::getItem(const std::string& itemId) const {
  auto it = _itemsById.find(itemId);
  return it == _itemsById.end() ? nullptr : it->second;
}
PackageItem* WidgetPackage::getItemByName(const std::string& itemName) const {
  auto it = _itemsByName.find(itemName);
  return it == _itemsByName.end() ? nullptr : it->second;
}

std::vector<uint8_t> WidgetPackage::ReadFile(const std::string& file) const {
  if (_source == nullptr) return {};
  std::optional<std::string> b = _source->Bytes(file);
  return b ? std::vector<uint8_t>(b->begin(), b->end()) : std::vector<uint8_t>();
}

void WidgetPackage::LoadImage(PackageItem* item) {
  if (!item->atlasId.empty()) {
    PackageItem* atlas = getItem(item->atlasId);
    if (atlas == nullptr) return;
    if (!atlas->loaded) LoadItemAsset(atlas);
    if (atlas->texture == nullptr) return;
    item->texture = Ref<WidgetTexture>(new WidgetTexture(atlas->texture.get(), item->atlasRegion, item->atlasRotated));
    return;
  }
  std::string why;
  Ref<HalvaneEngine::Texture2D> t = _source->Image(item->file, why);
  if (t == nullptr) {
    HalvaneEngine::Debug::LogError("UI package '" + _name + "': the image of item '" + item->id +
                                   "' cannot be decoded; it has no texture." + (why.empty() ? "" : " " + why));
    return;
  }
  item->texture = Ref<WidgetTexture>(new WidgetTexture(t.get()));
}

void WidgetPackage::LoadMovieClip(PackageItem* item) {
  std::vector<Ref<ItemFrame>> frames;
  std::optional<std::string> text = _source->Bytes(item->file);
  json d = text && !TooDeep(*text) ? json::parse(*text, nullptr, false) : json();
  if (!d.is_object() || !d.contains("frames") || !d["frames"].is_array()) {
    HalvaneEngine::Debug::LogError("UI package '" + _name + "': the movie clip '" + item->id +
                                   "' has no readable frame list.");
    item->frames = frames;
    return;
  }
  for (const json& f : d["frames"]) {
    Ref<ItemFrame> frame(new ItemFrame());
    if (f.is_object()) {
      if (auto it = f.find("addDelay"); it != f.end() && it->is_number()) frame->addDelay = it->get<float>();
      if (auto it = f.find("image"); it != f.end() && it->is_string())
        if (PackageItem* img = getItem(it->get<std::string>()); img != nullptr && img != item &&
                                                               img->type == PackageItemType::Image) {
          if (!img->loaded) LoadItemAsset(img);
          frame->texture = img->texture;
        }
    }
    frames.push_back(frame);
  }
  item->frames = frames;
}

void WidgetPackage::LoadItemAsset(PackageItem* item) {
  item->loaded = true;
  switch (item->type) {
    case PackageItemType::Image: LoadImage(item); break;
    case PackageItemType::Atlas: {
      std::string why;
      Ref<HalvaneEngine::Texture2D> t = _source->Image(item->file, why);
      if (t == nullptr)
        HalvaneEngine::Debug::LogError("UI package '" + _name + "': the atlas '" + item->id +
                                       "' cannot be decoded; it has no texture." + (why.empty() ? "" : " " + why));
      else
        item->texture = Ref<WidgetTexture>(new WidgetTexture(t.get()));
      break;
    }
    case PackageItemType::MovieClip: LoadMovieClip(item); break;
    case PackageItemType::Sound: {
      Ref<HalvaneEngine::AudioClip> clip = _source->Sound(item->file);
      if (clip != nullptr) {
        item->audioClip = Ref<WidgetAudioClip>(new WidgetAudioClip(clip.get()));
        item->audioClip->name = item->name;
      }
      break;
    }
    case PackageItemType::Misc: item->rawData = Ref<ByteBuffer>(new ByteBuffer(ReadFile(item->file))); break;
    case PackageItemType::Skeleton: {
      const Source& source = *_source;
      try {
        Ref<Ossivars::SkeletonAsset> asset = Ossivars::SkeletonAsset::FromDescription(
            source.Bytes(item->file).value_or(""),
            [&](std::string_view n) -> Ref<HalvaneEngine::TextAsset> {
              std::optional<std::string> path = SkeletonEntry(source, n, ".json");
              std::optional<std::string> bytes = path ? source.Bytes(*path) : std::nullopt;
              return bytes ? HalvaneEngine::TextAsset::FromBytes(std::string(n), *bytes) : nullptr;
            },
            [&](std::string_view n) -> Ref<HalvaneEngine::Texture2D> {
              std::optional<std::string> path = SkeletonEntry(source, n, ".png");
              std::string why;
              return path ? source.Image(*path, why) : nullptr;
            });
        asset->set_name(item->name.empty() ? item->id : item->name);
        item->skeletonAsset = System::Any(Ref<System::Object>(asset.get()));
      } catch (const System::Exception& x) {
        HalvaneEngine::Debug::LogError("UI package '" + _name + "': the skeleton '" + item->id +
                                       "' cannot be read; it has no asset. " + x.Message());
      }
      break;
    }
    case PackageItemType::Font: {
      std::optional<std::string> text = _source->Bytes(item->file);
      json d = text && !TooDeep(*text) ? json::parse(*text, nullptr, false) : json();
      Ref<BitmapFont> font(new BitmapFont());
      font->name = std::string(URL_PREFIX) + _id + item->id;
      if (d.is_object()) {
        if (d.contains("size") && d["size"].is_number()) font->size = d["size"].get<int32_t>();
        if (d.contains("lineHeight") && d["lineHeight"].is_number()) font->lineHeight = d["lineHeight"].get<int32_t>();
        if (d.contains("atlas") && d["atlas"].is_string())
          if (PackageItem* a = getItem(d["atlas"].get<std::string>()); a != nullptr && a != item) {
            if (!a->loaded) LoadItemAsset(a);
            font->mainTexture = a->texture;
          }
        if (d.contains("glyphs") && d["glyphs"].is_object())
          for (auto& [key, g] : d["glyphs"].items()) {
            if (!g.is_object() || key.empty()) continue;
            BitmapFont::Glyph glyph;
            if (g.contains("advance") && g["advance"].is_number()) glyph.advance = g["advance"].get<int32_t>();
            if (g.contains("region") && g["region"].is_array() && g["region"].size() == 4) {
              const json& r = g["region"];
              if (r[0].is_number() && r[1].is_number() && r[2].is_number() && r[3].is_number())
                glyph.region = HalvaneEngine::Rect(r[0].get<float>(), r[1].get<float>(), r[2].get<float>(), r[3].get<float>());
            }
            font->glyphs[static_cast<unsigned char>(key[0])] = glyph;
          }
      } else {
        HalvaneEngine::Debug::LogError("UI package '" + _name + "': the font '" + item->id + "' is not readable.");
      }
      item->bitmapFont = font;
      break;
    }
    default: break;
  }
}

// A skeleton item's asset that its loaders loaded into the shared skeleton factory gives back what that filed
// there (the skeleton data, the atlases and their textures), so an item read again or a package added anew
// does not leave one more copy behind each time.
void WidgetPackage::UnloadSkeleton(const System::Any& asset) {
  if (asset.Kind() != System::AnyKind::Object) return;
  Ref<System::Object> object = asset.ToObject();
  if (auto* skeleton = dynamic_cast<Ossivars::SkeletonAsset*>(object.get())) skeleton->UnloadFromFactory();
}

System::Any WidgetPackage::getItemAsset(PackageItem* item) {
  if (item == nullptr) throw System::ArgumentNullException("A package item is needed.", "item");
  if (!item->loaded && item->owner.get() == this) LoadItemAsset(item);
  switch (item->type) {
    case PackageItemType::Image:
    case PackageItemType::Atlas: return item->texture == nullptr ? System::Any() : System::Any(Ref<System::Object>(item->texture.get()));
    case PackageItemType::Sound: return item->audioClip == nullptr ? System::Any() : System::Any(Ref<System::Object>(item->audioClip.get()));
    case PackageItemType::Misc: return item->rawData == nullptr ? System::Any() : System::Any(Ref<System::Object>(item->rawData.get()));
    case PackageItemType::Font: return item->bitmapFont == nullptr ? System::Any() : System::Any(Ref<System::Object>(item->bitmapFont.get()));
    case PackageItemType::Skeleton: return item->skeletonAsset;
    default: return System::Any();
  }
}

System::Any WidgetPackage::getItemAsset(const std::optional<std::string>& resName) {
  PackageItem* item = resName ? getItemByName(*resName) : nullptr;
  if (item == nullptr) return System::Any();
  return getItemAsset(item);
}

System::Any WidgetPackage::getItemAsset(const std::string& pkgName, const std::string& resName) {
  WidgetPackage* p = getByName(pkgName);
  if (p == nullptr) return System::Any();
  return p->getItemAsset(std::optional<std::string>(resName));
}

System::Any WidgetPackage::getItemAssetByURL(const std::string& url) {
  PackageItem* item = getItemByURL(url);
  if (item == nullptr || item->owner == nullptr) return System::Any();
  return item->owner->getItemAsset(item);
}

void WidgetPackage::setItemAsset(PackageItem* item, const System::Any& asset, DestroyMethod destroyMethod) {
  if (item == nullptr) throw System::ArgumentNullException("A package item is needed.", "item");
  Ref<System::Object> obj = asset.Kind() == System::AnyKind::Object ? asset.ToObject() : nullptr;
  if (obj == nullptr && !asset.IsNull() && item->type != PackageItemType::Component)
    throw System::ArgumentException("The asset is not an object.", "asset");
  item->loaded = true;
  switch (item->type) {
    case PackageItemType::Image:
    case PackageItemType::Atlas: {
      Ref<WidgetTexture> t;
      if (auto* wt = dynamic_cast<WidgetTexture*>(obj.get())) t = Ref<WidgetTexture>(wt);
      else if (auto* tex = dynamic_cast<HalvaneEngine::Texture*>(obj.get())) t = Ref<WidgetTexture>(new WidgetTexture(tex));
      else if (obj != nullptr) throw System::ArgumentException("An image item takes a texture.", "asset");
      if (t != nullptr) t->destroyMethod = destroyMethod;
      item->texture = t;
      break;
    }
    case PackageItemType::Sound: {
      Ref<WidgetAudioClip> c;
      if (auto* wc = dynamic_cast<WidgetAudioClip*>(obj.get())) c = Ref<WidgetAudioClip>(wc);
      else if (auto* ac = dynamic_cast<HalvaneEngine::AudioClip*>(obj.get())) c = Ref<WidgetAudioClip>(new WidgetAudioClip(ac));
      else if (obj != nullptr) throw System::ArgumentException("A sound item takes an audio clip.", "asset");
      if (c != nullptr) c->destroyMethod = destroyMethod;
      item->audioClip = c;
      break;
    }
    case PackageItemType::Misc: {
      auto* b = dynamic_cast<ByteBuffer*>(obj.get());
      if (obj != nullptr && b == nullptr) throw System::ArgumentException("A data item takes a byte buffer.", "asset");
      item->rawData = Ref<ByteBuffer>(b);
      break;
    }
    default:
      if (item->type == PackageItemType::Skeleton && !(asset == item->skeletonAsset)) UnloadSkeleton(item->skeletonAsset);
      item->skeletonAsset = asset;
      break;
  }
}

void WidgetPackage::loadAllAssets() {
  for (auto& item : _items)
    if (!item->loaded) LoadItemAsset(item.get());
}

void WidgetPackage::unloadAssets() {
  for (auto& item : _items) {
    if (item->type == PackageItemType::Component) continue;
    item->texture = nullptr;
    item->audioClip = nullptr;
    item->rawData = nullptr;
    item->bitmapFont = nullptr;
    item->frames = std::nullopt;
    if (item->type == PackageItemType::Skeleton) {
      UnloadSkeleton(item->skeletonAsset);
      item->skeletonAsset = System::Any();
    }
    item->loaded = false;
  }
}

void WidgetPackage::reloadAssets() { unloadAssets(); }

// Items point back at their package: a removed package lets go of them so neither keeps the other alive.
void WidgetPackage::LetGoOfItems() {
  unloadAssets();
  for (auto& item : _items) item->owner = nullptr;
}

void WidgetPackage::reloadAssets(HalvaneEngine::AssetPack* resBundle) {
  if (resBundle == nullptr) throw System::ArgumentNullException("An asset pack is needed.", "resBundle");
  auto s = std::make_shared<PackSource>();
  s->pack = Ref<HalvaneEngine::AssetPack>(resBundle);
  _source = s;
  _resBundle = Ref<HalvaneEngine::AssetPack>(resBundle);
  unloadAssets();
}

// ---- Making widgets -------------------------------------------------------------------------------------------

Ref<Widget> WidgetPackage::CreateObject(PackageItem* item, const System::Type* userClass) {
  if (item == nullptr) return nullptr;
  Ref<Widget> w = WidgetFactory::newObject(item, userClass);
  if (w == nullptr) return nullptr;
  w->ConstructFromResource();
  return w;
}

Ref<Widget> WidgetPackage::createObject(const std::string& resName) { return createObject(resName, nullptr); }
Ref<Widget> WidgetPackage::createObject(const std::string& resName, const System::Type* userClass) {
  PackageItem* item = getItemByName(resName);
  if (item == nullptr) {
    HalvaneEngine::Debug::LogError("UI package '" + _name + "' has no resource '" + resName + "'.");
    return nullptr;
  }
  return CreateObject(item, userClass);
}

Ref<Widget> WidgetPackage::createObject(const std::string& pkgName, const std::string& resName) {
  return createObject(pkgName, resName, nullptr);
}
Ref<Widget> WidgetPackage::createObject(const std::string& pkgName, const std::string& resName,
                                        const System::Type* userClass) {
  WidgetPackage* p = getByName(pkgName);
  if (p == nullptr) {
    HalvaneEngine::Debug::LogError("No UI package '" + pkgName + "' was added.");
    return nullptr;
  }
  return p->createObject(resName, userClass);
}

Ref<Widget> WidgetPackage::createObjectFromURL(const std::string& url) { return createObjectFromURL(url, nullptr); }
Ref<Widget> WidgetPackage::createObjectFromURL(const std::string& url, const System::Type* userClass) {
  PackageItem* item = getItemByURL(url);
  if (item == nullptr || item->owner == nullptr) {
    HalvaneEngine::Debug::LogError("No UI package item at '" + url + "'.");
    return nullptr;
  }
  return item->owner->CreateObject(item, userClass);
}

void WidgetPackage::InstallHooks() {
  WidgetPool::creator = [](const std::string& url) { return createObjectFromURL(url); };
  LoaderWidget::resolver = [](const std::string& url) -> std::optional<LoaderWidget::Resolved> {
    PackageItem* item = getItemByURL(url);
    if (item == nullptr || item->owner == nullptr) return std::nullopt;
    item = item->getBranch();
    LoaderWidget::Resolved r;
    switch (item->type) {
      case PackageItemType::Component: {
        Ref<Widget> w = item->owner->CreateObject(item, nullptr);
        auto* c = dynamic_cast<CompositeWidget*>(w.get());
        if (c == nullptr) return std::nullopt;
        r.component = Ref<CompositeWidget>(c);
        return r;
      }
      case PackageItemType::Image:
        item->owner->getItemAsset(item);
        if (item->texture == nullptr) return std::nullopt;
        r.texture = item->texture;
        return r;
      case PackageItemType::MovieClip:
        item->owner->getItemAsset(item);
        if (!item->loaded || !item->frames) return std::nullopt;
        for (auto& f : *item->frames) r.frames.push_back(MovieClipFrame{f->texture, f->addDelay});
        r.interval = item->interval;
        return r;
      default: return std::nullopt;
    }
  };
  WidgetPanel::createObjectHook = [](const std::string& packageName,
                                     const std::string& componentName) -> Ref<CompositeWidget> {
    Ref<Widget> w = createObject(packageName, componentName);
    auto* c = dynamic_cast<CompositeWidget*>(w.get());
    return Ref<CompositeWidget>(c);
  };
  // Packages and their items point at each other: at the end of a run they let go, so neither outlives it.
  static int32_t quitHandlerId = 0;
  if (quitHandlerId != 0) HalvaneEngine::Application::quitting().Remove(quitHandlerId);
  quitHandlerId = HalvaneEngine::Application::quitting().Add([] { removeAllPackages(); });
  // A transition's sound item names its clip by "ui://" URL.
  Transition::soundResolver = [](const std::string& url) -> Ref<System::Object> {
    System::Any asset = getItemAssetByURL(url);
    return asset.Kind() == System::AnyKind::Object ? asset.ToObject() : nullptr;
  };
}

void WidgetPackage::ResetForTests() {
  removeAllPackages();
  Registry& r = reg();
  r.vars.clear();
  r.branch.clear();
  r.strings = nullptr;
  unloadBundleByLumrik = true;
}

}  // namespace Lumerel
