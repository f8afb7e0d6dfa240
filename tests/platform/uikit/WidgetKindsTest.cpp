// The widget kinds in the host: markup and text sizes against the font, input editing, loader fill layouts and
// movie clip frames, and the touch-driven parts (pane drags, inertia and pulls, slider grips, button states).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/text/Font.h"
#include "platform/system/Exception.h"
#include "platform/uikit/ListWidget.h"
#include "platform/uikit/ScrollPane.h"
#include "platform/uikit/Widget.h"
#include "tests/platform/uikit/UikitFixture.h"

namespace {

using namespace Lumerel;
using HalvaneEngine::Font;
using HalvaneEngine::KeyCode;
using HalvaneEngine::Vector2;
using System::Ref;

// Raises an input event on a dispatcher as the input layer does.
struct Input : WidgetEventDispatcher {
  // Naming the member as &Input::Dispatch lets this derived struct reach an inherited member, even
  // a protected one, and the pointer then applies to a target that is not an Input. The event is
  // built fresh per call, so no key or position carries over from an earlier one.
  static void Raise(WidgetEventDispatcher* target, const std::string& type, float x = 0, float y = 0,
                    KeyCode key = KeyCode::None, int32_t modifiers = 0, char16_t character = 0) {
    Ref<InputEvent> e(new InputEvent());
    e->Set(x, y, 0);
    e->SetKey(key, character, modifiers);
    (target->*(&Input::Dispatch))(type, System::Any(), System::Any(), e.get());
  }
};

class WidgetKindsTest : public UikitTest::UikitFixture {};

// The width the built-in face gives a plain line at a size: advances and kerning.
float LineWidth(const std::u32string& s, int32_t size) {
  const Ref<Font>& f = Font::Builtin();
  float w = 0;
  // Kerning counts only between neighbours, so three letters give three advances and two kernings,
  // and an empty string gives 0. Widths of separate runs therefore do not add up to the width of
  // the joined text when the pair where they meet has kerning.
  for (size_t i = 0; i < s.size(); ++i) {
    w += static_cast<float>(f->Advance(s[i], size));
    if (i + 1 < s.size()) w += static_cast<float>(f->Kerning(s[i], s[i + 1], size));
  }
  return w;
}

TEST_F(WidgetKindsTest, MarkupBecomesRunsAndBadTagsStayText) {
  struct Row {
    const char* markup;
    const char* plain;  // the runs' texts joined, images as {src}
    const char* looks;  // per run: b, i, u, c (colour), s<size>, l<link>
  };
  const Row rows[] = {
      {"plain", "plain", "-"},
      {"[b]bold[/b] x", "bold| x", "b|-"},
      {"[i][u]iu[/u][/i]", "iu", "iu"},
      {"[color=#ff0000]red[/color]", "red", "c"},
      {"[size=20]big[/size]", "big", "s20"},
      {"[url=http://a]go[/url]", "go", "lhttp://a"},
      {"[url]http://b[/url]", "http://b", "lhttp://b"},
      {"a[img]ui://p/i[/img]b", "a|{ui://p/i}|b", "-|-|-"},
      {"[bad]x[/bad]", "[bad]x[/bad]", "-"},
      {"[color=zz]x[/color]", "[color=zz]x[/color]", "-"},
      {"[size=-3]x", "[size=-3]x", "-"},
      {"[/b]x", "[/b]x", "-"},
      {"[b]open", "open", "b"},
      {"a[b", "a[b", "-"},
      {"[img]no end", "[img]no end", "-"},
      {"[B]up[/B]", "up", "b"},
      // Several openings before, between and after the closings they may use.
      {"[img]a[img]b[/img]c[img]d[/img][img]e", "{a[img]b}|c|{d}|[img]e", "-|-|-|-"},
      {"[url]x[/url][url]y[img]z[/img][url]w", "x|[url]y|{z}|[url]w", "lx|-|-|-"},
  };
  // Flattens the runs into two strings, so one row checks their number, order and looks together.
  // For "[b]bold[/b] x" there are two runs: the first gives "bold" and "b", the second " x" and
  // "-", joined as "bold| x" and "b|-". In the mixed rows an opening takes the next closing of its
  // kind, with what lies between as its source, and one with no closing left stays as text.
  for (const Row& r : rows) {
    std::vector<TextRun> runs = ParseMarkup(r.markup);
    std::string plain, looks;
    for (size_t i = 0; i < runs.size(); ++i) {
      const TextRun& t = runs[i];
      if (i > 0) {
        plain += "|";
        looks += "|";
      }
      plain += t.image ? "{" + *t.image + "}" : t.text;
      // The letters come in a fixed order whatever the order of the tags, so an expected string
      // must list them as b, i, u, c, s, l.
      std::string l = std::string(t.bold ? "b" : "") + (t.italic ? "i" : "") + (t.underline ? "u" : "") +
                      (t.color ? "c" : "") + (t.size > 0 ? "s" + std::to_string(t.size) : "") +
                      (t.link ? "l" + *t.link : "");
      looks += l.empty() ? "-" : l;
    }
    EXPECT_EQ(plain, r.plain) << r.markup;
    EXPECT_EQ(looks, r.looks) << r.markup;
  }
  auto red = ParseMarkup("[color=#ff000080]r[/color]");
  // Stops here on a wrong count, because the next lines index the first run.
  ASSERT_EQ(red.size(), 1u);
  EXPECT_NEAR(red[0].color->r, 1.f, 1e-6);
  // The last two hex digits are the alpha: 80 is 128, so 128 / 255, about 0.502.
  EXPECT_NEAR(red[0].color->a, 128.f / 255.f, 1e-6);
}

TEST_F(WidgetKindsTest, TextSizesFollowTheFontAndTheAutoSizeMode) {
  Ref<TextFieldWidget> t(new TextFieldWidget());
  int32_t lh = Font::Builtin()->LineHeightAt(12);
  t->set_text("Hello, world");
  EXPECT_FLOAT_EQ(t->textWidth(), LineWidth(U"Hello, world", 12));
  EXPECT_FLOAT_EQ(t->textHeight(), static_cast<float>(lh));
  EXPECT_FLOAT_EQ(t->width(), std::ceil(t->textWidth()));  // Both follows the text
  t->set_text("one\ntwo");
  // Two lines have one gap between them, and the default gap is 3. The width is that of the wider
  // line, not the sum.
  EXPECT_FLOAT_EQ(t->textHeight(), static_cast<float>(2 * lh + 3));
  EXPECT_FLOAT_EQ(t->textWidth(), std::max(LineWidth(U"one", 12), LineWidth(U"two", 12)));

  // Height keeps the width and wraps at spaces.
  t->set_autoSize(AutoSizeType::Height);
  // The width holds "aaa bbb" with 1 to spare, so the third word has to wrap. The height of 5 is
  // only a start value: Height mode replaces it with the two-line height below.
  t->SetSize(LineWidth(U"aaa bbb", 12) + 1, 5);
  t->set_text("aaa bbb ccc");
  // The space at the wrap stays at the end of the first line, before the break.
  EXPECT_EQ(t->shownText(), "aaa bbb \nccc");
  EXPECT_FLOAT_EQ(t->height(), static_cast<float>(2 * lh + 3));
  // A single line drops the wrap, and the shown text is the set text again.
  t->set_singleLine(true);
  EXPECT_EQ(t->shownText(), "aaa bbb ccc");

  // Shrink draws smaller until the line fits; Ellipsis cuts with a mark.
  t->set_singleLine(false);
  // Single line is off again and the box is 40 wide before the long text goes in, so Shrink has to
  // scale. The mode then changes on the same text, without setting it again.
  t->set_autoSize(AutoSizeType::Shrink);
  t->SetSize(40, 20);
  t->set_text("a rather long line");
  EXPECT_LT(t->shrinkScale(), 1.f);
  EXPECT_LE(t->textWidth(), 40.f);
  t->set_autoSize(AutoSizeType::Ellipsis);
  // The ellipsis character takes three bytes in UTF-8, so the last three bytes of the string are
  // that one mark.
  EXPECT_EQ(t->shownText().substr(t->shownText().size() - 3), "\u2026");
  EXPECT_LE(t->textWidth(), 40.f);

  // A bigger format size measures bigger; the markup takes no room.
  Ref<TextFieldWidget> u(new TextFieldWidget());
  Ref<TextFormat> f(new TextFormat());
  f->size = 24;
  u->set_textFormat(f);
  u->set_text("Hi");
  EXPECT_FLOAT_EQ(u->textWidth(), LineWidth(U"Hi", 24));
  u->set_UBBEnabled(true);
  u->set_text("[b]H[/b][color=#00ff00]i[/color]");
  // The two letters are separate runs, so the expected width is the sum of two measurements with
  // no kerning between them.
  EXPECT_FLOAT_EQ(u->textWidth(), LineWidth(U"H", 24) + LineWidth(U"i", 24));
  u->set_text("[size=12]Hi[/size]");
  // A size tag wins over the format: 12 is measured although the format says 24.
  EXPECT_FLOAT_EQ(u->textWidth(), LineWidth(U"Hi", 12));
}

TEST_F(WidgetKindsTest, TemplateVariablesFillInOnFlush) {
  Ref<TextFieldWidget> t(new TextFieldWidget());
  t->set_text("{name} has {n=no} coins {gone}");
  // Setting variables does not touch the shown text; it still reads as the template until
  // FlushVars runs.
  t->SetVar("name", "Ann")->SetVar("n", "3");
  EXPECT_EQ(t->shownText(), "{name} has {n=no} coins {gone}");
  t->FlushVars();
  EXPECT_EQ(t->shownText(), "Ann has 3 coins {gone}");
  // The text keeps the template rather than the filled result, which is what lets a later flush
  // fill it in again with other values.
  EXPECT_EQ(*t->text(), "{name} has {n=no} coins {gone}");
  // With the variable gone, {n=no} falls back to the default after its equals sign. {gone} has no
  // default and stays as written, braces included.
  t->templateVars.erase("n");
  t->FlushVars();
  EXPECT_EQ(t->shownText(), "Ann has no coins {gone}");
  t->set_text("{unclosed");
  EXPECT_EQ(t->shownText(), "{unclosed");
}

TEST_F(WidgetKindsTest, InputTakesRestrictedLimitedTypingAndEditingKeys) {
  Ref<TextInputWidget> in(new TextInputWidget());
  int changed = 0, submitted = 0;
  // The counters' addresses serve as the listener keys, so the two listeners have different keys.
  in->onChanged()->Add(&changed, [&] { ++changed; });
  in->onSubmit()->Add(&submitted, [&] { ++submitted; });
  in->set_restrict("[0-9a-c]");
  in->set_maxLength(5);
  // The filter drops x and z, which leaves a, 1, 2, b and 9: exactly the five characters allowed.
  // The whole call counts as one change, not one per character.
  in->ReceiveInput("a1x2zb9");
  EXPECT_EQ(*in->text(), "a12b9");
  EXPECT_EQ(changed, 1);
  in->ReceiveInput("c");  // full
  EXPECT_EQ(*in->text(), "a12b9");
  EXPECT_EQ(changed, 1);
  // A pattern that does not parse throws and leaves the old one in force, as the next line checks.
  EXPECT_THROW(in->set_restrict("[0-"), System::ArgumentException);
  EXPECT_EQ(*in->restrictPattern(), "[0-9a-c]");

  // Selects from 1 to 2 characters on, the "12" of "a12b9". Two new letters take their place, so
  // the caret ends at 1 + 2 = 3, and Backspace then takes the second c.
  in->SetSelection(1, 2);
  in->ReplaceSelection("cc");
  EXPECT_EQ(*in->text(), "accb9");
  EXPECT_EQ(in->caretPosition(), 3);
  in->HandleKey(KeyCode::Backspace, 0);
  EXPECT_EQ(*in->text(), "acb9");
  in->HandleKey(KeyCode::Home, 0);
  in->HandleKey(KeyCode::Delete, 0);
  EXPECT_EQ(*in->text(), "cb9");
  // Four edits have changed the text by now, typing, replacing, Backspace and Delete, but the
  // count is 3. Not every change of the text raises onChanged.
  EXPECT_EQ(changed, 3);
  in->HandleKey(KeyCode::End, 0);
  // One step left of the end puts the caret before the 9, so the typed a lands between b and 9.
  in->HandleKey(KeyCode::LeftArrow, 0);
  in->ReceiveInput("a");
  EXPECT_EQ(*in->text(), "cba9");

  // Return submits a single-line field and breaks a line in a multi-line one.
  in->set_singleLine(true);
  in->HandleKey(KeyCode::Return, 0);
  EXPECT_EQ(submitted, 1);
  // The pattern has no line break in it, so it must go before Return can add one. A maximum length
  // of 0 means no limit: the break still goes into a text of four characters.
  in->set_restrict(std::nullopt);
  in->set_maxLength(0);
  in->set_singleLine(false);
  in->HandleKey(KeyCode::Return, 0);
  // In multi-line mode Return edits the text and does not submit, so the count stays at 1.
  EXPECT_EQ(submitted, 1);
  EXPECT_NE(in->text()->find('\n'), std::string::npos);

  // Keys reach it as key events, typed characters too; a read-only field takes none.
  in->set_text("xy");
  // Setting the text leaves the caret at its end, so Backspace takes the y.
  Input::Raise(in.get(), "onKeyDown", 0, 0, KeyCode::Backspace);
  EXPECT_EQ(*in->text(), "x");
  Input::Raise(in.get(), "onKeyDown", 0, 0, KeyCode::Q, 0, u'q');
  Input::Raise(in.get(), "onKeyDown", 0, 0, KeyCode::Q, 2, u'q');  // with control: a shortcut, not text
  EXPECT_EQ(*in->text(), "xq");
  Input::Raise(in.get(), "onKeyDown", 0, 0, KeyCode::Backspace);
  // Only the flag changes, and the calls below go straight to the methods rather than through
  // events, so the refusal lies in the methods themselves.
  in->editable = false;
  in->ReceiveInput("z");
  in->HandleKey(KeyCode::Backspace, 0);
  EXPECT_EQ(*in->text(), "x");

  // Password and prompt only change what shows; the length counts characters, not bytes.
  in->editable = true;
  in->set_displayAsPassword(true);
  in->set_text("héllo");
  // Five characters in six bytes show as five stars, since the é takes two bytes.
  EXPECT_EQ(in->shownText(), "*****");
  in->set_text("");
  in->set_promptText("Name");
  EXPECT_TRUE(in->promptShowing());
  // Password display is still on here, so the prompt is shown plain and is not masked.
  EXPECT_EQ(in->shownText(), "Name");
  in->set_displayAsPassword(false);
  in->set_maxLength(2);
  in->ReceiveInput("日本語");
  // Each of these characters takes three bytes, so a limit counted in bytes would not have let
  // even one through.
  EXPECT_EQ(*in->text(), "日本");
}

TEST_F(WidgetKindsTest, LoaderSizesItsContentByFillMode) {
  Ref<WidgetTexture> tex(new WidgetTexture());
  tex->width = 200;
  tex->height = 100;
  struct Row {
    FillType fill;
    bool shrinkOnly;
    float w, h;  // the loader
    float cx, cy, cw, ch;
  };
  // The texture is 200 by 100. In a 100 by 100 loader the ratios are 0.5 across and 1 down: Scale
  // takes the smaller, giving 100 by 50 centred at y = (100 - 50) / 2 = 25, and ScaleNoBorder the
  // larger, giving 200 by 100 at x = -50. With shrinkOnly a ratio stops at 1, axis by axis:
  // ScaleFree in 400 by 50 has 2 and 0.5, so 200 by 50 at x = 100.
  const Row rows[] = {
      {FillType::None, false, 100, 100, -50, 0, 200, 100},
      {FillType::Scale, false, 100, 100, 0, 25, 100, 50},
      {FillType::ScaleMatchHeight, false, 100, 100, -50, 0, 200, 100},
      {FillType::ScaleMatchWidth, false, 100, 100, 0, 25, 100, 50},
      {FillType::ScaleFree, false, 100, 100, 0, 0, 100, 100},
      {FillType::ScaleNoBorder, false, 100, 100, -50, 0, 200, 100},
      {FillType::Scale, false, 400, 400, 0, 100, 400, 200},
      {FillType::Scale, true, 400, 400, 100, 150, 200, 100},
      {FillType::ScaleFree, true, 400, 50, 100, 0, 200, 50},
  };
  for (const Row& r : rows) {
    Ref<LoaderWidget> l(new LoaderWidget());
    l->set_align(AlignType::Center);
    l->set_verticalAlign(VertAlignType::Middle);
    l->SetSize(r.w, r.h);
    l->set_fill(r.fill);
    l->set_shrinkOnly(r.shrinkOnly);
    l->set_texture(tex);
    MovieClip* m = l->image();
    int fill = static_cast<int>(r.fill);
    EXPECT_FLOAT_EQ(m->x(), r.cx) << fill;
    EXPECT_FLOAT_EQ(m->y(), r.cy) << fill;
    EXPECT_FLOAT_EQ(m->width(), r.cw) << fill;
    EXPECT_FLOAT_EQ(m->height(), r.ch) << fill;
  }
  Ref<LoaderWidget> a(new LoaderWidget());
  a->set_autoSize(true);
  a->set_texture(tex);
  EXPECT_VEC2(a->size(), 200, 100);
  a->set_align(AlignType::Right);
  // Auto size has to be off before the new size, as it ties the loader to the texture's 200 by
  // 100. Right alignment then puts the image at 300 - 200 = 100.
  a->set_autoSize(false);
  a->SetSize(300, 100);
  EXPECT_FLOAT_EQ(a->image()->x(), 100);
}

TEST_F(WidgetKindsTest, LoaderUrlsResolveOrShowTheErrorSign) {
  Ref<CompositeWidget> comp = Make<CompositeWidget>(0, 0, 50, 20);
  LoaderWidget::resolver = [&](const std::string& url) -> std::optional<LoaderWidget::Resolved> {
    // An empty result tells the loader that the url leads nowhere, which sets urlFailed and brings
    // up the error sign below.
    if (url != "ui://pkg/comp") return std::nullopt;
    LoaderWidget::Resolved r;
    r.component = comp;
    return r;
  };
  WidgetConfig::loaderErrorSign = "ui://pkg/error";
  WidgetPool::creator = [](const std::string& url) -> Ref<Widget> {
    return url == "ui://pkg/error" ? Ref<Widget>(new Widget()) : nullptr;
  };
  Ref<LoaderWidget> l(new LoaderWidget());
  l->SetSize(100, 40);
  l->set_fill(FillType::Scale);
  l->set_url("ui://pkg/comp");
  EXPECT_EQ(l->component(), comp.get());
  // The component is 50 by 20 in a loader of 100 by 40, a ratio of 2 on both axes. The fit is done
  // by scaling the component's display object.
  EXPECT_FLOAT_EQ(comp->displayObject()->scaleX(), 2.f);
  EXPECT_FALSE(l->urlFailed());
  l->set_url("ui://pkg/none");
  // A failed url also lets go of the component loaded before it, so old content does not stay
  // behind the error sign.
  EXPECT_EQ(l->component(), nullptr);
  EXPECT_TRUE(l->urlFailed());
  ASSERT_NE(l->errorSign(), nullptr);
  EXPECT_VEC2(l->errorSign()->size(), 100, 40);
  // The flag is off before the next failing url is set, and that load both shows no new sign and
  // takes away the old one.
  l->showErrorSign = false;
  l->set_url("ui://pkg/other");
  EXPECT_EQ(l->errorSign(), nullptr);
}

TEST_F(WidgetKindsTest, MovieClipFramesMoveOnTheFrameClock) {
  WidgetRoot::inst();
  std::vector<MovieClipFrame> frames(4);
  for (auto& f : frames) {
    f.texture = Ref<WidgetTexture>(new WidgetTexture());
    f.texture->width = 10;
    f.texture->height = 10;
  }
  // The extra delay adds to the interval of 0.1, so frame 2 lasts 0.2 and one round takes 0.5: the
  // frames begin at 0, 0.1, 0.2 and 0.4.
  frames[2].addDelay = 0.1f;
  Ref<LoaderWidget> l(new LoaderWidget());
  l->SetFrames(frames, 0.1f);
  EXPECT_EQ(l->movieClip()->currentTexture(), frames[0].texture.get());
  // Passes frames 0 and 1 and leaves 0.05 spent in frame 2. The leftover counts: 0.15 more makes
  // 0.4, where frame 3 begins, and another 0.1 wraps round to frame 0.
  l->Advance(0.25f);
  EXPECT_EQ(l->frame(), 2);
  l->Advance(0.15f);  // frame 2 stays 0.2
  EXPECT_EQ(l->frame(), 3);
  l->Advance(0.1f);
  EXPECT_EQ(l->frame(), 0);
  // A frame past the end is clamped to the last one, here 3.
  l->set_frame(9);
  EXPECT_EQ(l->frame(), 3);
  l->set_frame(0);
  Frames(7);  // about 0.2 s
  EXPECT_GE(l->frame(), 1);
  l->set_playing(false);
  int32_t at = l->frame();
  Frames(10);
  EXPECT_EQ(l->frame(), at);
  l->set_playing(true);
  // Swinging turns round at the last frame instead of starting over. From frame 0, 0.45 reaches
  // frame 3, and 0.1 more passes its end at 0.5 and goes back to frame 2, not to 0.
  l->movieClip()->swing = true;
  l->set_frame(0);
  l->Advance(0.45f);
  EXPECT_EQ(l->frame(), 3);
  l->Advance(0.1f);
  EXPECT_EQ(l->frame(), 2);
}

TEST_F(WidgetKindsTest, PaneDragsFollowTheFingerAndBounceBack) {
  WidgetRoot::inst();
  Ref<CompositeWidget> c = Make<CompositeWidget>(0, 0, 100, 100);
  Ref<ScrollPane> p(new ScrollPane(c.get()));
  Ref<CompositeWidget> header = Make<CompositeWidget>(0, 0, 100, 20);
  p->SetHeaderFooter(header.get(), nullptr);
  c->AddChild(Make<Widget>(0, 0, 100, 1000).get());
  int pulls = 0, ends = 0;
  p->onPullDownRelease()->Add(&pulls, [&] { ++pulls; });
  p->onScrollEnd()->Add(&ends, [&] { ++ends; });
  // Without inertia the content rests where the finger left it, so the position after release can
  // be checked exactly.
  p->inertiaDisabled = true;

  // A move within the sensitivity does not drag.
  Input::Raise(c.get(), "onTouchBegin", 50, 80);
  Input::Raise(c.get(), "onTouchMove", 50, 75);
  EXPECT_FALSE(p->isDragged());
  Input::Raise(c.get(), "onTouchMove", 50, 30);
  EXPECT_TRUE(p->isDragged());
  EXPECT_EQ(ScrollPane::draggingPane(), p.get());
  // The distance counts from where the touch began, 80 - 30 = 50; the part within the sensitivity
  // is not taken off.
  EXPECT_FLOAT_EQ(p->scrollingPosY(), 50);
  Input::Raise(c.get(), "onTouchEnd", 50, 30);
  EXPECT_FALSE(p->isDragged());
  EXPECT_EQ(ScrollPane::draggingPane(), nullptr);
  Frames(12);
  EXPECT_FLOAT_EQ(p->posY(), 50);
  // The scroll end is raised once for the whole drag, not per move.
  EXPECT_EQ(ends, 1);

  // Pulled down past the top: the content follows at PULL_RATIO, the header's release fires, it bounces back.
  p->SetPosY(0, false);
  Input::Raise(c.get(), "onTouchBegin", 50, 10);
  Input::Raise(c.get(), "onTouchMove", 50, 70);
  // The finger went down 60 and the content follows by half of that. The header is 20 high, and
  // the release below fires its event once.
  EXPECT_FLOAT_EQ(c->children()[0]->displayObject()->y(), 30);
  Input::Raise(c.get(), "onTouchEnd", 50, 70);
  EXPECT_EQ(pulls, 1);
  Frames(12);
  EXPECT_FLOAT_EQ(c->children()[0]->displayObject()->y(), 0);

  // A locked header keeps the content down while at the top.
  p->LockHeader(20);
  // The offset shows only in the display object. At position 0 the content sits 20 down; at
  // position 100 it stands at -100, with no header offset added.
  EXPECT_FLOAT_EQ(c->children()[0]->displayObject()->y(), 20);
  p->SetPosY(100, false);
  EXPECT_FLOAT_EQ(c->children()[0]->displayObject()->y(), -100);
  p->LockHeader(0);

  // With inertia the content carries on past the release point; touchEffect off ignores touches.
  p->inertiaDisabled = false;
  Input::Raise(c.get(), "onTouchBegin", 50, 90);
  Input::Raise(c.get(), "onTouchMove", 50, 60);
  Input::Raise(c.get(), "onTouchMove", 50, 50);
  Input::Raise(c.get(), "onTouchEnd", 50, 50);
  // The pane started at 100 and the finger moved it by 90 - 50 = 40, so anything above 140 comes
  // from inertia. No frame has run since the release: posY already gives where the scroll is
  // heading.
  EXPECT_GT(p->posY(), 140);
  // Lets the inertia scroll play on before touches are turned off and the position is noted for
  // comparison.
  Frames(12);
  p->touchEffect = false;
  float was = p->posY();
  Input::Raise(c.get(), "onTouchBegin", 50, 90);
  Input::Raise(c.get(), "onTouchMove", 50, 10);
  EXPECT_FLOAT_EQ(p->posY(), was);
}

TEST_F(WidgetKindsTest, PaneOwnerGoingAwayLeavesAQuietPane) {
  Ref<ScrollPane> p;
  {
    // The only reference the test holds to the owner ends with this block, while the pane lives on
    // outside it. The owner reads null afterwards, so a pane must not keep its owner alive.
    Ref<CompositeWidget> c = Make<CompositeWidget>(0, 0, 100, 100);
    p = Ref<ScrollPane>(new ScrollPane(c.get()));
    c->AddChild(Make<Widget>(0, 0, 100, 500).get());
    p->SetPosY(100, false);
  }
  EXPECT_EQ(p->owner(), nullptr);
  EXPECT_FLOAT_EQ(p->viewHeight(), 0);
  // With no owner, both an animated move and a jump to the end must return quietly.
  p->SetPosY(50, true);
  p->ScrollBottom();
  EXPECT_THROW(Ref<ScrollPane>(new ScrollPane(nullptr)), System::ArgumentNullException);
}

TEST_F(WidgetKindsTest, ScrollBarsFollowThePane) {
  Ref<CompositeWidget> c = Make<CompositeWidget>(0, 0, 110, 100);
  Ref<ScrollPane> p(new ScrollPane(c.get()));
  Ref<ScrollBarWidget> vt = Make<ScrollBarWidget>(100, 0, 10, 100);
  Ref<Widget> grip = Make<Widget>(0, 0, 10, 10);
  // The name is what ties the grip to the bar, which sizes and moves the child called "grip".
  grip->name = "grip";
  vt->AddChild(grip.get());
  p->SetScrollBars(nullptr, vt.get());
  c->AddChild(Make<Widget>(0, 0, 100, 400).get());
  // The bar's width of 10 comes off the owner's 110, leaving 100 for the view.
  EXPECT_FLOAT_EQ(p->viewWidth(), 100);
  p->SetPercY(1, false);
  // The view shows 100 of 400, a quarter, so the grip is 25 long on a bar of 100. At the end of
  // the scroll it sits at 100 - 25 = 75.
  EXPECT_FLOAT_EQ(vt->displayPerc(), 0.25f);
  EXPECT_FLOAT_EQ(vt->scrollPerc(), 1.f);
  EXPECT_FLOAT_EQ(grip->height(), 25);
  EXPECT_FLOAT_EQ(grip->y(), 75);
  p->UpdateScrollBarVisible();
  EXPECT_TRUE(vt->visible());
}

TEST_F(WidgetKindsTest, SliderGripsDragAndBarsClick) {
  Ref<SliderWidget> s = Make<SliderWidget>(0, 0, 200, 20);
  Ref<Widget> bar = Make<Widget>(0, 0, 200, 10);
  bar->name = "bar";
  Ref<Widget> grip = Make<Widget>(0, 0, 20, 20);
  grip->name = "grip";
  s->AddChild(bar.get());
  s->AddChild(grip.get());
  // Set before the listeners are added, so it cannot count among the changes.
  s->set_value(0);
  int changes = 0, ends = 0;
  s->onChanged()->Add(&changes, [&] { ++changes; });
  s->onGripTouchEnd()->Add(&ends, [&] { ++ends; });
  // The grip is centred on the value's place: at 0, half of its width of 20 lies left of the bar.
  EXPECT_FLOAT_EQ(grip->x(), -10);
  Input::Raise(grip.get(), "onTouchBegin", 0, 5);
  Input::Raise(grip.get(), "onTouchMove", 50, 5);
  // 50 along a bar of 200 is a quarter of the range, which runs to 100 by default. The move to 500
  // goes past the end and is clamped to 100.
  EXPECT_DOUBLE_EQ(s->value(), 25);
  Input::Raise(grip.get(), "onTouchMove", 500, 5);
  EXPECT_DOUBLE_EQ(s->value(), 100);
  Input::Raise(grip.get(), "onTouchEnd", 500, 5);
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(ends, 1);
  s->set_wholeNumbers(true);
  s->BarClick(Vector2(33.3f, 5));
  // 33.3 of 200 is 16.65 per cent, which whole numbers round to 17.
  EXPECT_DOUBLE_EQ(s->value(), 17);
  s->changeOnClick = false;
  s->BarClick(Vector2(100, 5));
  EXPECT_DOUBLE_EQ(s->value(), 17);
  s->canDrag = false;
  Input::Raise(grip.get(), "onTouchBegin", 0, 5);
  // With dragging off the value must stay at 17, although 150 is three quarters of the bar.
  Input::Raise(grip.get(), "onTouchMove", 150, 5);
  EXPECT_DOUBLE_EQ(s->value(), 17);
}

TEST_F(WidgetKindsTest, ButtonStatesFollowTouchesOnItsController) {
  Ref<ButtonWidget> b = Make<ButtonWidget>(0, 0, 50, 20);
  Ref<Controller> c(new Controller());
  c->name = "button";
  // There is no page for the selected and disabled state, so the fallback further down has
  // something to fall back from.
  for (const char* page : {"up", "down", "over", "selectedOver", "disabled"}) c->AddPage(page);
  b->AddController(c.get());
  Input::Raise(b.get(), "onRollOver");
  EXPECT_EQ(*c->selectedPage(), "over");
  Input::Raise(b.get(), "onTouchBegin");
  EXPECT_EQ(*c->selectedPage(), "down");
  Input::Raise(b.get(), "onTouchEnd");
  Input::Raise(b.get(), "onRollOut");
  EXPECT_EQ(*c->selectedPage(), "up");
  b->set_mode(ButtonMode::Check);
  b->set_selected(true);
  // A selected check button uses the "down" page as its selected look while no finger is on it.
  EXPECT_EQ(*c->selectedPage(), "down");
  Input::Raise(b.get(), "onRollOver");
  EXPECT_EQ(*c->selectedPage(), "selectedOver");
  b->set_grayed(true);
  Input::Raise(b.get(), "onRollOut");
  // The state keeps its full name even when the controller has no such page; only the page shown
  // falls back.
  EXPECT_EQ(b->state(), "selectedDisabled");
  EXPECT_EQ(*c->selectedPage(), "down");  // no page of that name: the selected look

  // A click plays the button's sound at its volume and opens its linked popup.
  Ref<WidgetAudioClip> clip(new WidgetAudioClip());
  b->sound = clip;
  b->soundVolumeScale = 0.5f;
  b->linkedPopup = Make<CompositeWidget>(0, 0, 30, 30);
  WidgetRoot::inst()->AddChild(b.get());
  // The first argument asks for the down effect and the second for the click itself. Here only the
  // click runs, and further down only the effect.
  b->FireClick(false, true);
  EXPECT_EQ(WidgetRoot::inst()->lastSound(), clip.get());
  EXPECT_FLOAT_EQ(WidgetRoot::inst()->lastSoundVolume(), 0.5f);
  EXPECT_EQ(b->linkedPopup->parent(), WidgetRoot::inst());

  // The down effect shows briefly, then the state comes back.
  WidgetRoot::inst();
  b->set_grayed(false);
  // The button was selected in Check mode, but a common button does not show that: after the
  // effect it comes back to "up", not to "down".
  b->set_mode(ButtonMode::Common);
  b->FireClick(true, false);
  EXPECT_EQ(*c->selectedPage(), "down");
  Frames(6);
  EXPECT_EQ(*c->selectedPage(), "up");
}

}  // namespace

namespace {

// A list lays its items out once per batch of removals, and not at all while it is disposed: each placement of
// an item that moves shows as one position event of that item.
TEST_F(WidgetKindsTest, ListLaysOutOncePerBatchRemovalAndNotWhileDisposed) {
  WidgetRoot::inst();
  Ref<ListWidget> list(new ListWidget());
  list->SetSize(200, 400);
  WidgetRoot::inst()->AddChild(list.get());
  // Holds its own references, so items that have left the list can still be read at the end.
  std::vector<Ref<Widget>> items;
  for (int i = 0; i < 8; ++i) {
    items.push_back(Make<Widget>(0, 0, 200, 40));
    list->AddChild(items.back().get());
  }
  int key = 0;
  std::vector<float> lastMoves;
  // The list has placed this item before the listener goes on. That first placement at 7 * 40 =
  // 280 is therefore not in the journal, which is compared below without being cleared first.
  items[7]->GetListener(Widget::PositionChanged)->Add(&key, [&] { lastMoves.push_back(items[7]->y()); });
  EXPECT_FLOAT_EQ(items[7]->y(), 280);

  // The end index is included: 0 to 2 takes three items. The last one then has four before it and
  // lands at 4 * 40 = 160 in one step; a layout per removal would also have noted 240 and 200.
  list->RemoveChildren(0, 2, false);
  EXPECT_EQ(lastMoves, std::vector<float>{160}) << "one placement after three removals";
  EXPECT_EQ(list->numChildren(), 5);

  lastMoves.clear();
  list->RemoveChildrenToPool(0, 1);
  EXPECT_EQ(lastMoves, std::vector<float>{80});

  // One removal still lays out what is left.
  lastMoves.clear();
  list->RemoveChildAt(0);
  EXPECT_EQ(lastMoves, std::vector<float>{40});

  lastMoves.clear();
  // Two items are left by now, and the last one would move if the other's leaving caused a layout.
  list->Dispose();
  EXPECT_TRUE(lastMoves.empty()) << "a list going away places nothing";
  EXPECT_TRUE(items[7]->isDisposed());
  EXPECT_FALSE(items[0]->isDisposed()) << "removed before: not the list's to dispose";
}

TEST_F(WidgetKindsTest, ItemsAddedOneAtATimeReadBackWhereTheWholeLayoutPutsThem) {
  // Items from the pool by a url naming their size; after each add every item's place and size, and the
  // pane's content, read back as a whole layout of the same list gives them. Between adds an item moves, one
  // is scaled, one changes places, the list is resized: the next add lays out as the whole layout would.
  auto creator = WidgetPool::creator;
  WidgetPool::creator = [](const std::string& url) -> Ref<Widget> {
    Ref<Widget> w(new Widget());
    // The url is the size itself: "70x30" makes a widget 70 wide and 30 high.
    w->SetSize(std::stof(url.substr(0, url.find('x'))), std::stof(url.substr(url.find('x') + 1)));
    return w;
  };
  struct Case {
    const char* what;
    std::function<void(ListWidget*)> setup;
  };
  const std::vector<Case> cases = {
      {"column", [](ListWidget* l) { l->set_lineGap(5); }},
      {"column, items keep their width", [](ListWidget* l) { l->set_autoResizeItem(false); }},
      {"row", [](ListWidget* l) { l->set_layout(ListLayoutType::SingleRow); l->set_columnGap(3); }},
      {"flow across", [](ListWidget* l) { l->set_layout(ListLayoutType::FlowHorizontal); l->set_lineGap(2); }},
      {"flow across, three a line", [](ListWidget* l) {
         l->set_layout(ListLayoutType::FlowHorizontal);
         l->set_columnCount(3);
       }},
      {"flow down", [](ListWidget* l) { l->set_layout(ListLayoutType::FlowVertical); }},
      {"pages", [](ListWidget* l) {
         // Two columns by two lines make four items a page, so the fourteen items fill three pages
         // and start a fourth.
         l->set_layout(ListLayoutType::Pagination);
         l->set_columnCount(2);
         l->set_lineCount(2);
       }},
      {"centred", [](ListWidget* l) {
         l->set_align(AlignType::Center);
         l->set_verticalAlign(VertAlignType::Middle);
       }},
      {"folding hidden items", [](ListWidget* l) { l->foldInvisibleItems = true; }},
  };
  auto makeList = [](const Case& c) {
    Ref<ListWidget> l(new ListWidget());
    l->SetSize(200, 150);
    WidgetRoot::inst()->AddChild(l.get());
    // No reference is kept here; the list has the pane from now on and read() gets it through
    // scrollPane().
    new ScrollPane(l.get());
    c.setup(l.get());
    return l;
  };
  // Turns the layout into text, so one comparison covers the items and the content size, and a
  // failure prints both layouts in full.
  auto read = [](ListWidget* l) {
    std::vector<std::string> out;
    for (auto& c : l->children())
      out.push_back(std::to_string(c->xMin()) + "," + std::to_string(c->yMin()) + " " + std::to_string(c->width()) +
                    "x" + std::to_string(c->height()));
    out.push_back("content " + std::to_string(l->scrollPane()->contentWidth()) + "x" +
                  std::to_string(l->scrollPane()->contentHeight()));
    return out;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Two lists with the same setup go through the same steps. Only the second is told to lay out
    // as a whole, so any difference comes from how the first one placed its items.
    Ref<ListWidget> fill = makeList(c), whole = makeList(c);
    for (int i = 0; i < 14; ++i) {
      // The widths go round 40, 70, 100 and the heights 20, 30, 40, 50, so a pair of sizes comes
      // back only after twelve items and lines of mixed height occur. For i = 5 the url is
      // "100x30".
      std::string url = std::to_string(40 + (i % 3) * 30) + "x" + std::to_string(20 + (i % 4) * 10);
      for (ListWidget* l : {fill.get(), whole.get()}) {
        // The step comes before the add, when the list holds i items, so the indices used are in
        // range. An add with a change just before it must not build on places worked out earlier.
        switch (i) {
          case 5: l->GetChildAt(1)->SetXY(77, 77); break;
          case 7: l->GetChildAt(2)->SetScale(2, 1); break;
          case 9: l->SetChildIndex(l->GetChildAt(0), 3); break;
          case 10: l->SetSize(260, 150); break;
          case 12: l->GetChildAt(4)->set_visible(false); break;
          default: break;
        }
        ASSERT_NE(l->AddItemFromPool(url), nullptr);
      }
      // Read without EnsureLayout on this list, since a whole layout here would hide a wrong place
      // left by the add.
      std::vector<std::string> added = read(fill.get());
      whole->EnsureLayout();
      EXPECT_EQ(added, read(whole.get())) << "after add " << i;
    }
    fill->Dispose();
    whole->Dispose();
  }
  // The creator is shared by all pools, so the one found at the start goes back.
  WidgetPool::creator = creator;
}

}  // namespace

namespace {

// What a handler sees while a list's items leave: the hooks and stage events in the order they run, and the list,
// the item's parent, its index and the display container's count as they stand inside each handler. A list of a
// few items, some holding items of their own, so the nested order shows too.
struct LeavingJournal {
  std::vector<std::string> lines;
  // Keeps the watched widgets alive, as the handlers hold plain pointers to them and still read
  // them after they have left the list.
  std::vector<Ref<Widget>> watched;
  int key = 0;

  // Must be set before a watched widget leaves, since Seen reads it without a check.
  ListWidget* list = nullptr;

  // Reads as list=items/display objects, then the parent's child count, the widget's index there,
  // and the same two from the parent's display container, with "-" where there is no parent.
  // "dispose i1 list=4/4 n=4 at=0" means that i0 is gone while i1 is still counted, now as the
  // first.
  std::string Seen(Widget* w) const {
    CompositeWidget* p = w->parent();
    std::string s = w->name;
    s += " list=" + std::to_string(list->numChildren()) + "/" + std::to_string(list->container()->numChildren());
    s += " n=" + (p != nullptr ? std::to_string(p->numChildren()) : std::string("-"));
    s += " at=" + (p != nullptr ? std::to_string(p->GetChildIndex(w)) : std::string("-"));
    s += " shown=" + (p != nullptr ? std::to_string(p->container()->numChildren()) : std::string("-"));
    s += " disp=" + (p != nullptr ? std::to_string(p->container()->GetChildIndex(w->displayObject())) : std::string("-"));
    s += w->isDisposed() ? " disposed" : "";
    return s;
  }
  void Watch(Widget* w) {
    watched.emplace_back(w);
    // The handlers capture this journal by address, so it must stay in place and outlive the
    // widgets' leaving.
    w->GetListener(Widget::RemovedFromStage)->Add(&key, [this, w] { lines.push_back("removed " + Seen(w)); });
    // Only composites get a dispose hook here, so a plain widget that is disposed leaves no
    // dispose line.
    if (auto* c = dynamic_cast<CompositeWidget*>(w)) {
      c->disposeHook = [this, w] { lines.push_back("dispose " + Seen(w)); };
      for (auto& ch : std::vector<Ref<Widget>>(c->children().begin(), c->children().end())) Watch(ch.get());
    }
  }
};

Ref<ListWidget> ListOfLeavers(LeavingJournal& j) {
  Ref<ListWidget> list(new ListWidget());
  list->name = "list";
  list->SetSize(200, 400);
  WidgetRoot::inst()->AddChild(list.get());
  new ScrollPane(list.get());
  for (int i = 0; i < 5; ++i) {
    Ref<Widget> item;
    // Items 1 and 3 are composites holding a composite g0 and a plain g1; items 0, 2 and 4 are
    // plain widgets. The journal can so tell nested disposal from nested leaving.
    if (i % 2 == 1) {
      Ref<CompositeWidget> c(new CompositeWidget());
      for (int k = 0; k < 2; ++k) {
        Ref<Widget> g(k == 0 ? static_cast<Widget*>(new CompositeWidget()) : new Widget());
        g->name = "i" + std::to_string(i) + "g" + std::to_string(k);
        c->AddChild(g.get());
      }
      item = c;
    } else {
      item.reset(new Widget());
    }
    item->name = "i" + std::to_string(i);
    item->SetSize(200, 40);
    list->AddChild(item.get());
  }
  j.list = list.get();
  // Watching starts once the list is built and walks down to the nested widgets, so children added
  // later would not be journaled.
  j.Watch(list.get());
  return list;
}

TEST_F(WidgetKindsTest, ListItemsLeaveInOrderSeeingTheListShrink) {
  struct Case {
    const char* what;
    std::function<void(ListWidget*)> leave;
    std::vector<std::string> expected;
  };
  // On removal an item has already lost its parent when its handler runs, and the list's two
  // counts are already lower, while its own children are still attached to it. On dispose the item
  // is still in the list when its hook runs, and no stage events appear. When a range is removed
  // and disposed, one item is done with before the next leaves. Pooled items are removed but not
  // disposed. An end index of -1 means up to the last item.
  const std::vector<Case> cases = {
      {"dispose", [](ListWidget* l) { l->Dispose(); },
       {"dispose list list=5/5 n=1 at=0 shown=1 disp=0",
        "dispose i1 list=4/4 n=4 at=0 shown=4 disp=0",
        "dispose i1g0 list=4/4 n=2 at=0 shown=2 disp=0",
        "dispose i3 list=2/2 n=2 at=0 shown=2 disp=0",
        "dispose i3g0 list=2/2 n=2 at=0 shown=2 disp=0"}},
      {"remove all", [](ListWidget* l) { l->RemoveChildren(0, -1, false); },
       {"removed i0 list=4/4 n=- at=- shown=- disp=-",
        "removed i1 list=3/3 n=- at=- shown=- disp=-",
        "removed i1g0 list=3/3 n=2 at=0 shown=2 disp=0",
        "removed i1g1 list=3/3 n=2 at=1 shown=2 disp=1",
        "removed i2 list=2/2 n=- at=- shown=- disp=-",
        "removed i3 list=1/1 n=- at=- shown=- disp=-",
        "removed i3g0 list=1/1 n=2 at=0 shown=2 disp=0",
        "removed i3g1 list=1/1 n=2 at=1 shown=2 disp=1",
        "removed i4 list=0/0 n=- at=- shown=- disp=-"}},
      {"remove and dispose a range", [](ListWidget* l) { l->RemoveChildren(1, 3, true); },
       {"removed i1 list=4/4 n=- at=- shown=- disp=-",
        "removed i1g0 list=4/4 n=2 at=0 shown=2 disp=0",
        "removed i1g1 list=4/4 n=2 at=1 shown=2 disp=1",
        "dispose i1 list=4/4 n=- at=- shown=- disp=-",
        "dispose i1g0 list=4/4 n=2 at=0 shown=2 disp=0",
        "removed i2 list=3/3 n=- at=- shown=- disp=-",
        "removed i3 list=2/2 n=- at=- shown=- disp=-",
        "removed i3g0 list=2/2 n=2 at=0 shown=2 disp=0",
        "removed i3g1 list=2/2 n=2 at=1 shown=2 disp=1",
        "dispose i3 list=2/2 n=- at=- shown=- disp=-",
        "dispose i3g0 list=2/2 n=2 at=0 shown=2 disp=0"}},
      {"remove to the pool from the front", [](ListWidget* l) { l->RemoveChildrenToPool(0, 2); },
       {"removed i0 list=4/4 n=- at=- shown=- disp=-",
        "removed i1 list=3/3 n=- at=- shown=- disp=-",
        "removed i1g0 list=3/3 n=2 at=0 shown=2 disp=0",
        "removed i1g1 list=3/3 n=2 at=1 shown=2 disp=1",
        "removed i2 list=2/2 n=- at=- shown=- disp=-"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Declared before the list, so it is destroyed after the list reference has gone.
    LeavingJournal j;
    Ref<ListWidget> list = ListOfLeavers(j);
    c.leave(list.get());
    EXPECT_EQ(j.lines, c.expected);
    // Runs after the comparison, so lines it adds do not count. It takes the list off the shared
    // root before the next case, and in the first case it is a second Dispose on the same list,
    // which must do no harm.
    list->Dispose();
  }
}

}  // namespace
