// A screen-spanning canvas with an event system, and helpers to build UI objects and drive the pointer.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "platform/engine/Input.h"
#include "platform/engine/PlayerLoop.h"
#include "platform/engine/Rect.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/Screen.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/Graphic.h"
#include "tests/platform/engine/EngineTestSupport.h"

namespace UiTest {

using namespace HalvaneEngine;
using System::MakeRef;
using System::Ref;

// A 800 x 600 screen with one overlay canvas (scale 1) and an event system reading the mouse.
class UiFixture : public EngineTest::EngineFixture {
protected:
  void SetUp() override {
    EngineFixture::SetUp();
    Screen::SetSize(800, 600);
    canvasObject = MakeRef<SceneObject>("Canvas");
    canvasObject->AddComponent<RectTransform>();
    canvas = canvasObject->AddComponent<Canvas>();
    raycaster = canvasObject->AddComponent<UI::GraphicRaycaster>();
    eventObject = MakeRef<SceneObject>("EventSystem");
    eventSystem = eventObject->AddComponent<EventSystems::EventSystem>();
    eventObject->AddComponent<EventSystems::StandaloneInputModule>();
    Input::InjectMousePosition(Vector3(-100, -100, 0));
    Ticks(1);
  }

  // A rectangle under `parent` (the canvas when null): anchored at the parent's lower-left corner, with its
  // lower-left corner at (x, y) and the given size.
  Ref<SceneObject> Box(const std::string& name, float x, float y, float w, float h, SceneObject* parent = nullptr) {
    auto o = MakeRef<SceneObject>(name);
    auto rt = o->AddComponent<RectTransform>();
    rt->SetParent((parent != nullptr ? parent : canvasObject.get())->transform(), false);
    rt->set_anchorMin(Vector2::zero);
    rt->set_anchorMax(Vector2::zero);
    rt->set_pivot(Vector2::zero);
    rt->set_sizeDelta(Vector2(w, h));
    rt->set_anchoredPosition(Vector2(x, y));
    return o;
  }
  static RectTransform* RT(SceneObject* o) { return static_cast<RectTransform*>(o->transform()); }
  // The rectangle in its parent's space (x, y of the lower-left corner).
  static Rect InParent(SceneObject* o) {
    RectTransform* rt = RT(o);
    Rect r = rt->rect();
    return Rect(r.x + rt->localPosition().x, r.y + rt->localPosition().y, r.width, r.height);
  }

  void MoveTo(float x, float y) {
    Input::InjectMousePosition(Vector3(x, y, 0));
    Ticks(1);
  }
  void Press() {
    Input::InjectMouseButtonDown(0);
    Ticks(1);
  }
  void Release() {
    Input::InjectMouseButtonUp(0);
    Ticks(1);
  }
  void ClickAt(float x, float y) {
    MoveTo(x, y);
    Press();
    Release();
  }

  Ref<SceneObject> canvasObject, eventObject;
  Ref<Canvas> canvas;
  Ref<UI::GraphicRaycaster> raycaster;
  Ref<EventSystems::EventSystem> eventSystem;
};

inline void ExpectRect(const Rect& actual, const Rect& expected, const std::string& what = "") {
  EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what << " " << actual.ToString();
  EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what << " " << actual.ToString();
  EXPECT_NEAR(actual.width, expected.width, 1e-3f) << what << " " << actual.ToString();
  EXPECT_NEAR(actual.height, expected.height, 1e-3f) << what << " " << actual.ToString();
}

}  // namespace UiTest
