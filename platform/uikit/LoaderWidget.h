// The loader widget: one piece of content by URL or texture (an image or frame animation, or a composite
// widget), placed by alignment and fill mode, and the movie clip that shows images and frames.
// Widget.h declares the tree and then includes each widget kind in order, so it comes first.
#ifndef LUMEREL_LOADERWIDGET_H
#include "platform/uikit/Widget.h"
#endif
#ifndef LUMEREL_LOADERWIDGET_H
#define LUMEREL_LOADERWIDGET_H

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Color.h"
#include "platform/engine/render/Material.h"
#include "platform/system/Object.h"
#include "platform/system/Ref.h"
#include "platform/system/Type.h"
#include "platform/uikit/Display.h"

namespace Lumerel {

enum class FillType : int32_t { None = 0, Scale = 1, ScaleMatchHeight = 2, ScaleMatchWidth = 3, ScaleFree = 4, ScaleNoBorder = 5 };
DRUNE_ENUM("Lumerel", FillType);

// One frame of a clip: its texture and the extra time it stays.
struct MovieClipFrame {
  System::Ref<WidgetTexture> texture;
  float addDelay = 0;
};

// A display object showing one texture, or frames played on the frame clock at `interval` seconds each.
class MovieClip : public DisplayObject {
  DRUNE_CLASS("Lumerel", MovieClip, DisplayObject);

public:
  MovieClip() = default;
  std::vector<MovieClipFrame> frames;
  float interval = 0.1f;
  bool swing = false;
  float repeatDelay = 0;
  float timeScale = 1;
  bool ignoreEngineTimeScale = false;
  bool playing = true;
  HalvaneEngine::Color color{1, 1, 1, 1};
  System::Ref<WidgetTexture> texture;
  System::Ref<HalvaneEngine::Material> material;
  std::optional<std::string> shader;
  FillMethod fillMethod = FillMethod::None;
  int32_t fillOrigin = 0;
  bool fillClockwise = true;
  float fillAmount = 1;

  int32_t frame() const { return _frame; }
  // Clamped to the frames there are.
  void set_frame(int32_t v);
  // Moves the frames on by time seconds (scaled by timeScale).
  void Advance(float time);
  int32_t frameCount() const { return static_cast<int32_t>(frames.size()); }
  // The texture showing now.
  WidgetTexture* currentTexture() const;

private:
  int32_t _frame = 0;
  float _elapsed = 0;
  bool _reversed = false;
};

// Shows content by URL: "ui://" items and external URLs go to the resolver the package loader sets; one it does
// not resolve (or none set) shows the error sign when showErrorSign is on. A texture shows as it is.
class LoaderWidget : public Widget {
  DRUNE_CLASS("Lumerel", LoaderWidget, Widget);

public:
  LoaderWidget();
  ~LoaderWidget() override;

  // What a URL resolves to: a composite widget, or a texture and frames.
  struct Resolved {
    System::Ref<CompositeWidget> component;
    System::Ref<WidgetTexture> texture;
    std::vector<MovieClipFrame> frames;
    float interval = 0.1f;
  };
  static inline std::function<std::optional<Resolved>(const std::string& url)> resolver;

  std::optional<std::string> url() const { return _url; }
  void set_url(const std::optional<std::string>& v);
  std::optional<std::string> icon() const override { return _url; }
  void set_icon(const std::optional<std::string>& v) override { set_url(v); }
  AlignType align() const { return _align; }
  void set_align(AlignType v);
  VertAlignType verticalAlign() const { return _verticalAlign; }
  void set_verticalAlign(VertAlignType v);
  FillType fill() const { return _fill; }
  void set_fill(FillType v);
  bool shrinkOnly() const { return _shrinkOnly; }
  void set_shrinkOnly(bool v);
  // The loader takes its content's size.
  bool autoSize() const { return _autoSize; }
  void set_autoSize(bool v);
  bool playing() const { return _content->playing; }
  void set_playing(bool v) { _content->playing = v; }
  int32_t frame() const { return _content->frame(); }
  void set_frame(int32_t v) { _content->set_frame(v); }
  float timeScale() const { return _content->timeScale; }
  void set_timeScale(float v) { _content->timeScale = v; }
  bool ignoreEngineTimeScale() const { return _content->ignoreEngineTimeScale; }
  void set_ignoreEngineTimeScale(bool v) { _content->ignoreEngineTimeScale = v; }
  System::Ref<HalvaneEngine::Material> material() const { return _content->material; }
  void set_material(const System::Ref<HalvaneEngine::Material>& m) { _content->material = m; }
  std::optional<std::string> shader() const { return _content->shader; }
  void set_shader(const std::optional<std::string>& s) { _content->shader = s; }
  HalvaneEngine::Color color() const { return _content->color; }
  void set_color(HalvaneEngine::Color c) { _content->color = c; }
  FillMethod fillMethod() const { return _content->fillMethod; }
  void set_fillMethod(FillMethod v) { _content->fillMethod = v; }
  int32_t fillOrigin() const { return _content->fillOrigin; }
  void set_fillOrigin(int32_t v) { _content->fillOrigin = v; }
  bool fillClockwise() const { return _content->fillClockwise; }
  void set_fillClockwise(bool v) { _content->fillClockwise = v; }
  float fillAmount() const { return _content->fillAmount; }
  void set_fillAmount(float v);
  // One movie clip answers both.
  MovieClip* image() const { return _content.get(); }
  MovieClip* movieClip() const { return _content.get(); }
  CompositeWidget* component() const { return _component.get(); }
  System::Ref<WidgetTexture> texture() const { return _content->texture; }
  void set_texture(const System::Ref<WidgetTexture>& t);
  System::Ref<IFilter> filter() const override { return Widget::filter(); }
  void set_filter(const System::Ref<IFilter>& f) override { Widget::set_filter(f); }
  BlendMode blendMode() const override { return Widget::blendMode(); }
  void set_blendMode(BlendMode v) override { Widget::set_blendMode(v); }
  bool showErrorSign = true;
  // The error sign showing for a URL that did not resolve, or null.
  Widget* errorSign() const { return _errorSign.get(); }
  bool urlFailed() const { return _failed; }

  // Frames shown directly (the package loader's movie clips, or a host's).
  void SetFrames(std::vector<MovieClipFrame> frames, float interval);
  void Advance(float time) { _content->Advance(time); }
  void Dispose() override;
  void Setup_BeforeAdd(ByteBuffer* buffer, int32_t beginPos) override;
  using Widget::SetSize;
  void SetSize(float wv, float hv, bool ignorePivot) override;

  // Where content of the source size goes in a box of the given size: its top-left corner and scale by the fill
  // mode and alignment (the 3D loader places its content the same way). Without a source size it stays at 1.
  struct Placement {
    float x = 0, y = 0, scaleX = 1, scaleY = 1;
  };
  static Placement PlaceContent(float width, float height, float sourceWidth, float sourceHeight, FillType fill,
                                AlignType align, VertAlignType verticalAlign, bool shrinkOnly, bool autoSize);

private:
  DisplayContainer* holder() const { return static_cast<DisplayContainer*>(_displayObject.get()); }
  void LoadContent();
  void ClearContent();
  void SetErrorState();
  void UpdateLayout();
  std::optional<std::string> _url;
  AlignType _align = AlignType::Left;
  VertAlignType _verticalAlign = VertAlignType::Top;
  FillType _fill = FillType::None;
  bool _shrinkOnly = false;
  bool _autoSize = false;
  bool _updatingLayout = false;
  bool _failed = false;
  float _sourceWidth = 0, _sourceHeight = 0;
  System::Ref<MovieClip> _content;
  System::Ref<CompositeWidget> _component;
  System::Ref<Widget> _errorSign;
};

void UpdateMovieClips(float dt, float unscaledDt);

}  // namespace Lumerel

#endif  // LUMEREL_LOADERWIDGET_H
