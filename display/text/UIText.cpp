// The styled text: style application, size fitting and the one rewrite of each text.
#include "display/text/UIText.h"

#include <algorithm>

#include "display/text/HindiCorrector.h"
#include "display/text/LineWidth.h"
#include "display/text/ModifiedShadow.h"
#include "host/util/Log.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/text/ArabicShaper.h"
#include "platform/engine/ui/Shadow.h"
#include "platform/system/Exception.h"
#include "platform/system/Utf16.h"

using namespace HalvaneEngine;

// Fix checks this set when a line begins. A hit pulls characters down from the line above; a hit
// on the very first character makes it return the text unchanged.
const std::u16string UIText::CHECK_STR_0 =
    u"\uFF0C\u3002\u3001\uFF1A\uFF01\uFF1F\uFF09\u300B\u201D\u2019\uFF1B\u3011\u0029\u005D"
    u"\uFF5D\u3015\u3009\u300B\u300D\u300F\u3011\u003F\u3017\u003F\u2019\u201D\u003F\u003F"
    u"\u30FD\u30FE\u30FC\u30A1\u30A3\u30A5\u30A7\u30A9\u30C3\u30E3\u30E5\u30E7\u30EE\u30F5"
    u"\u30F6\u3041\u3043\u3045\u3047\u3049\u3063\u3083\u3085\u3087\u308E\u003F\u003F\u003F"
    u"\u003F\u003F\u003F\u003F\u003F\u003F\u003F\u003F\u003F\u003F\u003F\u003F\u003F\u003F"
    u"\u003F\u3005\u003F\u2010\u003F\u2013\u003F\u003F\u0021\u003F\u003F\u003F\u003F\u003F"
    u"\u3001\u0025\u002C\u002E\u003A\u003B\u3002\uFF01\uFF1F\uFF3D\uFF09\uFF1A\uFF1B\uFF1D"
    u"\u007D\u003F\u00B0\u0022\u003F\u003F\u2103\u3006\uFF05\uFF0C\uFF0E";
// Fix checks this set when a line is about to end. A hit moves the break back to just after the
// nearest earlier character outside the set.
const std::u16string UIText::CHECK_STR_1 =
    u"\u201C\u2018\uFF08\u3010\u300A\u0028\u005B\uFF5B\u3014\u3008\u300A\u300C\u300E\u3010"
    u"\u003F\u3016\u301D\u2018\u201C\u003F\u003F\u0024\u2014\u2026\u2025\u003F\u003F\u003F"
    u"\u005C\uFF3B\uFF08\u007B\u003F\u003F\u0022\u3005\u3007\u3009\u300B\u300D\uFF04\u003F"
    u"\uFFE5\u003F\u0020\u0023";
// Holds ASCII digits and letters alone, so an accented letter or an apostrophe does not keep a
// word together across a break.
const std::u16string UIText::CHECK_STR_2 = u"1234567890abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";

namespace {

// Returns a reference to the pointer, so the setter and ResetStatics can assign through it. The
// registry is asked for its instance on the first call, not at program start.
IGetTextStyle*& StyleSource() {
  static IGetTextStyle* source = TextStyleFactory::GetInstance();
  return source;
}

bool In(const std::u16string& set, char16_t c) { return set.find(c) != std::u16string::npos; }

// Vectors are equal as the engine compares them: the squared length of the difference below 1e-5 squared.
bool Differs(const Vector2& a, const Vector2& b) {
  float dx = a.x - b.x, dy = a.y - b.y;
  return dx * dx + dy * dy >= 9.99999944e-11f;
}

}  // namespace

IGetTextStyle* UIText::textStyleFactory() { return StyleSource(); }
void UIText::set_textStyleFactory(IGetTextStyle* value) { StyleSource() = value; }

void UIText::ResetStatics() {
  fixArabic = false;
  fixHindi = false;
  fixStringHandler = nullptr;
  StyleSource() = TextStyleFactory::GetInstance();
}

void UIText::Awake() {
  Text::Awake();
  UpdateStyle();
}

void UIText::set_StyleName(const std::string& value) {
  _styleName = value;
  UpdateStyle();
}

void UIText::UpdateStyle() {
  IGetTextStyle* source = textStyleFactory();
  // Raised before the object is touched, so font, colour, size and effects keep their old values.
  if (source == nullptr) throw System::InvalidOperationException("Text style factory can't be null.");
  // An empty name skips the lookup and takes the missing-style path, warning included.
  const ITextStyle* style = _styleName.empty() ? nullptr : source->GetStyle(_styleName);
  // Fallbacks for a missing style. They cover font, colour and size; the shadow and outline
  // components are changed only when a style was found.
  int32_t fontId = 0;
  Color colour = Color::white;
  int32_t size = 22;
  SceneObject* object = sceneObject();
  if (style != nullptr) {
    bool shadowOn = false, strokeOn = false;
    Color stroke = style->strokeColor();
    // A negative stroke alpha leaves both flags off whatever the distances are, so a shadow or
    // ring outline already present gets disabled below.
    if (stroke.a >= 0) {
      shadowOn = Differs(style->shadowEffectDistance(), Vector2::zero);
      strokeOn = Differs(style->strokeEffectDistance(), Vector2::zero);
    }
    if (object != nullptr) {
      System::Ref<UI::Shadow> shadow = object->GetComponent<UI::Shadow>();
      if (shadowOn) {
        if (!shadow) shadow = object->AddComponent<UI::Shadow>();
        shadow->set_effectColor(stroke);
        shadow->set_effectDistance(style->shadowEffectDistance());
        shadow->set_enabled(true);
      } else if (shadow) {
        shadow->set_enabled(false);
      }
      for (const auto& c : object->components()) {
        // The exact type is compared, so classes derived from Outline stay. The loop ends right
        // after the destroy instead of stepping on through a list that has just lost an element.
        if (c && c->GetType() == System::TypeOf<UI::Outline>()) {
          EngineObject::DestroyImmediate(c.get());
          break;
        }
      }
      System::Ref<CircleOutline> outline = object->GetComponent<CircleOutline>();
      if (strokeOn) {
        if (!outline) outline = object->AddComponent<CircleOutline>();
        outline->set_circleCount(3);
        outline->set_firstSample(2);
        outline->set_sampleIncrement(2);
        outline->set_effectColor(stroke);
        outline->set_effectDistance(style->strokeEffectDistance());
        outline->set_enabled(true);
      } else if (outline) {
        outline->set_enabled(false);
      }
    }
    fontId = style->fontId();
    colour = style->color();
    size = style->fontSize();
  } else {
    std::string root, own;
    if (object != nullptr) {
      own = object->name();
      Transform* top = transform();
      while (top != nullptr && top->parent() != nullptr) top = top->parent();
      // The warning names the topmost ancestor and the object itself, as in "Canvas.Title".
      // Without a reachable root object the object's own name stands in for both.
      root = top != nullptr && top->sceneObject() != nullptr ? top->sceneObject()->name() : own;
    }
    Quick::Log::Warn("Text style not found (" + root + "." + own + "): " + _styleName);
  }
  set_font(source->GetFont(fontId));
  set_color(colour);
  set_fontSize(size);
}

void UIText::set_text(const std::string& value) {
  std::string text = value;
  // Fitting comes first and measures the text as passed in. The Arabic and Chinese rewrites then
  // take their generation settings after the font size has been adjusted.
  if (fontSizeFix) FontSizeFix(text);
  // The first switch that is on wins: Arabic, Chinese, Hindi, then the handler. The results are
  // not chained.
  if (fixArabic) {
    Vector2 size = rectTransform() != nullptr ? rectTransform()->rect().size() : Vector2::zero;
    text = ArabicShaper::Shape(text, GetGenerationSettings(size));
  } else if (fixChinese) {
    text = Fix(text);
  } else if (fixHindi) {
    // A corrector that returns no value leaves the text empty.
    text = HindiCorrector::Correct(text).value_or("");
  } else if (fixStringHandler) {
    text = fixStringHandler(this, text);
  }
  Text::set_text(text);
}

void UIText::FontSizeFix(const std::string& value) {
  RectTransform* rt = rectTransform();
  if (rt == nullptr) return;
  // Best fit goes off before the settings are read, and it stays off even when one of the early
  // returns below is taken.
  set_resizeTextForBestFit(false);
  Rect r = rt->rect();
  TextGenerationSettings s = GetGenerationSettings(r.size());
  int32_t size = s.fontSize;
  float ppu = pixelsPerUnit();
  TextGenerator* generator = cachedTextGeneratorForLayout();
  float w = generator->GetPreferredWidth(value, s) * ppu;
  float h = generator->GetPreferredHeight(value, s) * ppu;
  // Without a width there is nothing to fit, and a text narrower than the rectangle keeps its size
  // whatever its height.
  if (r.width == 0 || w < r.width * ppu) return;
  if (r.height != 0) {
    // Height alone is measured again after each step. Starting at 5 with a text that stays too
    // tall, sizes 4 and 3 are tried and 3 is kept.
    while (size > 3 && h > r.height * ppu) {
      --size;
      s.fontSize = size;
      h = generator->GetPreferredHeight(value, s) * ppu;
    }
  }
  set_fontSize(size);
}

// Lines are measured one candidate length at a time, each candidate by extending the running measure of the
// one before (LineWidth), so a text costs its length rather than its lines' lengths squared. Two guards keep every text finite: a pull-back (rules
// 1.1 and 1.2) never moves the line start to or before the start of the line just ended, so line starts only
// grow (a run too long for a line is split, a line with nothing to pull keeps its forbidden start); and a line
// that overflows with no break position before its last character takes the characters that fit.
std::string UIText::Fix(const std::string& value) {
  RectTransform* rt = rectTransform();
  if (rt == nullptr || value.empty()) return value;
  // S, L and n count UTF-16 units of this copy, not bytes of the UTF-8 input.
  const std::u16string t = System::ToUtf16(value);
  Rect r = rt->rect();
  TextGenerationSettings s = GetGenerationSettings(r.size());
  float ppu = pixelsPerUnit();
  float limit = r.width * ppu;
  LineWidth measure(s);
  std::u16string out;
  // S is the start of the current line and L the candidate length being tested.
  size_t S = 0, L = 1;
  // Where the line just ended began; none before the first break.
  std::optional<size_t> previousStart;
  // With the last line started at 10, a line start at 12 may move to 11, but one at 11 must stay,
  // or the line above would become empty.
  auto canPull = [&]() { return previousStart && S > 0 && S - 1 > *previousStart; };
  while (S + L <= t.size()) {
    if (L == 1) {
      char16_t c = t[S];
      if (In(CHECK_STR_0, c)) {
        if (S == 0) return value;
        if (canPull()) {
          // Drops the newline and the character before it. If a four-character line began at 0 and
          // a closing mark stands at 4, S becomes 3 and the fourth character moves down with the
          // mark.
          out.resize(out.size() - 2);
          --S;
          for (size_t k = 0; k < S; ++k) {
            if (!In(CHECK_STR_0, t[S - 1 - k]) || !canPull()) break;
            --S;
            out.pop_back();
          }
          out.push_back(u'\n');
        }
      } else if (S > 0 && In(CHECK_STR_2, c)) {
        bool moved = false;
        for (size_t k = 0; k < S; ++k) {
          if (!In(CHECK_STR_2, t[S - 1 - k]) || !canPull()) break;
          // The newline is removed once, ahead of the first character taken back, and restored
          // below only if something moved.
          if (!moved) out.pop_back();
          moved = true;
          --S;
          out.pop_back();
        }
        if (moved) out.push_back(u'\n');
      }
    }
    // The candidate is the last one plus one character, unless a new line (or a pulled-back start) begins.
    if (L == 1) measure.Reset();
    measure.Push(t[S + L - 1]);
    float width = measure.Width() * ppu;
    if (width <= limit) {
      ++L;
      continue;
    }
    // Not even one character fits. Returning the input avoids a break of zero characters, which
    // would leave S where it is and loop forever.
    if (L == 1) return value;
    size_t n = L - 1;
    if (In(CHECK_STR_1, t[S + L - 2])) {
      // If five characters fit and the fifth is an opening bracket, L is 6 and j starts at 3. An
      // ordinary fourth character gives n = 4, so the bracket opens the next line. If no such
      // character is found, n stays at L - 1.
      for (size_t j = L - 2; j-- > 0;) {
        if (!In(CHECK_STR_1, t[S + j])) {
          n = j + 1;
          break;
        }
      }
    }
    out.append(t, S, n);
    out.push_back(u'\n');
    // Must be stored before S advances, because canPull compares the next line's start with the
    // start of this one.
    previousStart = S;
    S += n;
    L = 1;
  }
  // The loop ends once the candidate would run past the text, so what remains is a last line that
  // fits and gets no newline.
  out.append(t, S, std::u16string::npos);
  return System::ToUtf8(out);
}

void UIText::CopyFieldsTo(Component& clone, const CloneMap& map) const {
  Text::CopyFieldsTo(clone, map);
  // The cast relies on the clone being a UIText. Fields are copied without running UpdateStyle
  // here.
  auto& t = static_cast<UIText&>(clone);
  t._styleName = _styleName;
  t.fixChinese = fixChinese;
  t.fontSizeFix = fontSizeFix;
}
