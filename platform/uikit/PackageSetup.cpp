// Building widgets from package component descriptions: each kind's set-up, relations, controllers and gears.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "platform/engine/Debug.h"
#include "platform/system/AsciiText.h"
#include "platform/system/Exception.h"
#include "platform/system/JsonFields.h"
#include "platform/uikit/Transition.h"
#include "platform/uikit/Widget.h"
#include "platform/uikit/WidgetFactory.h"
#include "platform/uikit/WidgetPackage.h"
#include "platform/uikit/WidgetRoot.h"

namespace Lumerel {

using HalvaneEngine::Color;
using HalvaneEngine::Vector2;
using nlohmann::json;
using System::Ref;

namespace {

// Readers that take what is there and of the right kind; anything else keeps the default. The loader checked the
// description's shape when the package was added; values inside are the author's.
const json* Find(const json& e, const char* key) { return System::JsonField(e, key); }
std::optional<std::string> Str(const json& e, const char* key) { return System::JsonFieldIfValid<std::string>(e, key); }
std::optional<double> Num(const json& e, const char* key) { return System::JsonFieldIfValid<double>(e, key); }
std::optional<bool> Bool(const json& e, const char* key) { return System::JsonFieldIfValid<bool>(e, key); }
// minCount is a lower bound, so [1, 2, 3] read with 2 gives three values. A single entry that is
// not a number rejects the whole array, so the caller keeps its default instead of taking part of
// it.
std::optional<std::vector<float>> Floats(const json& e, const char* key, size_t minCount) {
  const json* v = Find(e, key);
  if (v == nullptr || !v->is_array() || v->size() < minCount) return std::nullopt;
  std::vector<float> out;
  for (const json& x : *v) {
    if (!x.is_number()) return std::nullopt;
    out.push_back(x.get<float>());
  }
  return out;
}
// Takes the first two numbers and ignores further ones. A shorter array gives nullopt, so at(0)
// and at(1) are in range.
std::optional<Vector2> Vec2(const json& e, const char* key) {
  auto f = Floats(e, key, 2);
  return f ? std::optional<Vector2>(Vector2(f->at(0), f->at(1))) : std::nullopt;
}
// The test is negated so that NaN, which fails both comparisons, also gives 0. Both bounds are
// exclusive, which keeps the cast within int32_t. The fraction is dropped toward zero: 2.9 gives 2
// and -2.9 gives -2.
int32_t Int(double v) {
  if (!(v > -2147483648.0 && v < 2147483647.0)) return 0;
  return static_cast<int32_t>(v);
}
// Reads an enum stored as a number. count is one past the highest accepted value, so it has to
// grow with the enum or new values are ignored. With count 3, 2 is accepted and 3 gives nullopt; a
// fraction is dropped first, so 1.7 counts as 1.
template <class E>
std::optional<E> EnumOf(const json& e, const char* key, int32_t count) {
  auto n = Num(e, key);
  if (!n) return std::nullopt;
  int32_t i = Int(*n);
  if (i < 0 || i >= count) return std::nullopt;
  return static_cast<E>(i);
}
// "#rrggbb", "#rrggbbaa", or [r, g, b] / [r, g, b, a] in 0..1.
std::optional<Color> ColorOf(const json& e, const char* key) {
  const json* v = Find(e, key);
  if (v == nullptr) return std::nullopt;
  if (v->is_string()) {
    std::string s = v->get<std::string>();
    // The lengths include the '#': 7 is three colour bytes, 9 adds alpha.
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return std::nullopt;
    // The digits are checked up front because strtol reports nothing here: it would stop at a bad
    // character and return what it had read so far.
    for (size_t i = 1; i < s.size(); ++i)
      if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return std::nullopt;
    // Reads the two hex digits starting at `at`. "#ff8000" gives byte(1) = 255/255 = 1, byte(3) =
    // 128/255, about 0.5, and byte(5) = 0; without a fourth byte alpha is 1.
    auto byte = [&](size_t at) { return static_cast<float>(std::strtol(s.substr(at, 2).c_str(), nullptr, 16)) / 255.f; };
    return Color(byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.f);
  }
  // Anything but a string is read as an array of components. They are passed on as given, without
  // clamping to 0..1, and a missing fourth one means alpha 1.
  auto f = Floats(e, key, 3);
  if (!f) return std::nullopt;
  return Color(f->at(0), f->at(1), f->at(2), f->size() > 3 ? f->at(3) : 1.f);
}

// Text as shown: a translation from the strings source when there is one, and "{key}" replaced by the variables
// that are set.
std::string Expand(std::string text) {
  // With "Hi {name}!" and name set to "Bo", at is 3 and end is 8, six characters are replaced, and
  // the search goes on from 5 in "Hi Bo!".
  size_t at = 0;
  while ((at = text.find('{', at)) != std::string::npos) {
    size_t end = text.find('}', at + 1);
    // A '{' without a closing '}' ends the search; the rest of the text stays as written.
    if (end == std::string::npos) break;
    std::optional<std::string> v = WidgetPackage::getVar(text.substr(at + 1, end - at - 1));
    if (v) {
      text.replace(at, end - at + 1, *v);
      // Continues behind the inserted value, so braces inside it are not expanded again. A
      // variable whose value contains its own "{key}" would otherwise keep the loop running
      // forever.
      at += v->size();
    } else {
      // A variable that is not set leaves its "{key}" visible in the text.
      at = end + 1;
    }
  }
  return text;
}
// The description must hold the text itself: without it the result is nullopt, even if a
// translation exists. Variables are expanded after the translation is chosen, so translated
// strings can use "{key}" too. An empty translationKey skips the lookup.
std::optional<std::string> TextOf(const json& e, const char* key, const std::string& translationKey) {
  std::optional<std::string> t = Str(e, key);
  if (!t) return std::nullopt;
  if (!translationKey.empty())
    if (std::optional<std::string> tr = WidgetPackage::GetString(translationKey)) t = tr;
  return Expand(*t);
}
// The key of a child's text in the strings source: the component item's id and the child's id.
thread_local const CompositeWidget* settingUpIn = nullptr;
// During Setup_BeforeAdd the child has no parent yet, so the component is taken from settingUpIn,
// which CompositeWidget::ConstructFromResource sets around that call. Item "ab12", child "n3" and
// prop "prompt" give "ab12-n3-prompt". Without a component, its package item or a child id the key
// is empty, which TextOf takes as no translation.
std::string TranslationKey(const Widget* w, const json& e, const char* prop = nullptr) {
  const CompositeWidget* p = w->parent() != nullptr ? w->parent() : settingUpIn;
  std::optional<std::string> id = Str(e, "id");
  if (p == nullptr || p->packageItem == nullptr || !id) return {};
  std::string key = p->packageItem->id + "-" + *id;
  if (prop != nullptr) key += std::string("-") + prop;
  return key;
}

// The component items being built, innermost last: an item that is built again inside itself would never end.
thread_local std::vector<const PackageItem*> building;

// Scope guard that keeps an item on the building stack while its component is constructed. Both
// checks throw before the push; the destructor does not run for an object whose constructor threw,
// so the stack stays balanced on failure.
struct Building {
  explicit Building(const PackageItem* item) {
    // Compares item pointers, so two items with the same name do not count as nesting. The whole
    // stack is searched, which also finds a loop through other components, such as A holding B
    // holding A.
    if (std::find(building.begin(), building.end(), item) != building.end()) {
      std::string url = item->owner != nullptr ? std::string(WidgetPackage::URL_PREFIX) + item->owner->id() + item->id : item->id;
      throw System::InvalidOperationException("The component '" + item->name + "' (" + url + ") nests itself.");
    }
    // Tested before the push, so the stack holds at most MaxNesting items. This bounds the
    // recursion for long chains of different items, which the check above does not catch.
    if (static_cast<int32_t>(building.size()) >= WidgetPackage::MaxNesting)
      throw System::InvalidOperationException("Components nest deeper than " + std::to_string(WidgetPackage::MaxNesting) +
                                              " levels at '" + item->name + "'.");
    building.push_back(item);
  }
  // Popping the last entry is right because guards are scoped to nested calls and end in reverse
  // order.
  ~Building() { building.pop_back(); }
  // A copy would pop the stack a second time, removing an outer component's entry.
  Building(const Building&) = delete;
  Building& operator=(const Building&) = delete;
};

// The widget a child element makes: an item's (by "src", in "pkg" or the owner's package), else its type's.
Ref<Widget> MakeChild(const CompositeWidget* owner, const json& e) {
  std::optional<std::string> typeName = Str(e, "type");
  // Component is the fallback type. knownType records whether the description really named a type,
  // since the value alone cannot tell the two cases apart.
  ObjectType type = ObjectType::Component;
  bool knownType = false;
  if (typeName)
    if (std::optional<ObjectType> t = ObjectTypeByName(*typeName)) {
      type = *t;
      knownType = true;
    }
  std::optional<std::string> src = Str(e, "src");
  if (src) {
    // The child's package defaults to the one its component belongs to; "pkg" replaces it. With no
    // package at all the item counts as missing and is logged below.
    WidgetPackage* pkg = owner->packageItem != nullptr ? owner->packageItem->owner.get() : nullptr;
    if (std::optional<std::string> pkgId = Str(e, "pkg")) pkg = WidgetPackage::getById(*pkgId);
    PackageItem* item = pkg != nullptr ? pkg->getItem(*src) : nullptr;
    if (item != nullptr) {
      // Switch to the item of the current branch before looking at its type, because that is the
      // item the widget is made from.
      item = item->getBranch();
      // Items of other kinds make no widget here and fall through to creation by type, as does an
      // item for which the factory returns null.
      if (item->type == PackageItemType::Component || item->type == PackageItemType::Image ||
          item->type == PackageItemType::MovieClip) {
        Ref<Widget> w = WidgetFactory::newObject(item);
        if (w != nullptr) {
          // For a component item this builds its whole subtree, coming back to this function for
          // its children. The Building guard stops that recursion when items nest themselves. The
          // widget therefore has its own content before the parent's element is applied to it.
          w->ConstructFromResource();
          return w;
        }
      }
    } else {
      HalvaneEngine::Debug::LogError("UI package: the child '" + Str(e, "name").value_or("") + "' names the item '" +
                                     *src + "', which is not there.");
    }
  }
  // Also reached by a child whose "src" gave no widget, so such a child needs a valid "type" to
  // become anything but a plain component.
  if (!knownType)
    HalvaneEngine::Debug::LogError("UI package: the child '" + Str(e, "name").value_or("") +
                                   "' has an unknown type; it is made a plain component.");
  Ref<Widget> w = WidgetFactory::newObject(type);
  // The factory may give null for a type; the plain component then keeps the child's place.
  if (w == nullptr) w = WidgetFactory::newObject(ObjectType::Component);
  return w;
}

// Turns a null buffer into an ArgumentNullException and returns the pointer, so that it can be
// used in the same expression.
ByteBuffer* Need(ByteBuffer* buffer) {
  if (buffer == nullptr) throw System::ArgumentNullException("A buffer is needed.", "buffer");
  return buffer;
}
// The reference points into the description the buffer holds, so the buffer must outlive its use.
// An index outside -1 .. childCount()-1 throws in Element.
const json& ElementOf(ByteBuffer* buffer, int32_t beginPos) { return Need(buffer)->Element(beginPos); }
// The element the buffer's position names (relations, scroll settings).
const json& ElementAtPosition(ByteBuffer* buffer) { return ElementOf(buffer, Need(buffer)->position); }

// Runs once for the component's own description and, for a child, again with the values of the
// parent's element. Fields that are missing are left alone, so the second run overrides just what
// the parent names. The mode is set first and the selected state last, when titles and icons are
// in place.
void ApplyButton(ButtonWidget* b, const json& p) {
  if (!p.is_object()) return;
  if (auto m = EnumOf<ButtonMode>(p, "mode", 3)) b->set_mode(*m);
  if (auto t = Str(p, "title")) b->set_title(Expand(*t));
  if (auto t = Str(p, "selectedTitle")) b->set_selectedTitle(Expand(*t));
  if (auto t = Str(p, "icon")) b->set_icon(*t);
  if (auto t = Str(p, "selectedIcon")) b->set_selectedIcon(*t);
  if (auto c = ColorOf(p, "titleColor")) b->set_titleColor(*c);
  if (auto n = Num(p, "titleFontSize")) b->set_titleFontSize(Int(*n));
  if (auto s = Str(p, "sound"))
    if (PackageItem* item = WidgetPackage::getItemByURL(*s)) {
      // load() is called for what it stores in the item; the clip is read from the item
      // afterwards, so the order matters. The returned value is not used.
      System::Any a = item->load();
      b->sound = item->audioClip;
    }
  if (auto v = Num(p, "soundVolumeScale")) b->soundVolumeScale = static_cast<float>(*v);
  if (auto v = Bool(p, "selected")) b->set_selected(*v);
}

void ApplyLabel(LabelWidget* l, const json& p) {
  if (!p.is_object()) return;
  if (auto t = Str(p, "title")) l->set_title(Expand(*t));
  if (auto t = Str(p, "icon")) l->set_icon(*t);
  if (auto c = ColorOf(p, "titleColor")) l->set_titleColor(*c);
  if (auto n = Num(p, "titleFontSize")) l->set_titleFontSize(Int(*n));
}

// An entry that is not a string becomes nullopt instead of being dropped, which keeps positions
// aligned between items, values and icons: ["a", 5, "c"] still has "c" at index 2. A missing key
// gives nullopt, and ApplyComboBox then keeps the current list.
ComboBoxWidget::Texts TextsOf(const json& p, const char* key) {
  const json* v = Find(p, key);
  if (v == nullptr || !v->is_array()) return std::nullopt;
  std::vector<std::optional<std::string>> out;
  for (const json& x : *v) out.push_back(x.is_string() ? std::optional<std::string>(Expand(x.get<std::string>())) : std::nullopt);
  return out;
}

// The lists go in before selectedIndex, because the index refers to them.
void ApplyComboBox(ComboBoxWidget* c, const json& p) {
  if (!p.is_object()) return;
  if (auto t = TextsOf(p, "items")) c->set_items(t);
  if (auto t = TextsOf(p, "values")) c->set_values(t);
  if (auto t = TextsOf(p, "icons")) c->set_icons(t);
  if (auto t = Str(p, "title")) c->set_title(Expand(*t));
  if (auto n = Num(p, "selectedIndex")) c->set_selectedIndex(Int(*n));
}

// Shared by progress bars and sliders. The range is set before the value, so the value is applied
// against the new min and max and not the previous ones.
template <class Bar>
void ApplyRange(Bar* b, const json& p) {
  if (!p.is_object()) return;
  if (auto t = EnumOf<ProgressTitleType>(p, "titleType", 4)) b->set_titleType(*t);
  if (auto n = Num(p, "min")) b->set_min(*n);
  if (auto n = Num(p, "max")) b->set_max(*n);
  if (auto n = Num(p, "value")) b->set_value(*n);
  // Compile-time test: "reverse" is read just for bar types that have set_reverse, so one template
  // serves both kinds.
  if constexpr (requires { b->set_reverse(true); })
    if (auto v = Bool(p, "reverse")) b->set_reverse(*v);
}

// Picks the widget's kind by cast and hands over the object stored under that kind's key. When the
// key is missing, value() returns a null json, which the Apply functions ignore through their
// is_object() check. A widget of none of these kinds is left as it is.
void ApplyExtension(CompositeWidget* w, const json& p) {
  if (auto* b = dynamic_cast<ButtonWidget*>(w)) ApplyButton(b, p.value("button", json()));
  else if (auto* l = dynamic_cast<LabelWidget*>(w)) ApplyLabel(l, p.value("label", json()));
  else if (auto* c = dynamic_cast<ComboBoxWidget*>(w)) ApplyComboBox(c, p.value("comboBox", json()));
  else if (auto* pb = dynamic_cast<ProgressBarWidget*>(w)) ApplyRange(pb, p.value("progressBar", json()));
  else if (auto* s = dynamic_cast<SliderWidget*>(w)) {
    const json q = p.value("slider", json());
    ApplyRange(s, q);
    if (auto v = Bool(q, "wholeNumbers")) s->set_wholeNumbers(*v);
  }
}

// Names are lower case with '-', the form RelationOf brings its input to; an entry spelled
// otherwise would not be found.
const std::pair<const char*, RelationType> kRelationNames[] = {
    {"left-left", RelationType::Left_Left},         {"left-center", RelationType::Left_Center},
    {"left-right", RelationType::Left_Right},       {"center-center", RelationType::Center_Center},
    {"right-left", RelationType::Right_Left},       {"right-center", RelationType::Right_Center},
    {"right-right", RelationType::Right_Right},     {"top-top", RelationType::Top_Top},
    {"top-middle", RelationType::Top_Middle},       {"top-bottom", RelationType::Top_Bottom},
    {"middle-middle", RelationType::Middle_Middle}, {"bottom-top", RelationType::Bottom_Top},
    {"bottom-middle", RelationType::Bottom_Middle}, {"bottom-bottom", RelationType::Bottom_Bottom},
    {"width", RelationType::Width},                 {"height", RelationType::Height},
    {"leftext-left", RelationType::LeftExt_Left},   {"leftext-right", RelationType::LeftExt_Right},
    {"rightext-left", RelationType::RightExt_Left}, {"rightext-right", RelationType::RightExt_Right},
    {"topext-top", RelationType::TopExt_Top},       {"topext-bottom", RelationType::TopExt_Bottom},
    {"bottomext-top", RelationType::BottomExt_Top}, {"bottomext-bottom", RelationType::BottomExt_Bottom},
    {"size", RelationType::Size},
};

// Accepts the enum's integer value or a name in any case with '_' or '-': "Left_Center" becomes
// "left-center" and matches RelationType::Left_Center. Size is taken as the highest value, so a
// relation added after it would need this bound moved. A number written with a fraction, such as
// 2.0, is not an integer to the JSON library and gives nullopt.
std::optional<RelationType> RelationOf(const json& v) {
  if (v.is_number_integer()) {
    int64_t i = v.get<int64_t>();
    if (i < 0 || i > static_cast<int64_t>(RelationType::Size)) return std::nullopt;
    return static_cast<RelationType>(i);
  }
  if (!v.is_string()) return std::nullopt;
  std::string s = System::AsciiToLower(v.get<std::string>());
  std::replace(s.begin(), s.end(), '_', '-');
  for (auto& [n, t] : kRelationNames)
    if (s == n) return t;
  return std::nullopt;
}

}  // namespace

// ---- Widget ---------------------------------------------------------------------------------------------------

void Widget::Setup_BeforeAdd(ByteBuffer* buffer, int32_t beginPos) {
  // Runs before the widget joins its parent, so nothing here may look up siblings or controllers;
  // that is left to Setup_AfterAdd. A field missing from the element keeps the value the widget
  // got from its package item.
  const json& e = ElementOf(buffer, beginPos);
  if (auto v = Str(e, "id")) _id = *v;
  if (auto v = Str(e, "name")) name = *v;
  if (auto v = Vec2(e, "xy")) SetXY(v->x, v->y);
  // The initial size is stored in whole units while SetSize gets the exact numbers: [100.5, 40]
  // gives initWidth 100 and a width request of 100.5.
  if (auto v = Vec2(e, "size")) {
    initWidth = Int(v->x);
    initHeight = Int(v->y);
    SetSize(v->x, v->y, true);
  }
  if (auto v = Floats(e, "minSize", 2)) {
    minWidth = Int(v->at(0));
    minHeight = Int(v->at(1));
  }
  if (auto v = Floats(e, "maxSize", 2)) {
    maxWidth = Int(v->at(0));
    maxHeight = Int(v->at(1));
  }
  if (auto v = Vec2(e, "scale")) SetScale(v->x, v->y);
  if (auto v = Vec2(e, "skew")) set_skew(*v);
  if (auto v = Vec2(e, "pivot")) SetPivot(v->x, v->y, Bool(e, "pivotAsAnchor").value_or(false));
  if (auto v = Num(e, "alpha")) set_alpha(static_cast<float>(*v));
  if (auto v = Num(e, "rotation")) set_rotation(static_cast<float>(*v));
  if (auto v = Bool(e, "visible")) set_visible(*v);
  if (auto v = Bool(e, "touchable")) set_touchable(*v);
  if (auto v = Bool(e, "grayed")) set_grayed(*v);
  // The count comes from the last accepted enumerator, so Custom3 has to stay the highest
  // BlendMode value.
  if (auto v = EnumOf<BlendMode>(e, "blendMode", static_cast<int32_t>(BlendMode::Custom3) + 1)) set_blendMode(*v);
  if (auto v = Str(e, "tooltips")) tooltips = Expand(*v);
  // Stored as written; unlike tooltips and text, "{key}" is not expanded here.
  if (auto v = Str(e, "data")) data = System::Any(*v);
  if (auto v = Num(e, "sortingOrder")) set_sortingOrder(Int(*v));
  // The widget has no parent at this point during component building, so TranslationKey relies on
  // settingUpIn. The setters for text and icon may be overridden: LoaderWidget treats the icon as
  // its URL.
  if (auto v = TextOf(e, "text", TranslationKey(this, e))) set_text(v);
  if (auto v = Str(e, "icon")) set_icon(v);
}

// Must run once the siblings have been added: relations and groups find them by id, and gears find
// their controller by name in the parent. The caller makes a second pass over the children for
// this reason.
void Widget::Setup_AfterAdd(ByteBuffer* buffer, int32_t beginPos) {
  const json& e = ElementOf(buffer, beginPos);
  // Relations::Setup reads the element named by buffer->position, so the position is set for the
  // call and put back afterwards, also when it throws. The buffer is shared by the component's
  // children, and a changed position would leak into later reads.
  int32_t kept = buffer->position;
  buffer->position = beginPos;
  try {
    _relations->Setup(buffer, false);
  } catch (...) {
    buffer->position = kept;
    throw;
  }
  buffer->position = kept;
  // An id that belongs to no sibling, or to one that is not a group, leaves the widget without a
  // group.
  if (auto g = Str(e, "group"); g && _parent != nullptr)
    if (auto* group = dynamic_cast<GroupWidget*>(_parent->GetChildById(*g))) set_group(group);
  const json* gears = Find(e, "gears");
  if (gears == nullptr || !gears->is_array() || _parent == nullptr) return;
  for (const json& ge : *gears) {
    std::optional<std::string> type = Str(ge, "type");
    if (!type) continue;
    // The index is both the gear kind and its slot in _gears. Unknown kinds are skipped, and a
    // second gear of the same kind replaces the first.
    int32_t index = *type == "display" ? 0 : *type == "xy" ? 1 : *type == "size" ? 2 : *type == "look" ? 3 : -1;
    if (index < 0) continue;
    Ref<GearBase> gear;
    switch (index) {
      case 0: gear = Ref<GearBase>(new GearDisplay(this)); break;
      case 1: gear = Ref<GearBase>(new GearXY(this)); break;
      case 2: gear = Ref<GearBase>(new GearSize(this)); break;
      default: gear = Ref<GearBase>(new GearLook(this)); break;
    }
    std::optional<std::string> controller = Str(ge, "controller");
    gear->controller = controller ? _parent->GetController(*controller) : nullptr;
    // A gear whose controller is not found is dropped before it is stored, so gears stored here
    // have a controller.
    if (gear->controller == nullptr) continue;
    // Setup comes before Apply because it records the owner's present values as defaults; applying
    // first would record a page's values instead. Apply then brings the widget to the page
    // selected now.
    gear->Setup(ge);
    _gears[index] = gear;
    gear->Apply();
  }
}

// Reapplies the gears bound to c. Slots for kinds the description did not give are null.
void Widget::HandleControllerChanged(Controller* c) {
  for (auto& g : _gears)
    if (g != nullptr && g->controller == c) g->Apply();
}

// ---- Gears ----------------------------------------------------------------------------------------------------

int32_t GearBase::PageIndex(const std::string& key) const {
  // Finds a page by name first and by number second. With pages "2", "a", "b" the key "2" gives
  // index 0, while "1" matches no name and gives index 1. The result is -1 when neither fits,
  // which callers must skip.
  if (controller == nullptr) return -1;
  for (int32_t i = 0; i < controller->pageCount(); ++i)
    if (controller->GetPageName(i) == key) return i;
  // Digits alone rule out signs and spaces, and fewer than ten of them keep std::stoi in range:
  // the largest is 999999999.
  if (!key.empty() && key.size() < 10 && std::all_of(key.begin(), key.end(), [](unsigned char c) { return std::isdigit(c); })) {
    int32_t i = std::stoi(key);
    return i < controller->pageCount() ? i : -1;
  }
  return -1;
}

// The base gear has no values of its own to read; the derived gears override this.
void GearBase::Setup(const json& element) { (void)element; }

// "pages" is an array here, while the other gears use an object keyed by page. Integers are turned
// into text and go through PageIndex, so a page named "1" wins over index 1 in both spellings.
// Pages that cannot be found are left out.
void GearDisplay::Setup(const json& element) {
  const json* p = Find(element, "pages");
  if (p == nullptr || !p->is_array()) return;
  for (const json& x : *p) {
    int32_t i = x.is_string() ? PageIndex(x.get<std::string>()) : x.is_number_integer() ? PageIndex(std::to_string(x.get<int64_t>())) : -1;
    if (i >= 0) pages.push_back(i);
  }
}
// Without a controller the widget shows. With one, it shows on the listed pages, so an empty list
// hides it on every page.
bool GearDisplay::Connected() const {
  return controller == nullptr ||
         std::find(pages.begin(), pages.end(), controller->selectedIndex()) != pages.end();
}
void GearDisplay::Apply() { owner->set_visible(Connected()); }

namespace {
// Reads a gear's values of N numbers per page. pageIndex is passed in as a function because each
// gear resolves keys with its own controller. Entries that are malformed or name an unknown page
// are skipped, leaving those pages to the default.
template <size_t N>
void ReadValues(const GearBase& gear, const json& element, std::map<int32_t, std::array<float, N>>& values,
                std::optional<std::array<float, N>>& def, const std::function<int32_t(const std::string&)>& pageIndex) {
  auto read = [](const json& v) -> std::optional<std::array<float, N>> {
    if (!v.is_array() || v.size() < N) return std::nullopt;
    std::array<float, N> out{};
    for (size_t i = 0; i < N; ++i) {
      // Booleans count as 1 and 0, so GearLook can write its grayed and touchable values as true
      // or false. Numbers beyond the first N are ignored.
      if (!v[i].is_number() && !v[i].is_boolean()) return std::nullopt;
      out[i] = v[i].is_boolean() ? (v[i].get<bool>() ? 1.f : 0.f) : v[i].get<float>();
    }
    return out;
  };
  (void)gear;
  if (const json* p = Find(element, "pages"); p != nullptr && p->is_object())
    for (auto& [key, v] : p->items()) {
      int32_t i = pageIndex(key);
      if (auto a = read(v); a && i >= 0) values[i] = *a;
    }
  if (const json* d = Find(element, "default")) def = read(*d);
}
// The selected page's values win, then the default. nullopt means there is nothing to apply, and
// the owner stays as it is.
template <size_t N>
std::optional<std::array<float, N>> Pick(const Controller* c, const std::map<int32_t, std::array<float, N>>& values,
                                         const std::optional<std::array<float, N>>& def) {
  if (c == nullptr) return std::nullopt;
  auto it = values.find(c->selectedIndex());
  if (it != values.end()) return it->second;
  return def;
}
}  // namespace

void GearXY::Setup(const json& element) {
  std::map<int32_t, std::array<float, 2>> v;
  std::optional<std::array<float, 2>> d;
  ReadValues<2>(*this, element, v, d, [this](const std::string& k) { return PageIndex(k); });
  for (auto& [i, a] : v) values[i] = Vector2(a[0], a[1]);
  // Without a given default the owner's position at set-up is kept, so switching to a page with no
  // entry moves the widget back there.
  if (d) defaultValue = Vector2((*d)[0], (*d)[1]);
  else defaultValue = owner->xy();
}
// Does the same choice as Pick, but on Vector2 values.
void GearXY::Apply() {
  if (controller == nullptr) return;
  auto it = values.find(controller->selectedIndex());
  std::optional<Vector2> v = it != values.end() ? std::optional<Vector2>(it->second) : defaultValue;
  if (v) owner->SetXY(v->x, v->y);
}

void GearSize::Setup(const json& element) {
  std::map<int32_t, std::array<float, 2>> two;
  // The first pass takes entries of four numbers: width, height, scaleX, scaleY. The second reads
  // the same element for two, and since longer arrays also pass there, it finds the four-number
  // entries again.
  ReadValues<4>(*this, element, values, defaultValue, [this](const std::string& k) { return PageIndex(k); });
  // Pages may give only width and height.
  std::optional<std::array<float, 2>> d2;
  ReadValues<2>(*this, element, two, d2, [this](const std::string& k) { return PageIndex(k); });
  // The count() check keeps four-number entries from being replaced by their shortened form. A
  // page given as [100, 50] becomes {100, 50, scaleX, scaleY} with the owner's scale at set-up.
  for (auto& [i, a] : two)
    if (!values.count(i)) values[i] = {a[0], a[1], owner->scaleX(), owner->scaleY()};
  // The default is, in order, the four-number one, the two-number one completed with the owner's
  // scale, or the owner's size and scale at set-up.
  if (!defaultValue)
    defaultValue = d2 ? std::array<float, 4>{(*d2)[0], (*d2)[1], owner->scaleX(), owner->scaleY()}
                      : std::array<float, 4>{owner->width(), owner->height(), owner->scaleX(), owner->scaleY()};
}
// Size and scale are applied together, so a page change sets both, also when the page gave just a
// size.
void GearSize::Apply() {
  if (auto v = Pick<4>(controller, values, defaultValue)) {
    owner->SetSize((*v)[0], (*v)[1]);
    owner->SetScale((*v)[2], (*v)[3]);
  }
}

// The order is alpha, rotation, grayed, touchable: [0.5, 90, false, true] is kept as {0.5, 90, 0,
// 1}. Without a default the owner's present look is recorded in the same order, so pages without
// an entry return to it.
void GearLook::Setup(const json& element) {
  ReadValues<4>(*this, element, values, defaultValue, [this](const std::string& k) { return PageIndex(k); });
  if (!defaultValue)
    defaultValue = std::array<float, 4>{owner->alpha(), owner->rotation(), owner->grayed() ? 1.f : 0.f,
                                        owner->touchable() ? 1.f : 0.f};
}
void GearLook::Apply() {
  if (auto v = Pick<4>(controller, values, defaultValue)) {
    owner->set_alpha((*v)[0]);
    owner->set_rotation((*v)[1]);
    // The two flags are stored as floats; anything other than 0 is on.
    owner->set_grayed((*v)[2] != 0);
    owner->set_touchable((*v)[3] != 0);
  }
}

// ---- Relations and controllers --------------------------------------------------------------------------------

// Reads the relations of the element at buffer->position: targets are the owner's siblings by id, or its parent
// for an empty or missing target.
void Relations::Setup(ByteBuffer* buffer, bool parentToChild) {
  (void)parentToChild;
  const json& e = ElementAtPosition(buffer);
  const json* rels = Find(e, "relations");
  if (rels == nullptr || !rels->is_array()) return;
  CompositeWidget* parent = _owner->parent();
  for (const json& r : *rels) {
    std::string targetId = Str(r, "target").value_or("");
    Widget* target = targetId.empty() ? static_cast<Widget*>(parent)
                                      : (parent != nullptr ? parent->GetChildById(targetId) : nullptr);
    // Skips a relation whose target id is not found, one to the widget itself, and, when the owner
    // has no parent, each relation, since both kinds of target come from the parent.
    if (target == nullptr || target == _owner) continue;
    bool percent = Bool(r, "percent").value_or(false);
    const json* types = Find(r, "types");
    if (types == nullptr || !types->is_array()) continue;
    // One target can carry several relation types, which share the same percent setting. Unknown
    // types are passed over without affecting the others.
    for (const json& t : *types)
      if (auto type = RelationOf(t)) Add(target, *type, percent);
  }
}

// Reads the controller at buffer->position of the description's "controllers": its name, pages (names, or
// objects with a name and an id) and selected page.
void Controller::Setup(ByteBuffer* buffer) {
  // Here position is an index into the "controllers" list and not a child element, so the
  // description itself is read through -1. ConstructFromResource sets the position before each
  // call; one outside the list throws.
  const json& d = ElementOf(buffer, -1);
  const json* list = Find(d, "controllers");
  if (list == nullptr || !list->is_array() || buffer->position < 0 ||
      buffer->position >= static_cast<int32_t>(list->size()))
    throw System::ArgumentOutOfRangeException("No controller element at the buffer's position.", "buffer");
  const json& e = (*list)[static_cast<size_t>(buffer->position)];
  if (auto n = Str(e, "name")) name = *n;
  // Drops pages from before, so setting the controller up again does not append to the old ones.
  ClearPages();
  if (const json* pages = Find(e, "pages"); pages != nullptr && pages->is_array())
    for (const json& p : *pages) {
      if (p.is_string()) {
        AddPage(p.get<std::string>());
      } else if (p.is_object()) {
        AddPage(Str(p, "name").value_or(""));
        // AddPage has just appended the page, so back() is its id, which the description's id
        // replaces.
        if (auto id = Str(p, "id")) _pageIds.back() = *id;
      }
    }
  // Selected after the pages exist, because the index is checked against their count. An index out
  // of range is ignored and the selection stays as it was.
  if (auto s = Num(e, "selected"); s && pageCount() > 0) {
    int32_t i = Int(*s);
    if (i >= 0 && i < pageCount()) SetSelectedIndex(i);
  }
}

// Reads the "scroll" object of the element at buffer->position (-1: the component's own description).
void ScrollPane::Setup(ByteBuffer* buffer) {
  const json& e = ElementAtPosition(buffer);
  const json* p = Find(e, "scroll");
  if (p == nullptr || !p->is_object()) return;
  if (auto v = Bool(*p, "bouncebackEffect")) bouncebackEffect = *v;
  if (auto v = Bool(*p, "touchEffect")) touchEffect = *v;
  if (auto v = Bool(*p, "inertiaDisabled")) inertiaDisabled = *v;
  if (auto v = Bool(*p, "snapToItem")) snapToItem = *v;
  if (auto v = Bool(*p, "pageMode")) set_pageMode(*v);
  if (auto v = Bool(*p, "mouseWheelEnabled")) mouseWheelEnabled = *v;
  if (auto v = Num(*p, "scrollStep")) scrollStep = static_cast<float>(*v);
  if (auto v = Num(*p, "decelerationRate")) decelerationRate = static_cast<float>(*v);
  // Bars, header and footer are components by "ui://" URL.
  auto part = [&](const char* key) -> Ref<Widget> {
    std::optional<std::string> url = Str(*p, key);
    return url ? WidgetPackage::createObjectFromURL(*url) : nullptr;
  };
  // The Ref locals own the new widgets while the casts below give plain pointers; they must stay
  // in scope until SetScrollBars and SetHeaderFooter have been called.
  Ref<Widget> hz = part("hzScrollBar"), vt = part("vtScrollBar");
  auto* hzBar = dynamic_cast<ScrollBarWidget*>(hz.get());
  auto* vtBar = dynamic_cast<ScrollBarWidget*>(vt.get());
  // One part is enough, the other is then passed as null. A URL that makes a widget of the wrong
  // kind counts as absent, because its cast gives null.
  if (hzBar != nullptr || vtBar != nullptr) SetScrollBars(hzBar, vtBar);
  Ref<Widget> header = part("header"), footer = part("footer");
  auto* h = dynamic_cast<CompositeWidget*>(header.get());
  auto* f = dynamic_cast<CompositeWidget*>(footer.get());
  if (h != nullptr || f != nullptr) SetHeaderFooter(h, f);
}

// A composite (the component itself, or a list child) with a "scroll" object scrolls its content.
static void SetupScroll(CompositeWidget* w, ByteBuffer* buffer, int32_t beginPos) {
  // beginPos -1 reads the component's own "scroll", an index that of the child's element in the
  // parent. Without such an object no pane is created.
  const json* p = Find(buffer->Element(beginPos), "scroll");
  if (p == nullptr || !p->is_object()) return;
  // Reuses the pane when the widget has one, so a list whose own component already scrolls gets
  // its settings changed by the parent's element and not a second pane.
  Ref<ScrollPane> pane = w->scrollPane() != nullptr ? Ref<ScrollPane>(w->scrollPane()) : Ref<ScrollPane>(new ScrollPane(w));
  int32_t kept = buffer->position;
  // ScrollPane::Setup reads the element at buffer->position, so the position is switched for the
  // call and restored on both ways out.
  buffer->position = beginPos;
  try {
    pane->Setup(buffer);
  } catch (...) {
    buffer->position = kept;
    throw;
  }
  buffer->position = kept;
}

// ---- Composite widgets ----------------------------------------------------------------------------------------

void CompositeWidget::ConstructFromResource() {
  // A composite without a description has nothing to build, but its extension and hook still run,
  // so they can count on being called either way.
  if (packageItem == nullptr || packageItem->description == nullptr) {
    ConstructExtension();
    RunConstructHook();
    return;
  }
  // Lives until the function returns and so covers the building of the children, where the
  // recursion happens.
  Building guard(packageItem.get());
  // Holds the item for the whole call. d refers into its description, and the hooks at the end
  // could change packageItem.
  Ref<PackageItem> item = packageItem;
  Ref<ByteBuffer> buffer(new ByteBuffer(item->description));
  const json& d = *item->description;
  sourceWidth = item->width;
  sourceHeight = item->height;
  initWidth = sourceWidth;
  initHeight = sourceHeight;
  // The item's size is set before the children are added. A size given by the parent's element
  // comes later, through Setup_BeforeAdd.
  SetSize(static_cast<float>(sourceWidth), static_cast<float>(sourceHeight));
  if (auto v = Vec2(d, "pivot")) SetPivot(v->x, v->y, Bool(d, "pivotAsAnchor").value_or(false));
  if (auto v = Bool(d, "opaque")) opaque = *v;
  if (auto m = Floats(d, "margin", 4)) margin = Margin{Int(m->at(0)), Int(m->at(1)), Int(m->at(2)), Int(m->at(3))};
  SetupScroll(this, buffer.get(), -1);

  // Controllers come before the children, whose gears and related controllers look them up by name
  // in Setup_AfterAdd.
  if (const json* cs = Find(d, "controllers"); cs != nullptr && cs->is_array())
    for (size_t i = 0; i < cs->size(); ++i) {
      Ref<Controller> c(new Controller());
      buffer->position = static_cast<int32_t>(i);
      c->Setup(buffer.get());
      AddController(c.get());
    }
  buffer->position = 0;

  // Children are recorded in element order, one for each element, so an index in this list is also
  // the element index the second pass needs.
  std::vector<Ref<Widget>> made;
  for (int32_t i = 0; i < buffer->childCount(); ++i) {
    const json& e = buffer->Element(i);
    // Built before settingUpIn is changed: a component child sets settingUpIn for its own children
    // and restores it before returning.
    Ref<Widget> child = MakeChild(this, e);
    // Set-up reads the component it is for (the translation keys) before the child joins it.
    const CompositeWidget* outer = settingUpIn;
    settingUpIn = this;
    try {
      child->Setup_BeforeAdd(buffer.get(), i);
    } catch (...) {
      // Restored on failure too; a leftover pointer would give later widgets on this thread the
      // wrong translation keys, or point to a destroyed component.
      settingUpIn = outer;
      throw;
    }
    settingUpIn = outer;
    // Joins after its own set-up. Adding in element order leaves earlier elements in place for
    // later ones.
    AddChild(child.get());
    made.push_back(child);
  }
  // A separate pass, so that an element can refer to siblings that come after it in the
  // description.
  for (int32_t i = 0; i < static_cast<int32_t>(made.size()); ++i) made[static_cast<size_t>(i)]->Setup_AfterAdd(buffer.get(), i);

  if (const json* ts = Find(d, "transitions"); ts != nullptr && ts->is_array())
    for (const json& te : *ts) {
      Ref<Transition> t(new Transition(this));
      t->Setup(te);
      AddTransition(t.get());
    }
  // The description's own button, label or bar values are applied now that the children exist. If
  // this component is itself a child, the parent's values follow later in its Setup_AfterAdd.
  ApplyExtension(this, d);
  // Goes over a copy of the list, so a change to _controllers during ApplyController cannot
  // invalidate the loop. The Refs in the copy keep the controllers alive meanwhile.
  for (auto& c : std::vector<Ref<Controller>>(_controllers)) ApplyController(c.get());
  // The extension and then the hook run last and find children, relations, gears and transitions
  // in place.
  ConstructExtension();
  RunConstructHook();
}

// A component child's instance values: its own extension's fields as the parent's element gives them.
void ButtonWidget::Setup_AfterAdd(ByteBuffer* buffer, int32_t beginPos) {
  // The base goes first, so relations and gears are set up before the button's values. Those
  // values override what the button's own item set during construction.
  CompositeWidget::Setup_AfterAdd(buffer, beginPos);
  const json& e = buffer->Element(beginPos);
  ApplyButton(this, e.value("button", json()));
  // The controller is one of the parent's, not of the button itself. The page id is read just when
  // a controller name was given, which also proves that "button" exists: reading a missing key of
  // a const json with [] is not allowed.
  if (auto c = Str(e.value("button", json()), "relatedController"); c && parent() != nullptr) {
    set_relatedController(parent()->GetController(*c));
    if (auto p = Str(e["button"], "relatedPageId")) set_relatedPageId(*p);
  }
}
void LabelWidget::Setup_AfterAdd(ByteBuffer* buffer, int32_t beginPos) {
  CompositeWidget::Setup_AfterAdd(buffer, beginPos);
  ApplyLabel(this, buffer->Element(beginPos).value("label", json()));
}
// The parent's lists replace the ones from the combo box's own item as a whole; they are not
// merged entry by entry.
void ComboBoxWidget::Setup_AfterAdd(ByteBuffer* buffer, int32_t beginPos) {
  CompositeWidget::Setup_AfterAdd(buffer, beginPos);
  ApplyComboBox(this, buffer->Element(beginPos).value("comboBox", json()));
}
void ProgressBarWidget::Setup_AfterAdd(ByteBuffer* buffer, int32_t beginPos) {
  CompositeWidget::Setup_AfterAdd(buffer, beginPos);
  ApplyRange(this, buffer->Element(beginPos).value("progressBar", json()));
}
// Repeats the steps ApplyExtension took for the slider's own description, now with the parent's
// values.
void SliderWidget::Setup_AfterAdd(ByteBuffer* buffer, int32_t beginPos) {
  CompositeWidget::Setup_AfterAdd(buffer, beginPos);
  const json p = buffer->Element(beginPos).value("slider", json());
  ApplyRange(this, p);
  if (auto v = Bool(p, "wholeNumbers")) set_wholeNumbers(*v);
}

// A list's layout comes before it joins; its items after, so they can be made from the pool.
void ListWidget::Setup_BeforeAdd(ByteBuffer* buffer, int32_t beginPos) {
  CompositeWidget::Setup_BeforeAdd(buffer, beginPos);
  // Uses the list's element in the parent, so an instance can be given scrolling that its own
  // component does not describe.
  SetupScroll(this, buffer, beginPos);
  const json p = buffer->Element(beginPos).value("list", json());
  if (!p.is_object()) return;
  if (auto v = EnumOf<ListLayoutType>(p, "layout", 5)) set_layout(*v);
  if (auto v = Num(p, "lineCount")) set_lineCount(Int(*v));
  if (auto v = Num(p, "columnCount")) set_columnCount(Int(*v));
  if (auto v = Num(p, "lineGap")) set_lineGap(Int(*v));
  if (auto v = Num(p, "columnGap")) set_columnGap(Int(*v));
  if (auto v = EnumOf<AlignType>(p, "align", 3)) set_align(*v);
  if (auto v = EnumOf<VertAlignType>(p, "verticalAlign", 3)) set_verticalAlign(*v);
  if (auto v = EnumOf<ListSelectionMode>(p, "selectionMode", 4)) selectionMode = *v;
  if (auto v = Bool(p, "autoResizeItem")) set_autoResizeItem(*v);
  // The URL is normalized here, as item URLs are in Setup_AfterAdd, so both reach the list in the
  // same form.
  if (auto v = Str(p, "defaultItem")) defaultItem = WidgetPackage::normalizeURL(*v);
}
void ListWidget::Setup_AfterAdd(ByteBuffer* buffer, int32_t beginPos) {
  CompositeWidget::Setup_AfterAdd(buffer, beginPos);
  const json p = buffer->Element(beginPos).value("list", json());
  const json* items = Find(p, "items");
  if (items == nullptr || !items->is_array()) return;
  for (const json& it : *items) {
    std::optional<std::string> url = Str(it, "url");
    // An item without a URL passes nullopt and leaves the choice to AddItemFromPool. If no widget
    // comes back, the entry is skipped and the following ones are still made.
    Widget* w = AddItemFromPool(url ? WidgetPackage::normalizeURL(*url) : std::nullopt);
    if (w == nullptr) continue;
    if (auto v = Str(it, "name")) w->name = *v;
    if (auto v = Str(it, "title")) w->set_text(Expand(*v));
    if (auto v = Str(it, "icon")) w->set_icon(*v);
    // Acts on true alone, and just for items that are buttons; a false value does not deselect
    // anything.
    if (auto v = Bool(it, "selected"); v && *v)
      if (auto* b = dynamic_cast<ButtonWidget*>(w)) b->set_selected(true);
  }
}

// ---- The simple kinds -----------------------------------------------------------------------------------------

void ImageWidget::ConstructFromResource() {
  if (packageItem == nullptr) return;
  // The branch is resolved first, then the high-resolution variant of that branch. Just the
  // texture comes from this item; sizes are taken from packageItem, so a 200x100 variant of a
  // 100x50 image still lays out as 100x50.
  PackageItem* item = packageItem->getBranch()->getHighResolution();
  sourceWidth = initWidth = packageItem->width;
  sourceHeight = initHeight = packageItem->height;
  // Loads the asset, which has to happen before the texture is read from the item.
  if (item->owner != nullptr) item->owner->getItemAsset(item);
  texture = item->texture;
  SetSize(static_cast<float>(sourceWidth), static_cast<float>(sourceHeight));
}
void ImageWidget::Setup_BeforeAdd(ByteBuffer* buffer, int32_t beginPos) {
  // Position, size and the other common values come first; the image's own fields follow.
  Widget::Setup_BeforeAdd(buffer, beginPos);
  const json& e = buffer->Element(beginPos);
  if (auto c = ColorOf(e, "color")) set_color(*c);
  if (auto v = EnumOf<FlipType>(e, "flip", 4)) flip = *v;
  if (auto v = EnumOf<FillMethod>(e, "fillMethod", 6)) fillMethod = *v;
  if (auto v = Num(e, "fillOrigin")) fillOrigin = Int(*v);
  if (auto v = Bool(e, "fillClockwise")) fillClockwise = *v;
  if (auto v = Num(e, "fillAmount")) set_fillAmount(static_cast<float>(*v));
}

// Creates the MovieClip that content() casts to. The static_cast there is unchecked and relies on
// the display object remaining this clip.
MovieClipWidget::MovieClipWidget() : Widget(Ref<DisplayObject>(new MovieClip())) {}
MovieClip* MovieClipWidget::content() const { return static_cast<MovieClip*>(_displayObject.get()); }
void MovieClipWidget::ConstructFromResource() {
  if (packageItem == nullptr) return;
  // The frames come from the branch item, the size from packageItem. Unlike images, no
  // high-resolution variant is looked up.
  PackageItem* item = packageItem->getBranch();
  sourceWidth = initWidth = packageItem->width;
  sourceHeight = initHeight = packageItem->height;
  if (item->owner != nullptr) item->owner->getItemAsset(item);
  std::vector<MovieClipFrame> frames;
  // Null frames are left out, so a frame's index in the clip can be lower than in the item. The
  // textures are shared with the item through their Refs.
  if (item->frames)
    for (auto& f : *item->frames)
      if (f != nullptr) frames.push_back(MovieClipFrame{f->texture, f->addDelay});
  content()->frames = std::move(frames);
  content()->interval = item->interval;
  content()->repeatDelay = item->repeatDelay;
  content()->swing = item->swing;
  SetSize(static_cast<float>(sourceWidth), static_cast<float>(sourceHeight));
}
void MovieClipWidget::Setup_BeforeAdd(ByteBuffer* buffer, int32_t beginPos) {
  Widget::Setup_BeforeAdd(buffer, beginPos);
  const json& e = buffer->Element(beginPos);
  if (auto v = Bool(e, "playing")) content()->playing = *v;
  // set_frame clamps to the frames there are, so they must be in the clip already; MakeChild calls
  // ConstructFromResource before this set-up.
  if (auto v = Num(e, "frame")) content()->set_frame(Int(*v));
  if (auto c = ColorOf(e, "color")) content()->color = *c;
}

void ShapeWidget::Setup_BeforeAdd(ByteBuffer* buffer, int32_t beginPos) {
  // The base sets the size first, since the drawing calls below are not given one.
  Widget::Setup_BeforeAdd(buffer, beginPos);
  const json& e = buffer->Element(beginPos);
  // A missing or unknown shape draws nothing. Without their fields, the outline is 1 wide and
  // black, and the fill is white.
  std::string kind = Str(e, "shape").value_or("");
  float line = static_cast<float>(Num(e, "lineSize").value_or(1));
  Color lineColor = ColorOf(e, "lineColor").value_or(Color(0, 0, 0, 1));
  Color fill = ColorOf(e, "fillColor").value_or(Color(1, 1, 1, 1));
  if (kind == "rect") {
    if (auto c = Floats(e, "corner", 4)) DrawRoundRect(line, lineColor, fill, c->at(0), c->at(1), c->at(2), c->at(3));
    else DrawRect(line, lineColor, fill);
  } else if (kind == "ellipse") {
    DrawEllipse(line, fill, lineColor, fill, 0, 360);
  }
}

void GroupWidget::Setup_BeforeAdd(ByteBuffer* buffer, int32_t beginPos) {
  // The common values are set before the layout and gaps. The members are not known yet: they join
  // through "group" in their own Setup_AfterAdd.
  Widget::Setup_BeforeAdd(buffer, beginPos);
  const json& e = buffer->Element(beginPos);
  if (auto v = EnumOf<GroupLayoutType>(e, "layout", 3)) set_layout(*v);
  if (auto v = Num(e, "lineGap")) set_lineGap(Int(*v));
  if (auto v = Num(e, "columnGap")) set_columnGap(Int(*v));
  if (auto v = Bool(e, "excludeInvisibles")) set_excludeInvisibles(*v);
}

void TextFieldWidget::Setup_BeforeAdd(ByteBuffer* buffer, int32_t beginPos) {
  const json& e = ElementOf(buffer, beginPos);
  // The look first, so the text is measured with it.
  Ref<TextFormat> f = textFormat()->Clone();
  // Changes go to the clone, and set_textFormat installs it in one step, so the field sees the
  // complete format and not a series of partial ones.
  if (auto v = Str(e, "font")) f->font = *v;
  if (auto v = Num(e, "fontSize")) f->size = Int(*v);
  if (auto v = ColorOf(e, "color")) f->color = *v;
  if (auto v = Num(e, "lineSpacing")) f->lineSpacing = Int(*v);
  if (auto v = Num(e, "letterSpacing")) f->letterSpacing = Int(*v);
  if (auto v = Bool(e, "bold")) f->bold = *v;
  if (auto v = Bool(e, "italic")) f->italic = *v;
  if (auto v = Bool(e, "underline")) f->underline = *v;
  set_textFormat(f);
  if (auto v = EnumOf<AlignType>(e, "align", 3)) set_align(*v);
  if (auto v = EnumOf<VertAlignType>(e, "verticalAlign", 3)) set_verticalAlign(*v);
  if (auto v = Bool(e, "singleLine")) set_singleLine(*v);
  if (auto v = Bool(e, "ubb")) set_UBBEnabled(*v);
  // A text the description sizes keeps that size unless it asks to follow its text.
  if (auto v = EnumOf<AutoSizeType>(e, "autoSize", 5)) set_autoSize(*v);
  else if (Find(e, "size") != nullptr) set_autoSize(AutoSizeType::None);
  // The base runs last here, unlike in the other kinds, because it sets the size and the text.
  // Format, alignment, line mode, markup and auto-size have to be settled by then, or the text
  // would be laid out with the old settings.
  Widget::Setup_BeforeAdd(buffer, beginPos);
}
void TextFieldWidget::Setup_AfterAdd(ByteBuffer* buffer, int32_t beginPos) { Widget::Setup_AfterAdd(buffer, beginPos); }

void TextInputWidget::Setup_BeforeAdd(ByteBuffer* buffer, int32_t beginPos) {
  TextFieldWidget::Setup_BeforeAdd(buffer, beginPos);
  const json& e = buffer->Element(beginPos);
  // The "prompt" suffix gives the prompt its own translation, apart from the child's text, whose
  // key has no suffix.
  if (auto v = TextOf(e, "promptText", TranslationKey(this, e, "prompt"))) set_promptText(v);
  if (auto v = Num(e, "maxLength")) set_maxLength(Int(*v));
  if (auto v = Str(e, "restrict")) set_restrict(v);
  if (auto v = Bool(e, "password")) set_displayAsPassword(*v);
}

void LoaderWidget::Setup_BeforeAdd(ByteBuffer* buffer, int32_t beginPos) {
  // The base may already set a URL here, because the loader's set_icon forwards "icon" to set_url.
  // A "url" field at the end replaces it.
  Widget::Setup_BeforeAdd(buffer, beginPos);
  const json& e = buffer->Element(beginPos);
  if (auto v = EnumOf<AlignType>(e, "align", 3)) set_align(*v);
  if (auto v = EnumOf<VertAlignType>(e, "verticalAlign", 3)) set_verticalAlign(*v);
  // 6 is the number of FillType values; ScaleNoBorder = 5 is the highest accepted.
  if (auto v = EnumOf<FillType>(e, "fill", 6)) set_fill(*v);
  if (auto v = Bool(e, "shrinkOnly")) set_shrinkOnly(*v);
  if (auto v = Bool(e, "autoSize")) set_autoSize(*v);
  if (auto v = Bool(e, "playing")) set_playing(*v);
  if (auto c = ColorOf(e, "color")) set_color(*c);
  // Last, so content is loaded with alignment, fill and auto-size in place. Variables are expanded
  // before normalizing, so a variable can supply the whole URL or a part of it.
  if (auto v = Str(e, "url")) set_url(WidgetPackage::normalizeURL(Expand(*v)));
}

// Reads the same placement fields as LoaderWidget, then the animation's own. It takes the element
// directly and sets no common widget values.
void Loader3DWidget::LoaderSetup(const json& e) {
  if (auto v = EnumOf<AlignType>(e, "align", 3)) set_align(*v);
  if (auto v = EnumOf<VertAlignType>(e, "verticalAlign", 3)) set_verticalAlign(*v);
  if (auto v = EnumOf<FillType>(e, "fill", 6)) set_fill(*v);
  if (auto v = Bool(e, "shrinkOnly")) set_shrinkOnly(*v);
  if (auto v = Bool(e, "autoSize")) set_autoSize(*v);
  if (auto v = Str(e, "animationName")) set_animationName(Expand(*v));
  if (auto v = Str(e, "skinName")) set_skinName(Expand(*v));
  if (auto v = Bool(e, "playing")) set_playing(*v);
  // A negative frame becomes 0: -3 starts at the first frame. There is no upper limit at this
  // point.
  if (auto v = Num(e, "frame")) set_frame(std::max(Int(*v), 0));
  if (auto v = Bool(e, "loop")) set_loop(*v);
  if (auto c = ColorOf(e, "color")) set_color(*c);
  // Set last, so the animation, skin, frame and loop values are already stored when the content is
  // requested.
  if (auto v = Str(e, "url")) set_url(WidgetPackage::normalizeURL(Expand(*v)));
}

}  // namespace Lumerel
