// The 3D loader widget: content by URL, skeleton data or a wrapped scene object, its layout, and what it passes on
// to a hosted armature.
#include "platform/uikit/Loader3DWidget.h"

#include <cmath>

#include "platform/engine/EngineObject.h"
#include "platform/engine/Transform.h"
#include "platform/skeleton/Factory.h"
#include "platform/system/Exception.h"
#include "platform/uikit/WidgetPackage.h"

namespace Lumerel {

using HalvaneEngine::SceneObject;
using HalvaneEngine::Vector2;
using HalvaneEngine::Vector3;
using Ossivars::ArmatureComponent;
using System::Ref;

namespace {

// The armature only while its component lives and still has one.
Ossivars::Armature* LiveArmature(ArmatureComponent* c) {
  return HalvaneEngine::IsAlive(c) ? c->armature() : nullptr;
}

// The name the shared factory files the data under, filing it under its own name when it is not there.
std::optional<std::string> FiledName(Ossivars::SkeletonFileData* data) {
  Ossivars::ArmatureFactory* factory = Ossivars::ArmatureFactory::factory();
  // Identity decides here, not the name: other data filed under the same name does not count as
  // this data.
  if (data->name && factory->GetOssivarsData(data->name).get() == data) return data->name;
  // The same object may be filed under a name unlike its own, so the stored values are searched
  // and the key that holds it is returned. SetOssivars passes that key on to build the armature.
  for (const auto& [name, filed] : factory->GetAllOssivarsData())
    if (filed.get() == data) return name;
  factory->AddOssivarsData(data, data->name);
  return data->name;
}

// A URL's package item (its branch and resolution as the package gives them). A skeletal item's asset is skeleton
// data, or a skeleton asset that the shared factory loads first.
std::optional<Loader3DWidget::Resolved> FromPackages(const std::string& url) {
  PackageItem* item = WidgetPackage::getItemByURL(url);
  if (item == nullptr) return std::nullopt;
  // The branch is chosen first and its resolution second. Either step may give null, which ends
  // the lookup as a failed one.
  item = item->getBranch();
  if (item != nullptr) item = item->getHighResolution();
  if (item == nullptr) return std::nullopt;
  Loader3DWidget::Resolved got;
  got.item = item;
  // Size and anchor are read from the item finally chosen, not from the one the URL named.
  got.width = item->width;
  got.height = item->height;
  got.anchor = item->skeletonAnchor;
  // A package's skeletal item reads its files when first shown.
  if (item->owner != nullptr) item->owner->getItemAsset(item);
  // The kind is checked before ToObject. If the asset is neither of the two classes below, the
  // item is still returned with a null skeleton, and LoadContent marks the load failed.
  if (static_cast<int32_t>(item->type) == Loader3DWidget::SkeletalItemType &&
      item->skeletonAsset.Kind() == System::AnyKind::Object) {
    Ref<System::Object> asset = item->skeletonAsset.ToObject();
    if (auto* data = dynamic_cast<Ossivars::SkeletonFileData*>(asset.get()))
      got.skeleton = data;
    else if (auto* skeleton = dynamic_cast<Ossivars::SkeletonAsset*>(asset.get()))
      got.skeleton = Ossivars::ArmatureFactory::factory()->LoadData(skeleton);
  }
  return got;
}

}  // namespace

Ref<PackageItem> Loader3DWidget::MakeSkeletalItem() {
  Ref<PackageItem> item = System::MakeRef<PackageItem>();
  item->type = static_cast<PackageItemType>(SkeletalItemType);
  return item;
}

Loader3DWidget::Loader3DWidget() : Widget(Ref<DisplayObject>(new DisplayContainer())), _wrapper(new SceneObjectWrapper()) {
  _wrapper->name = "content";
  static_cast<DisplayContainer*>(_displayObject.get())->AddChild(_wrapper.get());
  // The callback captures a bare this pointer, so both Dispose and the destructor clear it. The
  // wrapper is reference counted and could otherwise call into a widget that is gone.
  _wrapper->onUpdate = [this](float inheritedAlpha) { OnWrapperUpdate(inheritedAlpha); };
}

Loader3DWidget::~Loader3DWidget() {
  if (_wrapper != nullptr) _wrapper->onUpdate = nullptr;
}

ArmatureComponent* Loader3DWidget::armatureComponent() const {
  return HalvaneEngine::IsAlive(_armatureComponent) ? _armatureComponent.get() : nullptr;
}

// This test gates the playback, skin and colour setters as well as the freeing in ClearContent. An
// object shown through SetWrapTarget alone has no skeletal item and is left untouched by them.
bool Loader3DWidget::skeletalContent() const {
  return _contentItem != nullptr && static_cast<int32_t>(_contentItem->type) == SkeletalItemType;
}

void Loader3DWidget::set_url(const std::optional<std::string>& v) {
  // Setting the same URL again does not reload, even after a failed load.
  if (_url == v) return;
  _url = v;
  LoadContent();
}

void Loader3DWidget::set_align(AlignType v) {
  _align = v;
  UpdateLayout();
}
void Loader3DWidget::set_verticalAlign(VertAlignType v) {
  _verticalAlign = v;
  UpdateLayout();
}
void Loader3DWidget::set_fill(FillType v) {
  _fill = v;
  UpdateLayout();
}
void Loader3DWidget::set_shrinkOnly(bool v) {
  _shrinkOnly = v;
  UpdateLayout();
}
void Loader3DWidget::set_autoSize(bool v) {
  _autoSize = v;
  UpdateLayout();
}

void Loader3DWidget::set_playing(bool v) {
  // An unchanged value must not reach ApplyAnimation, which issues a fresh animation command each
  // time it finds a live animation. The frame, loop and name setters return early for the same
  // reason.
  if (_playing == v) return;
  _playing = v;
  if (skeletalContent()) ApplyAnimation();
}
void Loader3DWidget::set_frame(int32_t v) {
  if (_frame == v) return;
  _frame = v;
  if (skeletalContent()) ApplyAnimation();
}
void Loader3DWidget::set_loop(bool v) {
  if (_loop == v) return;
  _loop = v;
  if (skeletalContent()) ApplyAnimation();
}
void Loader3DWidget::set_animationName(const std::optional<std::string>& v) {
  if (_animationName == v) return;
  _animationName = v;
  if (skeletalContent()) ApplyAnimation();
}

// Written straight to the animation, without ApplyAnimation, so a change of speed issues no new
// play command. Without an armature the value is only stored, and SetOssivars applies it to the
// next one built.
void Loader3DWidget::set_timeScale(float v) {
  _timeScale = v;
  if (!skeletalContent()) return;
  if (Ossivars::Armature* a = LiveArmature(_armatureComponent.get()); a != nullptr && a->animation() != nullptr)
    a->animation()->timeScale = v;
}

void Loader3DWidget::set_skinName(const std::optional<std::string>& v) {
  if (_skinName == v) return;
  // Stored before the checks below, so a name set before any armature exists is used when
  // SetOssivars builds one.
  _skinName = v;
  if (!skeletalContent()) return;
  Ossivars::Armature* a = LiveArmature(_armatureComponent.get());
  if (a == nullptr || a->armatureData() == nullptr) return;
  Ossivars::ArmatureData* data = a->armatureData();
  // An empty or unknown name falls back to the default skin. If the data has no default either,
  // the slots keep their displays.
  Ref<Ossivars::SkinData> skin = v && !v->empty() ? data->GetSkin(v) : data->defaultSkin;
  if (skin == nullptr) skin = data->defaultSkin;
  if (skin == nullptr) return;
  // Each slot shows the skin's displays in place of the ones it has, keeping its display index.
  for (const Ref<Ossivars::Slot>& slot : a->GetSlots()) {
    if (!slot->name()) continue;
    const auto* displays = skin->GetDisplays(*slot->name());
    // A slot the skin does not list keeps what it shows.
    if (displays == nullptr) continue;
    // The position in the skin's list is the slot's display index, so a list of two replaces
    // indexes 0 and 1 only.
    for (size_t i = 0; i < displays->size(); ++i)
      Ossivars::ArmatureFactory::factory()->ReplaceDisplay(slot.get(), (*displays)[i].get(), static_cast<int32_t>(i));
  }
}

void Loader3DWidget::set_color(HalvaneEngine::Color c) {
  _color = c;
  if (skeletalContent()) ApplyColor();
}

void Loader3DWidget::ApplyColor() {
  ArmatureComponent* c = armatureComponent();
  if (c == nullptr || c->armature() == nullptr) return;
  Ref<Ossivars::ColorTransform> tint = System::MakeRef<Ossivars::ColorTransform>();
  // The current transform is copied first so that the alpha set by OnWrapperUpdate survives. Only
  // red, green and blue are then overwritten; the alpha of the widget's colour is not used.
  tint->CopyFrom(c->color());
  tint->redMultiplier = _color.r;
  tint->greenMultiplier = _color.g;
  tint->blueMultiplier = _color.b;
  c->set_color(tint.get());
}

void Loader3DWidget::ApplyAnimation() {
  Ossivars::Armature* a = LiveArmature(_armatureComponent.get());
  if (a == nullptr || a->animation() == nullptr) return;
  Ossivars::ArmatureAnimation* animation = a->animation();
  // Without a name the animation is reset. With one, it either plays, passing 0 when looping and 1
  // when not, or stops at the stored frame, which matters only while not playing. A negative frame
  // such as -3 becomes 0 before the unsigned cast, where it would otherwise turn into a huge
  // number.
  if (!_animationName || _animationName->empty())
    animation->Reset();
  else if (_playing)
    animation->Play(_animationName, _loop ? 0 : 1);
  else
    animation->GotoAndStopByFrame(_animationName, static_cast<uint32_t>(std::max(_frame, 0)));
}

void Loader3DWidget::OnWrapperUpdate(float inheritedAlpha) {
  if (!skeletalContent()) return;
  ArmatureComponent* c = armatureComponent();
  if (c == nullptr || c->armature() == nullptr) return;
  // The armature gets the product of both alphas: 0.5 inherited and 0.5 on the wrapper give 0.25.
  float alpha = inheritedAlpha * _wrapper->alpha;
  // An unchanged alpha ends here, which spares a new transform on each update. Exact comparison is
  // enough, as equal inputs give an equal product.
  if (c->color() != nullptr && c->color()->alphaMultiplier == alpha) return;
  Ref<Ossivars::ColorTransform> tint = System::MakeRef<Ossivars::ColorTransform>();
  tint->CopyFrom(c->color());
  tint->alphaMultiplier = alpha;
  c->set_color(tint.get());
}

void Loader3DWidget::FreeArmature() {
  // The member is emptied before anything is disposed, so code that runs during disposal finds no
  // armature on this widget.
  Ref<ArmatureComponent> c = std::move(_armatureComponent);
  _armatureComponent = nullptr;
  if (!HalvaneEngine::IsAlive(c)) return;
  // The scene object is fetched while the component is still alive. It is destroyed afterwards
  // only if Dispose has not already ended it.
  Ref<SceneObject> object(c->sceneObject());
  c->Dispose(true);
  if (HalvaneEngine::IsAlive(object)) HalvaneEngine::EngineObject::Destroy(object.get());
}

// Swaps the reference only: it frees no earlier armature and wraps nothing, so a caller replacing
// one needs FreeArmature first.
void Loader3DWidget::InternalSetArmatureComponent(ArmatureComponent* component) { _armatureComponent = component; }

void Loader3DWidget::SetOssivars(Ossivars::SkeletonFileData* asset, int32_t width, int32_t height, Vector2 anchor) {
  // All argument checks come before FreeArmature, so a rejected call leaves the current armature
  // in place.
  if (_disposed) throw System::ObjectDisposedException("Loader3DWidget");
  if (asset == nullptr) throw System::ArgumentNullException("Value cannot be null.", "asset");
  if (asset->armatureNames.empty()) throw System::ArgumentException("The skeleton data has no armature.", "asset");
  std::optional<std::string> name = asset->armatureNames.front();
  std::optional<std::string> filed = FiledName(asset);
  FreeArmature();
  Ref<SceneObject> object = System::MakeRef<SceneObject>(*name);
  Ref<ArmatureComponent> component = Ossivars::ArmatureFactory::factory()->BuildArmatureComponent(
      name, filed, _skinName && !_skinName->empty() ? _skinName : std::nullopt, std::nullopt, object.get(), false);
  // The scene object was made here, so it must be destroyed here when the build fails. The
  // previous armature is already freed by this point.
  if (component == nullptr) {
    HalvaneEngine::EngineObject::Destroy(object.get());
    throw System::InvalidOperationException("The armature " + *name + " could not be built.");
  }
  _armatureComponent = component;
  HalvaneEngine::Transform* t = object->transform();
  t->set_localScale(Vector3(100, 100, 1));
  // Widget layout counts y downward, and the sign is flipped for the transform: an anchor of (30,
  // 40) gives the position (30, -40, 0).
  t->set_localPosition(Vector3(anchor.x, -anchor.y, 0));
  SetWrapTarget(object.get(), true, width, height);
  // A new armature knows none of the widget's settings, so speed, colour and animation are applied
  // again after each build.
  if (Ossivars::ArmatureAnimation* animation = component->animation()) animation->timeScale = _timeScale;
  ApplyColor();
  ApplyAnimation();
}

void Loader3DWidget::Advance(float time) {
  if (Ossivars::Armature* a = LiveArmature(_armatureComponent.get())) a->AdvanceTime(time);
}

void Loader3DWidget::SetWrapTarget(SceneObject* target, bool cloneMaterial, int32_t width, int32_t height) {
  // Neither the content item nor a held armature changes here; only the shown target and the
  // source size do.
  _wrapper->SetWrapTarget(target, cloneMaterial);
  _sourceWidth = static_cast<float>(width);
  _sourceHeight = static_cast<float>(height);
  UpdateLayout();
}

void Loader3DWidget::ClearContent() {
  _failed = false;
  // Only skeletal content is the widget's to free; any other target goes back to its owner.
  if (skeletalContent()) FreeArmature();
  _wrapper->SetWrapTarget(nullptr, false);
  _contentItem = nullptr;
  // A zero source size keeps auto size from resizing the widget to absent content. No layout
  // happens here; LoadContent sees to it on each path.
  _sourceWidth = _sourceHeight = 0;
}

void Loader3DWidget::LoadContent() {
  ClearContent();
  if (!_url || _url->empty()) {
    UpdateLayout();
    return;
  }
  // A set hook replaces the package lookup altogether: when it finds nothing, the packages are not
  // tried.
  std::optional<Resolved> got = resolver ? resolver(*_url) : FromPackages(*_url);
  if (!got || got->item == nullptr) {
    _failed = true;
    UpdateLayout();
    return;
  }
  // Assigned before the check below, since skeletalContent reads it.
  _contentItem = got->item;
  if (!skeletalContent() || got->skeleton == nullptr) {
    _failed = true;
    UpdateLayout();
    return;
  }
  // The layout runs inside this call, through SetWrapTarget.
  SetOssivars(got->skeleton.get(), got->width, got->height, got->anchor);
}

void Loader3DWidget::SetSize(float wv, float hv, bool ignorePivot) {
  Widget::SetSize(wv, hv, ignorePivot);
  // UpdateLayout itself calls SetSize when auto size is on; the flag stops the two from calling
  // each other without end.
  if (!_updatingLayout) UpdateLayout();
}

void Loader3DWidget::UpdateLayout() {
  if (_updatingLayout || _wrapper == nullptr) return;
  _updatingLayout = true;
  float sw = _sourceWidth, sh = _sourceHeight;
  if (_autoSize && sw > 0 && sh > 0) SetSize(sw, sh, false);
  // Width and height are read after the auto size step, so the placement uses the size the widget
  // then has.
  LoaderWidget::Placement p = LoaderWidget::PlaceContent(width(), height(), sw, sh, _fill, _align, _verticalAlign,
                                                         _shrinkOnly, _autoSize);
  _wrapper->SetXY(p.x, p.y);
  _wrapper->SetScale(p.scaleX, p.scaleY);
  // The wrapper keeps the unscaled source size because its scale is set apart: a 200 by 100 source
  // at scale 0.5 covers 100 by 50.
  _wrapper->SetSize(sw, sh);
  _updatingLayout = false;
}

void Loader3DWidget::Dispose() {
  if (_disposed) return;
  // Holds the widget alive until the end, in case the cleanup drops the last other reference.
  Ref<Loader3DWidget> keep(this);
  // Content goes before the base class is disposed, while the wrapper is still in working order.
  ClearContent();
  _wrapper->onUpdate = nullptr;
  Widget::Dispose();
}

void Loader3DWidget::Setup_BeforeAdd(ByteBuffer* buffer, int32_t beginPos) {
  Widget::Setup_BeforeAdd(buffer, beginPos);
  LoaderSetup(buffer->Element(beginPos));
}

}  // namespace Lumerel
