// The 3D loader widget: shows an engine scene object, above all a skeletal armature, inside the widget tree, laid
// out as the loader widget lays out its content, and passes its animation, colour and alpha on to the armature.
// Widget.h declares the tree and then includes each widget kind in order, so it comes first.
#ifndef LUMEREL_LOADER3DWIDGET_H
#include "platform/uikit/Widget.h"
#endif
#ifndef LUMEREL_LOADER3DWIDGET_H
#define LUMEREL_LOADER3DWIDGET_H

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/engine/Color.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Vector2.h"
#include "platform/engine/render/Material.h"
#include "platform/skeleton/Data.h"
#include "platform/system/Object.h"
#include "platform/system/Ref.h"
#include "platform/system/Type.h"
#include "platform/uikit/DisplayParts.h"
#include "platform/uikit/LoaderWidget.h"

namespace Ossivars {
class ArmatureComponent;
}  // namespace Ossivars

namespace Lumerel {

class Loader3DWidget : public Widget {
  DRUNE_CLASS("Lumerel", Loader3DWidget, Widget);

public:
  // The content item type of skeletal armature content: only such content gets the widget's animation, colour
  // and alpha, and is freed with the content.
  static constexpr int32_t SkeletalItemType = 10;

  Loader3DWidget();
  ~Loader3DWidget() override;

  // What a URL gives: its package item and, for skeletal content, the skeleton data with the size and anchor the
  // item gives it. Without the hook, URLs are looked up in the loaded packages, a skeletal item's asset being its
  // skeleton data or skeleton asset. A URL that gives no skeleton shows nothing and marks the load failed.
  struct Resolved {
    System::Ref<PackageItem> item;
    System::Ref<Ossivars::SkeletonFileData> skeleton;
    int32_t width = 0, height = 0;
    HalvaneEngine::Vector2 anchor;
  };
  static inline std::function<std::optional<Resolved>(const std::string& url)> resolver;

  Ossivars::ArmatureComponent* armatureComponent() const;
  std::optional<std::string> url() const { return _url; }
  // A new URL clears the content first (freeing a skeletal armature), then loads.
  void set_url(const std::optional<std::string>& v);
  std::optional<std::string> icon() const override { return _url; }
  void set_icon(const std::optional<std::string>& v) override { set_url(v); }
  bool urlFailed() const { return _failed; }
  AlignType align() const { return _align; }
  void set_align(AlignType v);
  VertAlignType verticalAlign() const { return _verticalAlign; }
  void set_verticalAlign(VertAlignType v);
  FillType fill() const { return _fill; }
  void set_fill(FillType v);
  bool shrinkOnly() const { return _shrinkOnly; }
  void set_shrinkOnly(bool v);
  bool autoSize() const { return _autoSize; }
  void set_autoSize(bool v);

  bool playing() const { return _playing; }
  void set_playing(bool v);
  int32_t frame() const { return _frame; }
  void set_frame(int32_t v);
  float timeScale() const { return _timeScale; }
  void set_timeScale(float v);
  bool ignoreEngineTimeScale() const { return _ignoreEngineTimeScale; }
  void set_ignoreEngineTimeScale(bool v) { _ignoreEngineTimeScale = v; }
  bool loop() const { return _loop; }
  void set_loop(bool v);
  std::optional<std::string> animationName() const { return _animationName; }
  void set_animationName(const std::optional<std::string>& v);
  std::optional<std::string> skinName() const { return _skinName; }
  void set_skinName(const std::optional<std::string>& v);
  // Kept so they read back: nothing is drawn.
  System::Ref<HalvaneEngine::Material> material() const { return _material; }
  void set_material(const System::Ref<HalvaneEngine::Material>& m) { _material = m; }
  std::optional<std::string> shader() const { return _shader; }
  void set_shader(const std::optional<std::string>& s) { _shader = s; }
  HalvaneEngine::Color color() const { return _color; }
  void set_color(HalvaneEngine::Color c);
  HalvaneEngine::SceneObject* wrapTarget() const { return _wrapper->wrapTarget(); }
  System::Ref<IFilter> filter() const override { return Widget::filter(); }
  void set_filter(const System::Ref<IFilter>& f) override { Widget::set_filter(f); }
  BlendMode blendMode() const override { return Widget::blendMode(); }
  void set_blendMode(BlendMode v) override { Widget::set_blendMode(v); }
  // The content wrapper: made with the widget and never replaced.
  SceneObjectWrapper* wrapper() const { return _wrapper.get(); }
  bool skeletalContent() const;

  // Builds an armature of the data's first armature (filing the data with the shared factory when it is not
  // there yet) and shows it at that size, the anchor giving its place; the content item stays as it was.
  void SetOssivars(Ossivars::SkeletonFileData* asset, int32_t width, int32_t height, HalvaneEngine::Vector2 anchor);
  // Moves the armature's animation on by time seconds.
  void Advance(float time);
  // Shows the scene object at that size (the widget's source size) and lays it out again.
  void SetWrapTarget(HalvaneEngine::SceneObject* target, bool cloneMaterial, int32_t width, int32_t height);
  void Dispose() override;
  void Setup_BeforeAdd(ByteBuffer* buffer, int32_t beginPos) override;
  using Widget::SetSize;
  void SetSize(float wv, float hv, bool ignorePivot) override;

  // For the hosting helpers that adopt an armature a caller built: the armature becomes the widget's, the
  // content item is replaced, and the widget's colour (red, green, blue) and animation settings are applied.
  void FreeArmature();
  void InternalSetArmatureComponent(Ossivars::ArmatureComponent* component);
  void InternalSetContentItem(PackageItem* item) { _contentItem = item; }
  // A new content item of the skeletal type, its other fields at their defaults.
  static System::Ref<PackageItem> MakeSkeletalItem();
  void ApplyColor();
  void ApplyAnimation();

private:
  void LoadContent();
  void ClearContent();
  void UpdateLayout();
  // The package element's keys (PackageSetup.cpp, beside the loader widget's), the URL last so it loads once.
  void LoaderSetup(const nlohmann::json& e);
  void OnWrapperUpdate(float inheritedAlpha);
  std::optional<std::string> _url;
  AlignType _align = AlignType::Left;
  VertAlignType _verticalAlign = VertAlignType::Top;
  FillType _fill = FillType::None;
  bool _shrinkOnly = false;
  bool _autoSize = false;
  bool _updatingLayout = false;
  bool _failed = false;
  bool _playing = true;
  int32_t _frame = 0;
  float _timeScale = 1;
  bool _ignoreEngineTimeScale = false;
  bool _loop = false;
  std::optional<std::string> _animationName;
  std::optional<std::string> _skinName;
  System::Ref<HalvaneEngine::Material> _material;
  std::optional<std::string> _shader;
  HalvaneEngine::Color _color{1, 1, 1, 1};
  float _sourceWidth = 0, _sourceHeight = 0;
  System::Ref<SceneObjectWrapper> _wrapper;
  System::Ref<PackageItem> _contentItem;
  System::Ref<Ossivars::ArmatureComponent> _armatureComponent;
};

}  // namespace Lumerel

#endif  // LUMEREL_LOADER3DWIDGET_H
