// The analytics client's test set-up: the app fixture with the client's statics cleared, a fixed time zone, the
// HTTP peer's capture route and helpers that tick frames until the collector has what a test waits for.
#pragma once

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "app/vazizudi/ClientInfo.h"
#include "app/vazizudi/Logger.h"
#include "app/vazizudi/PalvoDcs.h"
#include "platform/engine/PreferenceStore.h"
#include "platform/engine/SystemInfo.h"
#include "platform/net/HttpClient.h"
#include "tests/app/GameFixture.h"
#include "tests/peers/HttpPeer.h"

namespace AppTest {

// Sets TZ for as long as it lives.
class ScopedTimeZone {
public:
  explicit ScopedTimeZone(const char* zone) {
    if (const char* old = std::getenv("TZ")) _old = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~ScopedTimeZone() {
    if (_old) {
      setenv("TZ", _old->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

private:
  std::optional<std::string> _old;
};

using DruneTest::ClosedPort;

class AnalyticsFixture : public DruneTest::WithHttpPeer<AppFixture> {
protected:
  static constexpr const char* kToken = "tok-5e3c-secret";

  void SetUp() override {
    AppFixture::SetUp();
    ClearStatics();
    HalvaneEngine::PreferenceStore::Reload();
    capture = ::testing::UnitTest::GetInstance()->current_test_info()->name();
  }
  void TearDown() override {
    HalvaneEngine::PlayerLoop::Reset();
    ClearStatics();
    AppFixture::TearDown();
    HalvaneEngine::PreferenceStore::Reload();
  }
  // A new run in the same folders: objects and the client's statics gone, stored settings read again.
  void Restart() {
    HalvaneEngine::PlayerLoop::Reset();
    ClearStatics();
    HalvaneEngine::Application::SetDataPath((root / "package").string());
    HalvaneEngine::Application::SetPersistentDataPath((root / "data").string());
    HalvaneEngine::Resources::Refresh();
    HalvaneEngine::PreferenceStore::Reload();
  }
  static void ClearStatics() {
    VazizUDI::PalvoDcs::ResetStatics();
    VazizUDI::ClientInfo::Reset();
    VazizUDI::Logger::Reset();
    HalvaneEngine::SystemInfo::Reset();
  }

  // The collect route of this test, answering `status`.
  std::string CollectUrl(int status = 200) const {
    return peer->Url("/capture/" + capture + "/" + std::to_string(status));
  }
  void WriteSettings(const std::string& url, const std::string& token = kToken) {
    Packaged("VazizUDISettings.json",
             nlohmann::ordered_json{{"eventCollectUrl", url}, {"authToken", token}}.dump());
  }
  // The client, started on the collect route with the stored id already matching, so no install event goes out.
  VazizUDI::PalvoDcs& Started(int status = 200, bool background = false) {
    WriteSettings(CollectUrl(status));
    HalvaneEngine::PreferenceStore::SetString(VazizUDI::PalvoDcs::PF_KEY_DEVICE_ID, "device-under-test");
    System::Ref<VazizUDI::PalvoDcs> client = VazizUDI::PalvoDcs::Instance();
    client->settings()->BackgroundEventUpload = background;
    client->StartSDK(std::string("device-under-test"));
    return *client;
  }

  // What the capture route recorded for this test.
  nlohmann::json Captured() {
    Platform::Net::HttpClient client;
    Platform::Net::HttpRequest request;
    request.url = peer->Url("/captured/" + capture);
    std::string body;
    request.onComplete = [&](const Platform::Net::HttpResult& result) { body = result.body; };
    client.Send(std::move(request));
    auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (client.HasPending() && std::chrono::steady_clock::now() < giveUp) client.Poll(0.05);
    EXPECT_FALSE(client.HasPending()) << "the capture route did not answer";
    return body.empty() ? nlohmann::json::array() : nlohmann::json::parse(body);
  }
  // Ticks until the route has recorded `count` requests; fails after `maxTicks` frames.
  nlohmann::json WaitForPosts(size_t count, int maxTicks = 300) {
    nlohmann::json posts = Captured();
    for (int i = 0; i < maxTicks && posts.size() < count; ++i) {
      Ticks(1);
      posts = Captured();
    }
    EXPECT_EQ(posts.size(), count) << "posts recorded after waiting";
    return posts;
  }
  // Ticks until the condition holds; fails after `maxTicks` frames.
  template <class Condition>
  bool TickUntil(Condition done, int maxTicks = 600) {
    for (int i = 0; i < maxTicks; ++i) {
      if (done()) return true;
      Ticks(1);
    }
    bool reached = done();
    EXPECT_TRUE(reached) << "condition not reached within " << maxTicks << " frames";
    return reached;
  }
  size_t LinesWith(const std::string& fragment) const {
    size_t n = 0;
    for (const std::string& line : log.Texts()) n += line.find(fragment) != std::string::npos ? 1 : 0;
    return n;
  }
  static std::optional<std::string> Header(const nlohmann::json& post, const std::string& name) {
    for (const auto& header : post["headers"]) {
      if (header[0].get<std::string>() == name) return header[1].get<std::string>();
    }
    return std::nullopt;
  }
  // The body with each "clientTime" value replaced by T, after checking it is the host's clock in milliseconds.
  static std::string WithoutClientTime(const std::string& body) {
    static const std::regex time("\"clientTime\":([0-9]+)");
    const int64_t now = VazizUDI::PalvoDcs::CurrentTimestamp();
    for (std::sregex_iterator it(body.begin(), body.end(), time), end; it != end; ++it) {
      int64_t value = std::stoll((*it)[1].str());
      EXPECT_LE(value, now);
      EXPECT_GT(value, now - 120000) << "clientTime is not the current time in milliseconds";
    }
    return std::regex_replace(body, time, "\"clientTime\":T");
  }

  std::string capture;
  // Fixed for every test: device facts that depend on the zone come out the same anywhere.
  ScopedTimeZone zone{"UTC0"};
};

}  // namespace AppTest
