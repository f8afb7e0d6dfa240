// Lumerel.LoaderWidget: content by URL or texture, its alignment, fill and frames.
#include "bindings/JsBindingClass.h"

#include <optional>
#include <string>

#include "binding/ClassBuilder.h"
#include "platform/uikit/Widget.h"

namespace Quick {

using namespace Lumerel;
using Text = std::optional<std::string>;

// Makes the native loader widget usable from script as Lumerel.LoaderWidget. Its entries forward
// to the widget itself: the paired accessors set the source, layout, playback and fill, and the
// methods pass their arguments through. Nothing is cached in the binding, so a script read asks
// the widget each time.
DRUNE_JS_BINDING(Lumerel_LoaderWidgetJsBinding, LoaderWidget);

void Lumerel_LoaderWidgetJsBinding::Export() {
  using L = LoaderWidget;
  ClassBuilder<LoaderWidget> c(*this, "Lumerel");
  c.constructors<Ctor<>>();
  c.property("url", &L::url, &L::set_url);
  // The setter takes an optional string, which keeps an absent icon distinct from one with no
  // characters until set_icon decides.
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
  c.property("material", &L::material, &L::set_material);
  c.property("shader", &L::shader, &L::set_shader);
  c.property("color", &L::color, &L::set_color);
  c.property("fillMethod", &L::fillMethod, &L::set_fillMethod);
  c.property("fillOrigin", &L::fillOrigin, &L::set_fillOrigin);
  c.property("fillClockwise", &L::fillClockwise, &L::set_fillClockwise);
  c.property("fillAmount", &L::fillAmount, &L::set_fillAmount);
  // The image and the movie clip below are both cast to DisplayObject*, so the builder is given
  // the base type and not the concrete one. The cast keeps a null pointer null.
  c.property("image", [](L& l) { return static_cast<DisplayObject*>(l.image()); });
  c.property("movieClip", [](L& l) { return static_cast<DisplayObject*>(l.movieClip()); });
  c.property("component", &L::component);
  c.property("texture", &L::texture, &L::set_texture);
  // The filter is handed over as a Ref and not as a bare pointer, so the caller's Ref holds it for
  // the length of the set_filter call.
  c.property("filter", [](L& l) { return l.filter(); }, [](L& l, const System::Ref<IFilter>& f) { l.set_filter(f); });
  c.property("blendMode", [](L& l) { return l.blendMode(); }, [](L& l, BlendMode v) { l.set_blendMode(v); });
  c.property("showErrorSign", &L::showErrorSign);
  c.method("dispose", [](L& l) { l.Dispose(); });
  c.method("advance", &L::Advance);
  c.method("setup_BeforeAdd", [](L& l, ByteBuffer* b, int32_t pos) { l.Setup_BeforeAdd(b, pos); });
}

}  // namespace Quick
