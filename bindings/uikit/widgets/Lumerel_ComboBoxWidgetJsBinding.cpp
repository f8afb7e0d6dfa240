// Lumerel.ComboBoxWidget: items, icons and values, the selection and the dropdown.
#include "bindings/JsBindingClass.h"

#include <optional>
#include <string>
#include <vector>

#include "binding/ClassBuilder.h"
#include "platform/uikit/Widget.h"

namespace Quick {

using namespace Lumerel;
using Text = std::optional<std::string>;

// Publishes the native ComboBoxWidget class, whose choices are held as items, icons and values.
// Scripts can replace each of these as a whole or reach the matching list property, and can select
// by index or by value. The selection can also be tied to a controller, whose changes arrive
// through handleControllerChanged. The dropdown is exposed as a property and has its own update
// method.
DRUNE_JS_BINDING(Lumerel_ComboBoxWidgetJsBinding, ComboBoxWidget);

void Lumerel_ComboBoxWidgetJsBinding::Export() {
  using C = ComboBoxWidget;
  ClassBuilder<ComboBoxWidget> c(*this, "Lumerel");
  c.constructors<Ctor<>>();
  c.property("onChanged", &C::onChanged);
  c.property("icon", [](C& b) { return b.icon(); }, [](C& b, const Text& v) { b.set_icon(v); });
  c.property("title", &C::title, &C::set_title);
  c.property("text", [](C& b) { return b.text(); }, [](C& b, const Text& v) { b.set_text(v); });
  c.property("titleColor", &C::titleColor, &C::set_titleColor);
  c.property("titleFontSize", &C::titleFontSize, &C::set_titleFontSize);
  // The setter takes a complete set of texts and hands it to set_items in one call. Icons and
  // values have separate setters, so a script that replaces the items must update those two itself
  // if they are to match.
  c.property("items", [](C& b) { return b.items(); }, [](C& b, const C::Texts& v) { b.set_items(v); });
  c.property("icons", [](C& b) { return b.icons(); }, [](C& b, const C::Texts& v) { b.set_icons(v); });
  c.property("values", [](C& b) { return b.values(); }, [](C& b, const C::Texts& v) { b.set_values(v); });
  c.property("itemList", &C::itemList);
  c.property("valueList", &C::valueList);
  c.property("iconList", &C::iconList);
  c.property("selectedIndex", &C::selectedIndex, &C::set_selectedIndex);
  c.property("selectionController", &C::selectionController, &C::set_selectionController);
  c.property("value", &C::value, &C::set_value);
  c.property("popupDirection", &C::popupDirection);
  c.property("visibleItemCount", &C::visibleItemCount);
  c.property("dropdown", &C::dropdown);
  c.property("sound", &C::sound);
  c.property("soundVolumeScale", &C::soundVolumeScale);
  // This is a separate step for scripts: no lambda in this binding calls it after itemList,
  // valueList or iconList has been used.
  c.method("applyListChange", &C::ApplyListChange);
  c.method("getTextField", &C::GetTextField);
  c.method("handleControllerChanged", [](C& b, Controller* ctl) { b.HandleControllerChanged(ctl); });
  c.method("dispose", [](C& b) { b.Dispose(); });
  c.method("setup_AfterAdd", [](C& b, ByteBuffer* buf, int32_t pos) { b.Setup_AfterAdd(buf, pos); });
  c.method("updateDropdownList", &C::UpdateDropdownList);
}

}  // namespace Quick
