// Lumerel.ImageWidget: a widget that shows one texture, tinted, flipped or partly filled.
#include "bindings/JsBindingClass.h"

#include <optional>
#include <string>

#include "binding/ClassBuilder.h"
#include "platform/uikit/Widget.h"

namespace Quick {

using namespace Lumerel;

// Exposes image widgets to scripts as Lumerel.ImageWidget. Tint and fill amount go through
// accessor functions, while the other properties read and assign the image's members through small
// lambdas that also fix the type crossing the boundary.
DRUNE_JS_BINDING(Lumerel_ImageWidgetJsBinding, ImageWidget);

void Lumerel_ImageWidgetJsBinding::Export() {
  using I = ImageWidget;
  ClassBuilder<ImageWidget> c(*this, "Lumerel");
  c.constructors<Ctor<>>();
  c.property("color", &I::color, &I::set_color);
  c.property("flip", [](I& i) { return i.flip; }, [](I& i, FlipType v) { i.flip = v; });
  c.property("fillMethod", [](I& i) { return i.fillMethod; }, [](I& i, FillMethod v) { i.fillMethod = v; });
  // Crosses as a plain int32_t, unlike fillMethod, which has its enum type. No range check is made
  // here.
  c.property("fillOrigin", [](I& i) { return i.fillOrigin; }, [](I& i, int32_t v) { i.fillOrigin = v; });
  c.property("fillClockwise", [](I& i) { return i.fillClockwise; }, [](I& i, bool v) { i.fillClockwise = v; });
  c.property("fillAmount", &I::fillAmount, &I::set_fillAmount);
  // Getter and setter both deal in Ref, so the image stores a reference of its own instead of a
  // borrowed pointer.
  c.property("texture", [](I& i) { return i.texture; },
             [](I& i, const System::Ref<WidgetTexture>& t) { i.texture = t; });
  c.property("material", [](I& i) { return i.material; },
             [](I& i, const System::Ref<HalvaneEngine::Material>& m) { i.material = m; });
  // An empty optional means no shader name, which is a different value from an empty string.
  c.property("shader", [](I& i) { return i.shader; }, [](I& i, const std::optional<std::string>& s) { i.shader = s; });
  c.method("constructFromResource", [](I& i) { i.ConstructFromResource(); });
  c.method("setup_BeforeAdd", [](I& i, ByteBuffer* b, int32_t pos) { i.Setup_BeforeAdd(b, pos); });
}

}  // namespace Quick
