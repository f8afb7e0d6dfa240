// Fuzz target: any text through the styled texts' markup: glyph layout with rich text, the inline-image text's
// output pass, mesh rebuild and image placement, icon tags, CJK breaking, the Devanagari corrector, Arabic
// shaping and distance texts.
#include <cstddef>
#include <cstdint>
#include <string>

#include "display/text/HindiCorrector.h"
#include "display/text/IconText.h"
#include "display/text/TextStyle.h"
#include "host/util/Log.h"
#include "platform/engine/PlayerLoop.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/text/ArabicShaper.h"
#include "platform/engine/text/TextGenerator.h"
#include "platform/engine/ui/CanvasUpdate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace HalvaneEngine;
  if (size < 2) return 0;
  Quick::Log::SetLevel(Quick::Log::Level::OFF);
  const uint8_t mode = data[0], extent = data[1];
  std::string text(reinterpret_cast<const char*>(data + 2), size - 2);

  TextGenerationSettings s;
  s.font = Font::Builtin();
  s.fontSize = 4 + mode % 40;
  s.scaleFactor = 1;
  s.lineSpacing = 1;
  s.richText = (mode & 1) != 0;
  s.textAnchor = mode % 9;
  s.resizeTextForBestFit = (mode & 2) != 0;
  s.resizeTextMinSize = 2;
  s.resizeTextMaxSize = 30;
  s.generationExtents = Vector2(static_cast<float>(extent), static_cast<float>(extent / 2));
  TextGenerator g;
  g.Populate(text, s);
  (void)ArabicShaper::Shape(text, s);
  (void)HindiCorrector::Correct(text);
  try {
    (void)TextStyle::Vector2FromString(text);
  } catch (const System::Exception&) {
  }

  auto o = System::MakeRef<SceneObject>("Fuzz");
  auto rt = o->AddComponent<RectTransform>();
  rt->set_sizeDelta(Vector2(static_cast<float>(extent), 200));
  auto icon = o->AddComponent<IconText>();
  icon->fixChinese = (mode & 4) != 0;
  icon->set_fontSize(4 + mode % 30);
  icon->set_text(text);
  icon->Rebuild(UI::CanvasUpdate::PreRender);
  icon->LateUpdate();
  icon->set_text(text + "<a href=x>" + text + "</a>");
  icon->Rebuild(UI::CanvasUpdate::PreRender);
  icon->LateUpdate();
  EngineObject::DestroyImmediate(o.get());
  // The world keeps what a frame would have started, rebuilt or swept (the components waiting for their first
  // update, the layouts marked for rebuilding); no frame runs here, so each input clears it, and a long run holds
  // only one input's objects.
  PlayerLoop::Reset();
  return 0;
}
