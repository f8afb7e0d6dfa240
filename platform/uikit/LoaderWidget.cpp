// The loader widget's content, fill layout and movie clip frames; the frame step of the widget kinds.
#include "platform/uikit/LoaderWidget.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "platform/engine/Time.h"
#include "platform/system/Exception.h"
#include "platform/uikit/ListWidget.h"
#include "platform/uikit/ScrollPane.h"
#include "platform/uikit/WidgetRoot.h"

namespace Lumerel {

using System::Ref;

namespace {
// Holds bare pointers that keep no loader alive: the constructor adds each one and the destructor
// must remove it, or the frame step would follow a dangling pointer.
std::set<LoaderWidget*>& LiveLoaders() {
  static std::set<LoaderWidget*> loaders;
  return loaders;
}
}  // namespace

// ---- MovieClip --------------------------------------------------------------------------------------------------

void MovieClip::set_frame(int32_t v) {
  int32_t n = frameCount();
  // With ten frames, 12 becomes 9 and -1 becomes 0. Without frames there is no upper bound.
  _frame = n == 0 ? std::max(0, v) : std::clamp(v, 0, n - 1);
  // Time gathered on the old frame is dropped, so the new one gets its full stay.
  _elapsed = 0;
}

WidgetTexture* MovieClip::currentTexture() const {
  // A clip without frames shows its single still texture.
  if (frames.empty()) return texture.get();
  return frames[static_cast<size_t>(std::clamp(_frame, 0, frameCount() - 1))].texture.get();
}

void MovieClip::Advance(float time) {
  int32_t n = frameCount();
  // Written as a negated comparison so that NaN is turned away along with zero and negative steps.
  if (n <= 1 || !(time > 0)) return;
  _elapsed += time * timeScale;
  // Each frame stays interval plus its own delay; the last also the repeat delay.
  for (int guard = 0; guard < 100000; ++guard) {
    float stay = interval + frames[static_cast<size_t>(_frame)].addDelay;
    // In a swing the end depends on the direction: frame 0 on the way back, frame n - 1 on the way
    // out.
    bool last = _reversed ? _frame == 0 : _frame == n - 1;
    if (last) stay += repeatDelay;
    // A stay of zero would use up no time, and the loop would spin until its guard ran out.
    if (stay <= 0) stay = 0.001f;
    if (_elapsed < stay) break;
    // The remainder carries over: with a stay of 0.1 and 0.25 elapsed, two frames pass and 0.05 is
    // left for the next step.
    _elapsed -= stay;
    // Three frames swing as 0, 1, 2, 1, 0, 1: the direction turns on reaching an end, so an end
    // frame is not shown twice in a row.
    if (swing) {
      if (_reversed) {
        if (--_frame <= 0) {
          _frame = 0;
          _reversed = false;
        }
      } else if (++_frame >= n - 1) {
        _frame = n - 1;
        _reversed = true;
      }
    } else {
      _frame = (_frame + 1) % n;
    }
  }
}

// ---- LoaderWidget -----------------------------------------------------------------------------------------------

LoaderWidget::LoaderWidget() : Widget(Ref<DisplayObject>(new DisplayContainer())), _content(new MovieClip()) {
  _content->name = "content";
  holder()->AddChild(_content.get());
  LiveLoaders().insert(this);
}

LoaderWidget::~LoaderWidget() { LiveLoaders().erase(this); }

void LoaderWidget::set_url(const std::optional<std::string>& v) {
  if (_url == v) return;
  _url = v;
  LoadContent();
}

void LoaderWidget::set_align(AlignType v) {
  _align = v;
  UpdateLayout();
}
void LoaderWidget::set_verticalAlign(VertAlignType v) {
  _verticalAlign = v;
  UpdateLayout();
}
void LoaderWidget::set_fill(FillType v) {
  _fill = v;
  UpdateLayout();
}
void LoaderWidget::set_shrinkOnly(bool v) {
  _shrinkOnly = v;
  UpdateLayout();
}
void LoaderWidget::set_autoSize(bool v) {
  _autoSize = v;
  UpdateLayout();
}
// NaN would pass through clamp unchanged, so it is turned into 0 first; 1.5 becomes 1.
void LoaderWidget::set_fillAmount(float v) { _content->fillAmount = std::clamp(std::isnan(v) ? 0.f : v, 0.f, 1.f); }

void LoaderWidget::set_texture(const Ref<WidgetTexture>& t) {
  // Forgetting the URL lets a later set_url with the same address load again instead of returning
  // early.
  _url = std::nullopt;
  ClearContent();
  _content->texture = t;
  if (t != nullptr) {
    _sourceWidth = t->width;
    _sourceHeight = t->height;
  }
  UpdateLayout();
}

void LoaderWidget::SetFrames(std::vector<MovieClipFrame> frames, float interval) {
  _content->frames = std::move(frames);
  _content->interval = interval;
  // Comes after the frames are in place, so the clip starts at the first of them with no time
  // elapsed.
  _content->set_frame(0);
  WidgetTexture* first = _content->currentTexture();
  // The first frame alone gives the source size. Advance does not lay out again, so later frames
  // share its box.
  _sourceWidth = first != nullptr ? first->width : 0;
  _sourceHeight = first != nullptr ? first->height : 0;
  UpdateLayout();
}

void LoaderWidget::ClearContent() {
  _failed = false;
  if (_errorSign != nullptr) {
    // The display object leaves the holder before the reference is dropped, as it is reached
    // through that reference. The same holds for the component below.
    holder()->RemoveChild(_errorSign->displayObject());
    _errorSign = nullptr;
  }
  if (_component != nullptr) {
    holder()->RemoveChild(_component->displayObject());
    _component = nullptr;
  }
  _content->texture = nullptr;
  _content->frames.clear();
  _content->set_frame(0);
  _sourceWidth = _sourceHeight = 0;
}

void LoaderWidget::LoadContent() {
  ClearContent();
  if (!_url || _url->empty()) {
    UpdateLayout();
    return;
  }
  std::optional<Resolved> got = resolver ? resolver(*_url) : std::nullopt;
  // A missing hook, an empty answer and an answer with no content all count as a failed load.
  if (!got || (got->component == nullptr && got->texture == nullptr && got->frames.empty())) {
    SetErrorState();
    return;
  }
  // A result with several kinds of content shows one: a component wins over frames, and frames
  // over a texture.
  if (got->component != nullptr) {
    _component = got->component;
    holder()->AddChild(_component->displayObject());
    _sourceWidth = _component->width();
    _sourceHeight = _component->height();
  } else if (!got->frames.empty()) {
    // SetFrames sets the source size and does the layout itself, hence the early return.
    SetFrames(std::move(got->frames), got->interval);
    return;
  } else {
    _content->texture = got->texture;
    _sourceWidth = got->texture->width;
    _sourceHeight = got->texture->height;
  }
  UpdateLayout();
}

void LoaderWidget::SetErrorState() {
  // The failure is recorded whether or not a sign can be shown. The sign needs the flag, a
  // configured URL and a creator hook.
  _failed = true;
  if (showErrorSign && WidgetConfig::loaderErrorSign && WidgetPool::creator) {
    _errorSign = WidgetPool::creator(*WidgetConfig::loaderErrorSign);
    if (_errorSign != nullptr) {
      // The sign fills the widget rather than any content size, and SetSize keeps it so
      // afterwards.
      _errorSign->SetSize(width(), height());
      holder()->AddChild(_errorSign->displayObject());
    }
  }
}

void LoaderWidget::SetSize(float wv, float hv, bool ignorePivot) {
  Widget::SetSize(wv, hv, ignorePivot);
  // Skipped when the call comes from UpdateLayout's own auto size step, which would otherwise
  // recurse.
  if (!_updatingLayout) UpdateLayout();
  if (_errorSign != nullptr) _errorSign->SetSize(width(), height());
}

LoaderWidget::Placement LoaderWidget::PlaceContent(float w, float h, float sw, float sh, FillType fill,
                                                  AlignType align, VertAlignType verticalAlign, bool shrinkOnly,
                                                  bool autoSize) {
  Placement p;
  // The size checks also guard the divisions. Under auto size the widget takes the content's size,
  // so no scaling is worked out.
  if (!autoSize && sw > 0 && sh > 0 && fill != FillType::None) {
    p.scaleX = w / sw;
    p.scaleY = h / sh;
    // For a 200 by 100 box and 100 by 100 content the ratios are 2 and 1. Scale gives 1 on both
    // axes, ScaleNoBorder 2, ScaleMatchHeight 1, ScaleMatchWidth 2, and ScaleFree keeps 2 by 1.
    switch (fill) {
      case FillType::Scale: p.scaleX = p.scaleY = std::min(p.scaleX, p.scaleY); break;
      case FillType::ScaleMatchHeight: p.scaleX = p.scaleY; break;
      case FillType::ScaleMatchWidth: p.scaleY = p.scaleX; break;
      case FillType::ScaleNoBorder: p.scaleX = p.scaleY = std::max(p.scaleX, p.scaleY); break;
      case FillType::ScaleFree:
      case FillType::None: break;
    }
    // The cap works on each axis after the fill is chosen, so a free scale of 2 by 0.5 becomes 1
    // by 0.5.
    if (shrinkOnly) {
      p.scaleX = std::min(p.scaleX, 1.f);
      p.scaleY = std::min(p.scaleY, 1.f);
    }
  }
  float cw = sw * p.scaleX, ch = sh * p.scaleY;
  // Centring rounds down to a whole unit: width 101 with content 50 gives 25, not 25.5. Content
  // wider than the box gets a negative offset; right alignment is not rounded.
  p.x = align == AlignType::Center ? std::floor((w - cw) / 2) : align == AlignType::Right ? w - cw : 0;
  p.y = verticalAlign == VertAlignType::Middle ? std::floor((h - ch) / 2)
        : verticalAlign == VertAlignType::Bottom ? h - ch
                                                  : 0;
  return p;
}

void LoaderWidget::UpdateLayout() {
  if (_updatingLayout) return;
  _updatingLayout = true;
  float sw = _sourceWidth, sh = _sourceHeight;
  if (_autoSize && sw > 0 && sh > 0) SetSize(sw, sh, false);
  Placement p = PlaceContent(width(), height(), sw, sh, _fill, _align, _verticalAlign, _shrinkOnly, _autoSize);
  if (_component != nullptr) {
    // The placement goes on the component's display object, while the component's own position is
    // held at zero.
    _component->SetXY(0, 0);
    _component->displayObject()->SetXY(p.x, p.y);
    _component->displayObject()->SetScale(p.scaleX, p.scaleY);
    // The clip gets no area while a component is the content.
    _content->SetSize(0, 0);
  } else {
    _content->SetXY(p.x, p.y);
    // Here the scale is worked into the clip's size rather than set as a scale.
    _content->SetSize(sw * p.scaleX, sh * p.scaleY);
  }
  _updatingLayout = false;
}

void LoaderWidget::Dispose() {
  if (_disposed) return;
  // Keeps the loader alive while its content and base class are torn down.
  Ref<LoaderWidget> keep(this);
  ClearContent();
  Widget::Dispose();
}


// ---- The frame step ---------------------------------------------------------------------------------------------

void UpdateMovieClips(float dt, float unscaledDt) {
  // The loaders are copied into counted references before any advances, so one that is created or
  // released during the step cannot upset the walk over the live set.
  std::vector<Ref<LoaderWidget>> loaders;
  for (LoaderWidget* l : LiveLoaders())
    if (l->playing() && l->movieClip()->frameCount() > 1 && !l->isDisposed()) loaders.emplace_back(l);
  // Each loader picks its own clock, so one that ignores the engine's time scale keeps its pace
  // when the game slows.
  for (auto& l : loaders) l->Advance(l->ignoreEngineTimeScale() ? unscaledDt : dt);
}

void UpdateWidgetKinds(float dt) {
  UpdateScrollPanes(dt);
  // The step received here is passed on as the unscaled time; the scaled one is read from the
  // engine clock.
  UpdateMovieClips(HalvaneEngine::Time::deltaTime(), dt);
}

void ResetWidgetKindsForTests() {
  ResetScrollPanesForTests();
  // These hooks are static, so one set by a test would otherwise stay in force for the next.
  WidgetPool::creator = nullptr;
  LoaderWidget::resolver = nullptr;
  Loader3DWidget::resolver = nullptr;
}

}  // namespace Lumerel
