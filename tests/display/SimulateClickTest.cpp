// Clicks from code: an element covered by another, a handler-less child passing the click up, a click by
// position on nothing, and what is not a UI element.
#include <gtest/gtest.h>

#include <string>

#include "display/bridges/SimulateClick.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Selectable.h"
#include "platform/system/Exception.h"
#include "tests/platform/engine/ui/UiTestSupport.h"

namespace {

using namespace UiTest;

class SimulateClickTest : public UiFixture {
protected:
  void SetUp() override {
    UiFixture::SetUp();
    SimulateClick::ResetStatics();
    // An orthographic camera that maps the overlay canvas's world units one to one onto the 800 x 600 screen.
    camObject = MakeRef<SceneObject>("Cam");
    camObject->transform()->set_position(Vector3(400, 300, -10));
    camera = camObject->AddComponent<Camera>();
    camera->set_orthographic(true);
    camera->set_orthographicSize(300);
    button = Box("Button", 100, 100, 80, 40);
    button->AddComponent<UI::Image>();
    button->AddComponent<UI::Button>()->onClick()->AddListener([this] { log += "click;"; });
  }
  void TearDown() override {
    SimulateClick::ResetStatics();
    UiFixture::TearDown();
  }
  Ref<SceneObject> camObject, button;
  Ref<Camera> camera;
  std::string log;
};

TEST_F(SimulateClickTest, TheTopmostElementOrItsChildTakesTheClick) {
  EXPECT_TRUE(SimulateClick::CanClick(raycaster.get(), camera.get(), button.get()));
  SimulateClick::Click(raycaster.get(), camera.get(), button->GetComponent<UI::Image>().get());
  EXPECT_EQ(log, "click;");

  // A label without a handler over the button's centre passes the click up to the button.
  auto label = Box("Label", 20, 10, 40, 20, button.get());
  label->AddComponent<UI::Image>();
  log.clear();
  SimulateClick::Click(raycaster.get(), camera.get(), button.get());
  EXPECT_EQ(log, "click;");

  // A cover made later lies on top: nothing is clicked.
  auto cover = Box("Cover", 90, 90, 100, 60);
  cover->AddComponent<UI::Image>();
  log.clear();
  EXPECT_FALSE(SimulateClick::CanClick(raycaster.get(), camera.get(), button.get()));
  SimulateClick::Click(raycaster.get(), camera.get(), button.get());
  EXPECT_EQ(log, "");
}

TEST_F(SimulateClickTest, ClicksByPositionAndBadElements) {
  Ticks(1);  // the canvas lists its graphics for raycasts at its first update
  SimulateClick::Click(raycaster.get(), Vector3(700, 500, 0));
  EXPECT_EQ(log, "") << "nothing lies there";
  SimulateClick::Click(raycaster.get(), Vector3(120, 110, 0));
  EXPECT_EQ(log, "click;");
  auto plain = MakeRef<SceneObject>("Plain");
  EXPECT_THROW(SimulateClick::CanClick(raycaster.get(), camera.get(), plain.get()), System::ArgumentException);
  EXPECT_THROW(SimulateClick::Click(raycaster.get(), nullptr, button.get()), System::ArgumentNullException);
  EXPECT_THROW(SimulateClick::Click(nullptr, Vector3()), System::ArgumentNullException);
}

}  // namespace
