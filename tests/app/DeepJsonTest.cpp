// Outside JSON nested 100,000 deep through every reader that takes it: each refuses it with an error that says
// so, and nothing exhausts the stack.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "app/CrelwinUtils.h"
#include "app/HttpManager.h"
#include "app/TovaMerle.h"
#include "app/vazizudi/EventJson.h"
#include "app/vazizudi/PalvoDcs.h"
#include "display/scene/EffectSerializedAsset.h"
#include "host/modules/PackageConfig.h"
#include "host/util/ThreadStack.h"
#include "platform/engine/Debug.h"
#include "platform/engine/SceneFile.h"
#include "platform/engine/anim/AnimationClip.h"
#include "platform/engine/render/Shader.h"
#include "platform/services/SupportSdk.h"
#include "platform/skeleton/DataParser.h"
#include "platform/system/Exception.h"
#include "platform/system/JsonDepth.h"
#include "tests/peers/HttpPeer.h"

namespace {

constexpr size_t kDeep = 100000;

// {"a":{"a":...{"a":1}...}}: an object at the top, for readers that want one.
std::string DeepObject(size_t depth) {
  std::string text;
  text.reserve(depth * 6 + 1);
  for (size_t i = 0; i < depth; ++i) text += "{\"a\":";
  text += '1';
  text.append(depth, '}');
  return text;
}

// What the call threw, or "" when it returned.
std::string ErrorOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const System::Exception& e) {
    return e.Message();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

TEST(JsonDepthTest, ScanCountsBracketsOutsideStringsOnly) {
  struct Case {
    const char* text;
    size_t depth;
  };
  for (const Case& c : {Case{"1", 0}, Case{"[]", 1}, Case{"[[{}]]", 3}, Case{"[\"[[[\\\"[[\"]", 1},
                        Case{"{\"a\":[1,{\"b\":[]}]}", 4}, Case{"]]][[", 2}}) {
    EXPECT_EQ(System::JsonNestingDepth(c.text), c.depth) << c.text;
  }
  EXPECT_NO_THROW(System::CheckJsonDepth(std::string(256, '[') + std::string(256, ']')));
  EXPECT_EQ(ErrorOf([] { System::CheckJsonDepth(std::string(257, '['), "The reply"); }),
            "The reply is nested deeper than 256 levels");
}

TEST(DeepJsonTest, EveryReaderOfOutsideJsonRefusesDeepNesting) {
  const std::string deep = DeepObject(kDeep);
  struct Case {
    const char* reader;
    std::function<void()> call;
    const char* error;  // a part of the error's text
  };
  const Case cases[] = {
      {"module package file", [&] { Quick::PackageConfig::Parse(deep, "package.json"); },
       "package.json is nested deeper than 256 levels"},
      {"support user", [&] { Platform::Services::SupportSdk::DecodeUser(deep); }, "nested deeper than 256"},
      {"support failure reason", [&] { Platform::Services::SupportSdk::DecodeAuthenticationFailureReason(deep); },
       "nested deeper than 256"},
      {"support action", [&] { Platform::Services::SupportSdk::DecodeAction(deep); }, "nested deeper than 256"},
      {"support install config", [&] { Quick::TovaMerleScript::SetInstallConfig(deep); }, "nested deeper than 256"},
      {"analytics settings", [&] { VazizUDI::PalvoDcs::ReadCollectSettings(deep); }, "nested deeper than 256"},
      {"stored analytics events", [&] { VazizUDI::EventJson::ReadArray("[" + deep + "]"); }, "nested too deeply"},
      {"shader description", [&] { HalvaneEngine::ShaderDescription::FromJson(deep); }, "nested deeper than 256"},
      {"scene file", [&] { HalvaneEngine::SceneFile::Parse(deep, "Deep", "Deep.scene.json"); }, "nested deeper"},
      {"animation clip", [&] { HalvaneEngine::AnimationClip::FromJson("deep", deep); }, "nested more than"},
      {"effect asset", [&] { EffectSerializedAsset::FromJson("deep", deep); }, "nested too deeply"},
      {"skeleton data", [&] { System::MakeRef<Ossivars::DataParser>()->ParseSkeletonData(deep, 1.0f); },
       "Skeleton data is nested deeper than 256 levels"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reader);
    std::string error = ErrorOf(c.call);
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

TEST(DeepJsonTest, DeepUserInfoFromAServerIsRefusedAndLogged) {
  HalvaneEngine::LogCapture log;
  Quick::CrelwinUtils::Reset();
  // The text as a hostile server sends it, through the client and the manager.
  Platform::Net::HttpClient client;
  Quick::HttpManager manager(client);
  System::Ref<Quick::ResponseResult> result;
  manager.GET(DruneTest::SharedHttpPeer().Url("/deep-json/100000"),
              [&](const System::Ref<Quick::ResponseResult>& r) { result = r; }, 15);
  bool polling = false;
  DruneTest::DrainClient(client, polling);
  ASSERT_TRUE(result && result->ok);
  Quick::CrelwinUtils::SetUserInfo(result->dataAsText());
  Quick::CrelwinUtils::SetUserInfo(DeepObject(kDeep));
  auto info = Quick::CrelwinUtils::UserInfo();
  ASSERT_TRUE(info);
  EXPECT_TRUE(info->empty());
  EXPECT_TRUE(log.Contains("The user info is nested deeper than 256 levels"));
  // Nesting inside the limit still reads.
  Quick::CrelwinUtils::SetUserInfo("{\"k\":[[1]]}");
  EXPECT_EQ(Quick::CrelwinUtils::UserInfo()->at("k"), "[[1]]");
  Quick::CrelwinUtils::Reset();
}

TEST(DeepJsonTest, NestingAtTheLimitFitsWellInsideTheSmallestNativeStack) {
  // The background runtime's thread leaves its native frames max(2 MiB, half the script limit) beside the
  // script stack; half of the smallest of those is plenty for the deepest JSON any reader takes.
  const std::string deepest = DeepObject(System::kMaxJsonDepth);
  bool done = false;
  Quick::ThreadStack::Thread worker(1024 * 1024, [&] {
    System::CheckJsonDepth(deepest);
    nlohmann::json parsed = nlohmann::json::parse(deepest);
    nlohmann::json copy = parsed;  // the library's copy and dump recurse once per level
    done = copy.dump().size() == deepest.size();
    Quick::CrelwinUtils::SetUserInfo(deepest);
  });
  worker.join();
  EXPECT_TRUE(done);
  ASSERT_TRUE(Quick::CrelwinUtils::UserInfo());
  EXPECT_EQ(Quick::CrelwinUtils::UserInfo()->size(), 1u);
  Quick::CrelwinUtils::Reset();
}

}  // namespace
