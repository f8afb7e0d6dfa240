// The UI helpers carried by a scene file: their registered types and the properties the file sets.
#include <filesystem>

#include <gtest/gtest.h>

#include "display/ui/Registration.h"
#include "display/ui/RenderQueue.h"
#include "display/ui/SkewedImage.h"
#include "display/ui/SuperList.h"
#include "display/ui/SuperScrollRect.h"
#include "platform/engine/Application.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/ui/Registration.h"
#include "platform/engine/ui/Selectable.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/ScrollRect.h"
#include "platform/engine/ui/Text.h"
#include "resources/UIComponents.h"
#include "tests/display/ui/DisplayUiTestSupport.h"

namespace DisplayUiTest {
namespace {

namespace fs = std::filesystem;

// Loads a scene from the fixture directory and checks that its components come back with the right
// types, settings and links to each other. The data path has to be set before the load, and it is
// global, so TearDown clears it for the tests that follow. Some of the values checked are not
// plain settings but the result of a component waking up.
class SceneFileTest : public DisplayUiFixture {
protected:
  void SetUp() override {
    DisplayUiFixture::SetUp();
    UI::RegisterComponents();
    Quick::DisplayUI::RegisterComponents();
    // Without DRUNE_SOURCE_DIR the path starts at the working directory, so the test then has to
    // run from the source root.
    const char* dir = std::getenv("DRUNE_SOURCE_DIR");
    Application::SetDataPath(((dir != nullptr ? fs::path(dir) : fs::current_path()) / "examples/fixtures/uihelpers").string());
  }
  void TearDown() override {
    Application::SetDataPath("");
    DisplayUiFixture::TearDown();
  }
};

TEST_F(SceneFileTest, HelpersComeWithTheirSettings) {
  SceneManager::LoadScene("Main");
  Ticks(1);
  auto canvasObj = SceneObject::Find("Canvas");
  ASSERT_TRUE(canvasObj);
  EXPECT_TRUE(canvasObj->GetComponent<superGraphicRaycast::SuperGraphicRaycast>());

  auto ui = canvasObj->GetComponent<UIComponents>();
  ASSERT_TRUE(ui);
  auto ok = SceneObject::Find("Ok");
  ASSERT_TRUE(ui->buttons.has_value());
  ASSERT_EQ(ui->buttons->size(), 2u);
  EXPECT_EQ((*ui->buttons)[0].get(), ok->GetComponent<UI::Button>().get());
  // An empty slot stays in the list as a null entry, so the entries keep their positions.
  EXPECT_FALSE((*ui->buttons)[1]);
  ASSERT_TRUE(ui->texts.has_value());
  EXPECT_TRUE(ui->texts->empty());
  // A list without entries and a list that was not set are kept apart: texts has a value of size
  // 0, images has no value.
  EXPECT_FALSE(ui->images.has_value());
  ASSERT_EQ(ui->scrollRects->size(), 1u);
  auto pages = dynamic_cast<SuperPageScrollRect*>((*ui->scrollRects)[0].get());
  ASSERT_NE(pages, nullptr);
  EXPECT_TRUE(pages->isRestrain);
  EXPECT_FALSE(pages->horizontal());
  EXPECT_FALSE(pages->inertia()) << "page scroll rects turn inertia off when they wake";
  EXPECT_EQ(pages->content(), SceneObject::Find("Content")->transform());
  EXPECT_EQ((*ui->objs)[1].get(), ok.get());

  auto skew = ok->GetComponent<UIExtensions::SkewedImage>();
  EXPECT_EQ(skew->SkewVector(), Vector2(10, 0));
  EXPECT_EQ(skew->color(), Color(1, 0, 0, 1));
  // The render-queue helper has already removed itself, so the queue on the material is the one
  // trace of it.
  EXPECT_EQ(skew->material()->renderQueue(), 3300);
  EXPECT_FALSE(ok->GetComponent<shader::UIRenderQueue>());

  auto listObj = (*ui->objs)[0];
  auto list = listObj->GetComponent<superList::SuperList>();
  ASSERT_TRUE(list);
  EXPECT_TRUE(list->isVertical);
  EXPECT_FLOAT_EQ(list->verticalGap, 10);
  listObj->SetActive(true);
  // 300 / 110 is about 2.7, and at a shifted scroll position parts of four rows can be in view at
  // once.
  EXPECT_EQ(list->rows(), 4) << "300 high with 110 per row";
  list->SetData(std::vector<int>{1});
  EXPECT_EQ(list->shownCells().size(), 3u) << "empty cells fill the view";
}

}  // namespace
}  // namespace DisplayUiTest
