// Lumerel.ButtonWidget: title, icon, modes, selection, the related controller page and the state names.
#include "bindings/JsBindingClass.h"

#include <optional>
#include <string>

#include "binding/ClassBuilder.h"
#include "platform/uikit/Widget.h"

namespace Quick {

using namespace Lumerel;
using Text = std::optional<std::string>;

// Publishes the native ButtonWidget class, from its state names to its texts, icons, selection and
// controller link. Properties given a getter and a setter go through the native methods, so a
// script write takes the same path as a native one. The methods at the end include two native
// hooks, for controller changes and for setup from a byte buffer, which scripts can call as well.
DRUNE_JS_BINDING(Lumerel_ButtonWidgetJsBinding, ButtonWidget);

void Lumerel_ButtonWidgetJsBinding::Export() {
  using B = ButtonWidget;
  ClassBuilder<ButtonWidget> c(*this, "Lumerel");
  c.constructors<Ctor<>>();
  // The state names are given getters without setters, so scripts can read but not replace them.
  // Each read builds a fresh std::string from the native constant.
  c.static_property("UP", [] { return std::string(B::UP); });
  c.static_property("DOWN", [] { return std::string(B::DOWN); });
  c.static_property("OVER", [] { return std::string(B::OVER); });
  c.static_property("SELECTED_OVER", [] { return std::string(B::SELECTED_OVER); });
  c.static_property("DISABLED", [] { return std::string(B::DISABLED); });
  c.static_property("SELECTED_DISABLED", [] { return std::string(B::SELECTED_DISABLED); });
  c.property("onChanged", &B::onChanged);
  // The setter takes a Text, so a script can pass no icon as well as a URL string. The text
  // property below accepts an absent value in the same way.
  c.property("icon", [](B& b) { return b.icon(); }, [](B& b, const Text& v) { b.set_icon(v); });
  c.property("title", &B::title, &B::set_title);
  c.property("text", [](B& b) { return b.text(); }, [](B& b, const Text& v) { b.set_text(v); });
  c.property("selectedIcon", &B::selectedIcon, &B::set_selectedIcon);
  c.property("selectedTitle", &B::selectedTitle, &B::set_selectedTitle);
  c.property("titleColor", &B::titleColor, &B::set_titleColor);
  c.property("color", &B::color, &B::set_color);
  c.property("titleFontSize", &B::titleFontSize, &B::set_titleFontSize);
  c.property("selected", &B::selected, &B::set_selected);
  c.property("mode", &B::mode, &B::set_mode);
  c.property("relatedController", &B::relatedController, &B::set_relatedController);
  c.property("relatedPageId", &B::relatedPageId, &B::set_relatedPageId);
  c.property("sound", &B::sound);
  c.property("soundVolumeScale", &B::soundVolumeScale);
  c.property("changeStateOnClick", &B::changeStateOnClick);
  c.property("linkedPopup", &B::linkedPopup);
  c.method("fireClick", &B::FireClick);
  c.method("getTextField", &B::GetTextField);
  c.method("handleControllerChanged", [](B& b, Controller* ctl) { b.HandleControllerChanged(ctl); });
  // The buffer and the position are passed on unchanged, so the caller must supply a position that
  // suits that buffer.
  c.method("setup_AfterAdd", [](B& b, ByteBuffer* buf, int32_t pos) { b.Setup_AfterAdd(buf, pos); });
}

}  // namespace Quick
