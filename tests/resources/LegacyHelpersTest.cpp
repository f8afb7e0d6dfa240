// The template pool and the stored-setting facades.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/engine/Application.h"
#include "platform/engine/PreferenceStore.h"
#include "resources/GameObjectPool.h"
#include "resources/LocalData.h"
#include "tests/platform/engine/EngineTestSupport.h"

namespace {

namespace fs = std::filesystem;
using HalvaneEngine::PreferenceStore;
using HalvaneEngine::SceneObject;

// Checks two helpers that keep their state in statics: a pool of scene object copies grouped by
// template, and three facades that store settings under composed keys. The pool tests take copies,
// hand them back through ClearObject and take them again. The settings tests write through the
// facades, reload the store and read the raw keys. Since statics outlive a test, both fixtures put
// them into a known state before each one.
class GameObjectPoolTest : public EngineTest::EngineFixture {
protected:
  void SetUp() override {
    EngineFixture::SetUp();
    GameObjectPool::ResetStatics();
  }
  // The pool lets go of its entries before the base fixture takes the engine state down, the
  // reverse of SetUp.
  void TearDown() override {
    GameObjectPool::ResetStatics();
    EngineFixture::TearDown();
  }
};

TEST_F(GameObjectPoolTest, HandsOutCopiesAndReusesThemAfterClearObject) {
  auto tpl = System::MakeRef<SceneObject>("bullet");
  auto first = GameObjectPool::GetObject(tpl.get());
  auto second = GameObjectPool::GetObject(tpl.get());
  // The first copy is still in use, so the second request has to make a new one.
  ASSERT_NE(first->obj.get(), second->obj.get());
  EXPECT_NE(first->obj.get(), tpl.get());
  EXPECT_TRUE(first->isUse);
  EXPECT_EQ(first->obj->name(), "bullet(Clone)");

  // Takes back all copies of the template at once: they are marked free and deactivated but not
  // destroyed.
  GameObjectPool::ClearObject(tpl.get());
  EXPECT_FALSE(first->isUse);
  EXPECT_FALSE(first->obj->activeSelf());
  EXPECT_FALSE(second->obj->activeSelf());

  auto again = GameObjectPool::GetObject(tpl.get());
  // Free copies are handed out in the order they were made, and switched on again.
  EXPECT_EQ(again.get(), first.get());
  EXPECT_TRUE(again->obj->activeSelf());
  EXPECT_EQ(GameObjectPool::GetGameObject(tpl.get()).get(), second->obj.get());
  // Entries are kept under the template's name. Four requests were served by two copies.
  EXPECT_EQ(GameObjectPool::pool["bullet"].size(), 2u);

  // A new copy is left as the copy comes: an inactive template gives an inactive copy.
  auto hidden = System::MakeRef<SceneObject>("hidden");
  hidden->SetActive(false);
  EXPECT_FALSE(GameObjectPool::GetGameObject(hidden.get())->activeSelf());

  // A template that was never pooled is accepted quietly, while a null template throws.
  GameObjectPool::ClearObject(System::MakeRef<SceneObject>("unknown").get());
  EXPECT_THROW(GameObjectPool::GetObject(nullptr), System::ArgumentNullException);
}

class LocalDataTest : public ::testing::Test {
protected:
  // The store is reloaded after the path is set, so it starts from the empty folder. Account and
  // server are statics and would otherwise carry over from an earlier test.
  void SetUp() override {
    dir = fs::temp_directory_path() / ("drune-localdata-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    HalvaneEngine::Application::SetPersistentDataPath(dir.string());
    PreferenceStore::Reload();
    localData::LocalAccountData::SetAccount("");
    localData::LocalAccountServerData::SetServer(0);
  }
  void TearDown() override {
    PreferenceStore::Reload();
    HalvaneEngine::Application::Reset();
    fs::remove_all(dir);
  }
  fs::path dir;
};

TEST_F(LocalDataTest, KeysOfTheThreeFacadesAndSavingOnEverySet) {
  using namespace localData;
  LocalAccountData::SetAccount("a1");
  LocalAccountServerData::SetServer(7);
  // The same name in two facades does not collide: with account a1 and server 7 this one is stored
  // as "a1:7:gold", the next as "a1:gold".
  LocalAccountServerData::SetInt("gold", 12);
  LocalAccountData::SetInt("gold", 5);
  LocalSettingData::SetString("lang", "fr");
  LocalAccountData::SetFloat("vol", 0.25f);
  LocalAccountServerData::SetString("name", "n");

  // Each set was saved: a restart of the store still finds the values under the composed keys.
  PreferenceStore::Reload();
  EXPECT_EQ(PreferenceStore::GetInt("a1:7:gold"), 12);
  EXPECT_EQ(PreferenceStore::GetInt("a1:gold"), 5);
  EXPECT_EQ(PreferenceStore::GetString("lang"), "fr");
  EXPECT_EQ(PreferenceStore::GetFloat("a1:vol"), 0.25f);
  EXPECT_EQ(PreferenceStore::GetString("a1:7:name"), "n");

  EXPECT_EQ(LocalAccountServerData::GetInt("gold"), 12);
  EXPECT_EQ(LocalAccountData::GetInt("gold"), 5.0f);
  EXPECT_TRUE(LocalAccountData::HasKey("gold"));
  // The settings facade uses the bare key, and nothing was stored under plain "gold".
  EXPECT_FALSE(LocalSettingData::HasKey("gold"));
  EXPECT_EQ(LocalSettingData::GetString("lang"), "fr");

  // Missing keys give the store's defaults.
  EXPECT_EQ(LocalAccountServerData::GetFloat("missing"), 0.0f);
  EXPECT_EQ(LocalAccountData::GetString("missing"), "");
  EXPECT_EQ(LocalSettingData::GetInt("missing"), 0);

  // The account facade sets both accounts; the server facade only its own.
  LocalAccountServerData::SetAccount("b2");
  EXPECT_EQ(LocalAccountData::account, "a1");
  // The key is now "b2:7:gold", which was never written, so the default 0 comes back.
  EXPECT_EQ(LocalAccountServerData::GetInt("gold"), 0);
  LocalAccountData::SetAccount("a1");
  // Setting the account through LocalAccountData moved the server facade back to a1 as well, and
  // "a1:7:gold" still holds 12.
  EXPECT_EQ(LocalAccountServerData::GetInt("gold"), 12);
}

}  // namespace
