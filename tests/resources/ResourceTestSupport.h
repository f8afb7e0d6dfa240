// The fixture of the resource service tests: a package folder with a catalogue and packs, a fresh engine and
// fresh services for every test.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Application.h"
#include "platform/engine/AssetPack.h"
#include "platform/engine/AssetPackArchive.h"
#include "platform/engine/render/Texture2D.h"
#include "resources/AssetBundleManager.h"
#include "resources/AssetManager.h"
#include "resources/AssetManagerDataFactory.h"
#include "resources/AudioFactory.h"
#include "resources/GameObjectFactory.h"
#include "resources/TextureFactory.h"
#include "resources/WWWManager.h"
#include "tests/platform/engine/EngineTestSupport.h"

namespace ResourceTest {

namespace fs = std::filesystem;

// Gives each resource test a folder of its own in the temp directory and puts the service
// singletons back to their start state around it. A test writes packs and a catalogue into the
// folder that the application's data path points to, then calls InitCatalogue, which advances
// frames until the manager's callback arrives. The singletons outlive a single test, so they are
// reset both before and after it. The files must be written before the services are asked to load
// them.
inline void ResetServices() {
  Quick::AssetManager::Instance().Reset();
  Quick::AssetBundleManager::Instance().Reset();
  Quick::WWWManager::Instance().Reset();
  gameObjectFactory::GameObjectFactory::Instance().Reset();
  gameObjectFactory::MaterialFactory::Instance().Reset();
  Quick::TextureFactory::Instance().Dispose();
  AudioFactory::ResetStatics();
}

// A PNG of w by h pixels.
inline std::string Png(int w = 2, int h = 2) {
  auto texture = System::MakeRef<HalvaneEngine::Texture2D>(w, h);
  std::vector<uint8_t> bytes = texture->EncodeToPNG();
  return std::string(bytes.begin(), bytes.end());
}

class ResourceFixture : public EngineTest::EngineFixture {
protected:
  void SetUp() override {
    EngineFixture::SetUp();
    // The process id keeps test processes that run side by side apart, and the test name separates
    // the tests within one process.
    dir = fs::temp_directory_path() / ("drune-resources-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir / "StreamingAssets" / "AssetBundles");
    HalvaneEngine::Application::SetDataPath(dir.string());
    ResetServices();
  }
  void TearDown() override {
    // Teardown runs roughly in reverse: services first, then the loaded packs, then the engine,
    // and the folder goes last.
    ResetServices();
    HalvaneEngine::AssetPack::UnloadAllAssetPacks(true);
    EngineFixture::TearDown();
    HalvaneEngine::Application::Reset();
    fs::remove_all(dir);
  }
  void WriteFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    // Binary mode keeps the packed bytes unchanged, and opening the stream replaces an existing
    // file of that name.
    std::ofstream out(path, std::ios::binary);
    out << bytes;
  }
  void WriteCatalogue(const std::vector<Quick::CataloguePack>& packs) {
    std::vector<uint8_t> bytes = Quick::AssetManagerDataFactory::Write(packs);
    WriteFile(dir / "StreamingAssets" / "ab.dat", std::string(bytes.begin(), bytes.end()));
  }
  void WritePack(const std::string& name, const std::vector<HalvaneEngine::AssetPackArchive::File>& files) {
    std::vector<uint8_t> bytes = HalvaneEngine::AssetPackArchive::BuildPack(name, files);
    WriteFile(dir / "StreamingAssets" / "AssetBundles" / name, std::string(bytes.begin(), bytes.end()));
  }
  // Ticks until the condition holds; false when it never did (a bounded wait).
  bool TickUntil(const std::function<bool()>& done, int maxFrames = 600) {
    // The condition is checked before each tick, so one that already holds costs no frame. With
    // 600 frames there are up to 601 checks, the last one after the final tick.
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      Ticks(1);
    }
    return done();
  }
  // Init with the catalogue on disk, waited for.
  void InitCatalogue() {
    bool ready = false;
    Quick::AssetManager::Instance().Init([&] { ready = true; });
    // A failed ASSERT leaves only this helper; the calling test runs on.
    ASSERT_TRUE(TickUntil([&] { return ready; }));
  }
  fs::path dir;
};

}  // namespace ResourceTest
