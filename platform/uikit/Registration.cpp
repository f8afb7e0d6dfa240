// The toolkit's scene components: the panel that shows a package component, and the settings component.
#include "platform/uikit/Registration.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/SceneValues.h"
#include "platform/system/Exception.h"
#include "platform/uikit/DisplayParts.h"
#include "platform/uikit/WidgetConfig.h"
#include "platform/uikit/WidgetRoot.h"

namespace Lumerel {

namespace {

using Json = nlohmann::ordered_json;
using Key = WidgetConfig::ConfigKey;

// The keys as scene files name them, in the order of ConfigKey.
constexpr const char* kKeyNames[] = {
    "DefaultFont", "WindowModalWaiting", "GlobalModalWaiting", "ModalLayerColor", "ButtonSound",
    "ButtonSoundVolumeScale", "HorizontalScrollBar", "VerticalScrollBar", "DefaultScrollStep",
    "DefaultScrollDecelerationRate", "DefaultScrollBarDisplay", "DefaultScrollTouchEffect",
    "DefaultScrollBounceEffect", "PopupMenu", "PopupMenu_seperator", "LoaderErrorSign", "TooltipsWin",
    "DefaultComboBoxVisibleItemCount", "TouchScrollSensitivity", "TouchDragSensitivity", "ClickDragSensitivity",
    "AllowSoftnessOnTopOrLeftSide", "BringWindowToFrontOnClick", "InputCaretSize", "InputHighlightColor",
    "FrameTimeForAsyncUIConstruction", "DepthSupportForPaintingMode", "EnhancedTextOutlineEffect",
    "MakePixelPerfect"};
// The array takes its length from the list, so this catches a missing or extra name but not two
// swapped ones. A new key must go into ConfigKey and into this list at the same position.
static_assert(std::size(kKeyNames) == static_cast<size_t>(Key::Count), "one name per setting key");

// Marked noreturn, so a caller may go on as if its check had passed, with no return after the
// call.
[[noreturn]] void Bad(const std::string& where, const std::string& what) {
  throw System::FormatException(where + ": " + what);
}

// One value record: any of s, i, f, b, c; the record is valid, the fields it leaves out keep their defaults.
System::Ref<WidgetConfig::ConfigValue> ReadRecord(const std::string& where, const Json& v) {
  if (!v.is_object()) Bad(where, "a value record (an object of s, i, f, b, c) is expected");
  auto record = System::MakeRef<WidgetConfig::ConfigValue>();
  // Set before any field is read, so an empty object still gives a valid record holding nothing
  // but defaults, which differs from a null record.
  record->valid = true;
  for (const auto& [field, value] : v.items()) {
    // The length is tested first, so an empty name is rejected before field[0] is looked at. After
    // this check the name is one of the five letters, which lets the last branch below stand for c
    // without testing it.
    if (field.size() != 1 || std::string_view("sifbc").find(field[0]) == std::string_view::npos)
      Bad(where, "unknown field '" + field + "'");
    try {
      // A null here clears the string to no value, which is distinct from an empty string. The
      // other fields have no null branch and hand the value straight to their converter.
      if (field == "s") record->s = value.is_null() ? std::nullopt : std::optional(HalvaneEngine::SceneValues::String(value));
      else if (field == "i") record->i = HalvaneEngine::SceneValues::Int(value);
      else if (field == "f") record->f = HalvaneEngine::SceneValues::Number(value);
      else if (field == "b") record->b = HalvaneEngine::SceneValues::Bool(value);
      else record->c = HalvaneEngine::SceneValues::Colour(value);
    } catch (const System::FormatException& e) {
      // The converter knows just the value, so its message is wrapped with the place: a bad f
      // under ButtonSoundVolumeScale is reported as "ButtonSoundVolumeScale.f: ...".
      Bad(where + "." + field, e.Message());
    }
  }
  return record;
}

// Items: an object keyed by setting name; a null record leaves that setting unset. The list is sized to one
// entry per key, as Load reads it. (The scene loader prefixes errors with the property's place.)
std::vector<System::Ref<WidgetConfig::ConfigValue>> ReadItems(const Json& v) {
  if (!v.is_object()) throw System::FormatException("an object keyed by setting name is expected");
  // Sized up front, so settings the object does not mention keep a default entry and each index
  // stays equal to its ConfigKey value.
  std::vector<System::Ref<WidgetConfig::ConfigValue>> items(static_cast<size_t>(Key::Count));
  for (const auto& [key, value] : v.items()) {
    const std::string& name = key;  // a lambda cannot capture a structured binding
    auto at = std::find_if(std::begin(kKeyNames), std::end(kKeyNames), [&](const char* k) { return name == k; });
    // The name is checked before the value, so a misspelt setting is an error even when its record
    // is null.
    if (at == std::end(kKeyNames)) throw System::FormatException("no setting is named '" + name + "'");
    // The distance from the start of the table is the key's index: "GlobalModalWaiting" is the
    // third name and fills entry 2.
    if (!value.is_null()) items[static_cast<size_t>(at - std::begin(kKeyNames))] = ReadRecord(name, value);
  }
  return items;
}

std::optional<std::vector<std::string>> ReadPackages(const Json& v) {
  // Null means no list at all and is kept apart from an empty array, which gives a list with no
  // paths.
  if (v.is_null()) return std::nullopt;
  if (!v.is_array()) throw System::FormatException("an array of package paths is expected");
  std::vector<std::string> paths;
  for (const Json& path : v) {
    // Tested by hand so that a wrong element raises the same FormatException as a wrong container,
    // not the JSON library's own type error.
    if (!path.is_string()) throw System::FormatException("an array of package paths is expected");
    paths.push_back(path.get<std::string>());
  }
  return paths;
}

}  // namespace

void RegisterComponents() {
  using HalvaneEngine::SceneReadContext;
  using Json = nlohmann::ordered_json;
  // In the property readers below the conversion runs before the assignment, so a value that
  // throws leaves the component's field as it was.
  HalvaneEngine::ComponentRegistry::Register<WidgetPanel>()
      .Property("packageName", [](WidgetPanel& p, const Json& v, const SceneReadContext&) {
        p.packageName = HalvaneEngine::SceneValues::String(v);
      })
      .Property("componentName", [](WidgetPanel& p, const Json& v, const SceneReadContext&) {
        p.componentName = HalvaneEngine::SceneValues::String(v);
      })
      .Property("sortingOrder", [](WidgetPanel& p, const Json& v, const SceneReadContext&) {
        p.sortingOrder = HalvaneEngine::SceneValues::Int(v);
      });
  HalvaneEngine::ComponentRegistry::Register<StageCamera>();
  HalvaneEngine::ComponentRegistry::Register<WidgetContentScaler>();
  HalvaneEngine::ComponentRegistry::Register<WidgetUpdater>();
  // ReadItems builds the complete list before it is assigned. The new list replaces the old one
  // outright; settings are not merged with those already there.
  HalvaneEngine::ComponentRegistry::Register<WidgetConfig>()
      .Property("Items", [](WidgetConfig& c, const Json& v, const SceneReadContext&) { c.Items = ReadItems(v); })
      .Property("PreloadPackages", [](WidgetConfig& c, const Json& v, const SceneReadContext&) {
        c.PreloadPackages = ReadPackages(v);
      });
}

}  // namespace Lumerel
