// Lumerel.DisplayObject: a node of the toolkit's display tree, its placement, drawing state and input events.
#include "bindings/JsBindingClass.h"

#include <optional>
#include <string>
#include <utility>

#include "binding/ClassBuilder.h"
#include "platform/uikit/Widget.h"

namespace Quick {

using namespace Lumerel;
using HalvaneEngine::Rect;
using HalvaneEngine::Vector2;
using HalvaneEngine::Vector3;
using Text = std::optional<std::string>;

// Registers DisplayObject with the script engine under the Lumerel namespace. Export hands one
// ClassBuilder the constructor, then the properties, then the methods, and a script access
// afterwards lands in the native member or lambda named here. State with a native setter is
// written through that setter, while plain drawing and input flags are written straight to their
// fields. The lambdas also settle what crosses the boundary: which arguments a script passes, how
// missing text is stored and which number type an id takes.
DRUNE_JS_BINDING(Lumerel_DisplayObjectJsBinding, DisplayObject);

void Lumerel_DisplayObjectJsBinding::Export() {
  using D = DisplayObject;
  ClassBuilder<DisplayObject> c(*this, "Lumerel");
  c.constructors<Ctor<>>();
  c.property("parent", &D::parent);
  c.property("sceneObject", [](D& d) { return d.sceneObject(); });
  c.property("cachedTransform", [](D& d) { return d.cachedTransform(); });
  c.property("graphics", &D::graphics);
  c.property("paintingGraphics", &D::paintingGraphics);
  // The table is static constexpr so that the captureless getters below can index it at compile
  // time. A kind added here gets its script property with no other edit, because both the name and
  // the getter are derived from the entry.
  static constexpr D::EventKind kinds[] = {D::Click,       D::RightClick, D::TouchBegin,     D::TouchMove,
                                           D::TouchEnd,    D::RollOver,   D::RollOut,        D::MouseWheel,
                                           D::AddedToStage, D::RemovedFromStage, D::KeyDown, D::ClickLink,
                                           D::FocusIn,     D::FocusOut};
  [&]<size_t... I>(std::index_sequence<I...>) {
    (c.property(D::EventName(kinds[I]), [](D& d) { return d.GetListener(kinds[I]); }), ...);
  }(std::make_index_sequence<std::size(kinds)>());
  // The setter stores the number as it comes, with no clamping at this level: 1.5 is kept as 1.5.
  c.property("alpha", [](D& d) { return d.alpha; }, [](D& d, float v) { d.alpha = v; });
  c.property("grayed", [](D& d) { return d.grayed; }, [](D& d, bool v) { d.grayed = v; });
  c.property("visible", [](D& d) { return d.visible; }, [](D& d, bool v) { d.visible = v; });
  // Unlike alpha, grayed and visible, the placement values are written through native setters, so
  // a script write runs the same code as a native one. Turning these into plain field writes would
  // skip that code.
  c.property("x", &D::x, &D::set_x);
  c.property("y", &D::y, &D::set_y);
  c.property("z", &D::z, &D::set_z);
  c.property("xy", &D::xy, &D::set_xy);
  c.property("position", &D::position, &D::set_position);
  c.property("pixelPerfect", [](D& d) { return d.pixelPerfect; }, [](D& d, bool v) { d.pixelPerfect = v; });
  c.property("width", &D::width, &D::set_width);
  c.property("height", &D::height, &D::set_height);
  c.property("size", &D::size, &D::set_size);
  c.property("scaleX", &D::scaleX, &D::set_scaleX);
  c.property("scaleY", &D::scaleY, &D::set_scaleY);
  c.property("scale", &D::scale, &D::set_scale);
  c.property("rotation", &D::rotation, &D::set_rotation);
  // rotationX and rotationY are written straight to their fields, whereas rotation goes through
  // set_rotation.
  c.property("rotationX", [](D& d) { return d.rotationX; }, [](D& d, float v) { d.rotationX = v; });
  c.property("rotationY", [](D& d) { return d.rotationY; }, [](D& d, float v) { d.rotationY = v; });
  c.property("skew", &D::skew, &D::set_skew);
  c.property("perspective", [](D& d) { return d.perspective; }, [](D& d, bool v) { d.perspective = v; });
  c.property("focalLength", [](D& d) { return d.focalLength; }, [](D& d, int32_t v) { d.focalLength = v; });
  // Writing passes only the point to SetPivot; reading uses the plain pivot getter.
  c.property("pivot", &D::pivot, [](D& d, Vector2 v) { d.SetPivot(v); });
  c.property("location", &D::location, &D::set_location);
  c.property("material", [](D& d) { return d.material(); },
             [](D& d, const System::Ref<HalvaneEngine::Material>& m) { d.set_material(m); });
  // The optional text is handed on whole, so set_shader receives an empty optional when there is
  // no text and must tell it from an empty string itself.
  c.property("shader", [](D& d) { return d.shader(); }, [](D& d, const Text& s) { d.set_shader(s); });
  c.property("renderingOrder", [](D& d) { return d.renderingOrder(); },
             [](D& d, int32_t v) { d.set_renderingOrder(v); });
  c.property("layer", &D::layer, &D::set_layer);
  c.property("focusable", [](D& d) { return d.focusable; }, [](D& d, bool v) { d.focusable = v; });
  c.property("tabStop", [](D& d) { return d.tabStop; }, [](D& d, bool v) { d.tabStop = v; });
  c.property("focused", &D::focused);
  // The cursor keeps the optional as it is, so no cursor name and an empty name stay two different
  // states. The name property below folds them into one.
  c.property("cursor", [](D& d) { return d.cursor; }, [](D& d, const Text& v) { d.cursor = v; });
  c.property("isDisposed", &D::isDisposed);
  c.property("topmost", &D::topmost);
  c.property("stage", &D::stage);
  c.property("worldSpaceContainer", &D::worldSpaceContainer);
  c.property("touchable", [](D& d) { return d.touchable; }, [](D& d, bool v) { d.touchable = v; });
  c.property("touchDisabled", &D::touchDisabled);
  c.property("paintingMode", &D::paintingMode);
  c.property("cacheAsBitmap", &D::cacheAsBitmap, &D::set_cacheAsBitmap);
  // The filter crosses as a System::Ref<IFilter> both ways, so scripts deal with the interface and
  // not with a concrete filter class.
  c.property("filter", [](D& d) { return System::Ref<IFilter>(d.filter()); },
             [](D& d, const System::Ref<IFilter>& f) { d.set_filter(f); });
  // The blend mode is a bare number here and is stored without a range check.
  c.property("blendMode", [](D& d) { return d.blendMode; }, [](D& d, int32_t v) { d.blendMode = v; });
  c.property("home", &D::home, &D::set_home);
  // Missing text becomes an empty string, so a script can clear the name without the field needing
  // a null state.
  c.property("name", [](D& d) { return d.name; }, [](D& d, const Text& v) { d.name = v.value_or(std::string()); });
  // Reading takes the field directly, but writing goes through SetOwnerHeld. A plain assignment in
  // its place would bypass that call.
  c.property("gOwner", [](D& d) { return d.gOwner; }, [](D& d, Widget* w) { d.SetOwnerHeld(w); });
  // The id leaves as a double because a double holds every 32-bit unsigned value exactly. An id of
  // 3000000000 would come out as -1294967296 if it were narrowed to int32_t.
  c.property("id", [](D& d) { return static_cast<double>(d.id); }, [](D& d, uint32_t v) { d.id = v; });

  c.method("setXY", [](D& d, float x, float y) { d.SetXY(x, y); });
  c.method("setPosition", [](D& d, float x, float y, float z) { d.SetPosition(x, y, z); });
  c.method("setSize", [](D& d, float w, float h) { d.SetSize(w, h); });
  c.method("ensureSizeCorrect", [](D& d) { d.EnsureSizeCorrect(); });
  c.method("setScale", [](D& d, float x, float y) { d.SetScale(x, y); });
  c.method("enterPaintingMode", [](D& d) { d.EnterPaintingMode(); });
  c.method("leavePaintingMode", [](D& d, int32_t requestorId) { d.LeavePaintingMode(requestorId); });
  // The target space is passed on as received, with no null check here. The same holds for
  // transformPoint and transformRect.
  c.method("getBounds", [](D& d, DisplayObject* space) { return d.GetBounds(space); });
  c.method("globalToLocal", [](D& d, Vector2 p) { return d.GlobalToLocal(p); });
  c.method("localToGlobal", [](D& d, Vector2 p) { return d.LocalToGlobal(p); });
  // Going from world to local takes a direction as well as a point, while localToWorld needs the
  // point alone, so the two calls do not mirror each other argument for argument.
  c.method("worldToLocal", [](D& d, Vector3 p, Vector3 dir) { return d.WorldToLocal(p, dir); });
  c.method("localToWorld", [](D& d, Vector3 p) { return d.LocalToWorld(p); });
  c.method("transformPoint", [](D& d, Vector2 p, DisplayObject* space) { return d.TransformPoint(p, space); });
  c.method("transformRect", [](D& d, Rect r, DisplayObject* space) { return d.TransformRect(r, space); });
  c.method("removeFromParent", [](D& d) { d.RemoveFromParent(); });
  c.method("invalidateBatchingState", [](D& d) { d.InvalidateBatchingState(); });
  // The UpdateContext comes from the caller; nothing here creates one.
  c.method("update", [](D& d, UpdateContext* ctx) { d.Update(ctx); });
  c.method("dispose", [](D& d) { d.Dispose(); });
}

}  // namespace Quick
