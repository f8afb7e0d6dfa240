// Lumerel.Loader3DWidget: a scene object or armature in the widget tree, its animation, tint, layout and fade.
#include "bindings/JsBindingClass.h"

#include <optional>
#include <string>

#include "binding/ClassBuilder.h"
#include "display/ui/Loader3DWidgetExtensions.h"
#include "platform/skeleton/Factory.h"
#include "platform/uikit/Widget.h"

namespace Quick {

using namespace Lumerel;
using Text = std::optional<std::string>;

// Makes the native 3D loader widget usable from script as Lumerel.Loader3DWidget. Most entries
// lead straight to a member of the widget, but content, setArmatureComponent and fadeInOut go to
// Loader3DWidgetExtensions, which takes the widget as a pointer. Scripts see no difference between
// the two kinds. A change to those three therefore belongs in the extension class, while the names
// and argument lists are fixed here.
DRUNE_JS_BINDING(Lumerel_Loader3DWidgetJsBinding, Loader3DWidget);

void Lumerel_Loader3DWidgetJsBinding::Export() {
  using L = Loader3DWidget;
  ClassBuilder<Loader3DWidget> c(*this, "Lumerel");
  c.constructors<Ctor<>>();
  c.property("armatureComponent", &L::armatureComponent);
  c.property("url", &L::url, &L::set_url);
  // Text is an optional string, so an absent icon reaches set_icon as an optional without a value
  // instead of being turned into some string first.
  c.property("icon", [](L& l) { return l.icon(); }, [](L& l, const Text& v) { l.set_icon(v); });
  c.property("align", &L::align, &L::set_align);
  c.property("verticalAlign", &L::verticalAlign, &L::set_verticalAlign);
  c.property("fill", &L::fill, &L::set_fill);
  c.property("shrinkOnly", &L::shrinkOnly, &L::set_shrinkOnly);
  c.property("autoSize", &L::autoSize, &L::set_autoSize);
  c.property("playing", &L::playing, &L::set_playing);
  c.property("frame", &L::frame, &L::set_frame);
  c.property("timeScale", &L::timeScale, &L::set_timeScale);
  c.property("ignoreEngineTimeScale", &L::ignoreEngineTimeScale, &L::set_ignoreEngineTimeScale);
  c.property("loop", &L::loop, &L::set_loop);
  c.property("animationName", &L::animationName, &L::set_animationName);
  c.property("skinName", &L::skinName, &L::set_skinName);
  c.property("material", &L::material, &L::set_material);
  c.property("shader", &L::shader, &L::set_shader);
  c.property("color", &L::color, &L::set_color);
  c.property("wrapTarget", &L::wrapTarget);
  c.property("filter", [](L& l) { return l.filter(); }, [](L& l, const System::Ref<IFilter>& f) { l.set_filter(f); });
  c.property("blendMode", [](L& l) { return l.blendMode(); }, [](L& l, BlendMode v) { l.set_blendMode(v); });
  // Read through the extension function, with no setter given: content can be read this way, while
  // a new armature goes in through setArmatureComponent below.
  c.property("content", [](L& l) { return Loader3DWidgetExtensions::content(&l); });
  c.method("setOssivars", &L::SetOssivars);
  c.method("dispose", [](L& l) { l.Dispose(); });
  c.method("advance", &L::Advance);
  c.method("setWrapTarget", &L::SetWrapTarget);
  c.method("setup_BeforeAdd", [](L& l, ByteBuffer* b, int32_t pos) { l.Setup_BeforeAdd(b, pos); });
  // The component travels as a bare pointer and the anchor by value, both handed on unchanged, so
  // a null component is left for the extension function to deal with.
  c.method("setArmatureComponent", [](L& l, Ossivars::ArmatureComponent* component, HalvaneEngine::Vector2 anchor) {
    Loader3DWidgetExtensions::SetArmatureComponent(&l, component, anchor);
  });
  // The lambda has no return statement, so scripts get no result from a fade.
  c.method("fadeInOut", [](L& l, float targetAlpha, float duration) {
    Loader3DWidgetExtensions::FadeInOut(&l, targetAlpha, duration);
  });
}

}  // namespace Quick
