// HttpManager and ResponseResult against a server of the test's own on 127.0.0.1.
#include "app/HttpManager.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/system/Exception.h"
#include "tests/peers/HttpPeer.h"

namespace Quick {
namespace {

namespace fs = std::filesystem;
using Platform::Net::HttpClient;
using System::Ref;

using DruneTest::ClosedPort;
using DruneTest::Pattern;
using DruneTest::ReadFile;

std::string Text(const std::optional<std::vector<uint8_t>>& bytes) {
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("<none>");
}

// The echo server reads bodies as Latin-1, which JSON carries as UTF-8: back to the bytes it received.
std::string Latin1ToBytes(const std::string& utf8) {
  std::string bytes;
  for (size_t i = 0; i < utf8.size(); ++i) {
    auto b = static_cast<unsigned char>(utf8[i]);
    if (b < 0x80 || i + 1 == utf8.size()) {
      bytes += static_cast<char>(b);
    } else {
      bytes += static_cast<char>(((b & 0x1F) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3F));
    }
  }
  return bytes;
}

class HttpManagerTest : public DruneTest::WithHttpPeer<> {
protected:
  void SetUp() override {
    dir = DruneTest::FreshTestDir("drune-httpmanager");
  }
  void TearDown() override { fs::remove_all(dir); }

  // Polls until nothing is outstanding; every callback must arrive inside Poll on this thread.
  void Drain() { DruneTest::DrainClient(client, polling); }

  void ExpectInPoll() {
    EXPECT_TRUE(polling) << "callback outside the client's poll";
    EXPECT_EQ(std::this_thread::get_id(), mainThread);
  }

  // A handler that keeps the record it gets, checking where it runs.
  ResponseHandler Keep(Ref<ResponseResult>& into) {
    return [this, &into](const Ref<ResponseResult>& result) {
      ExpectInPoll();
      EXPECT_FALSE(into) << "a second completion";
      into = result;
    };
  }

  Ref<ResponseResult> Get(const std::string& url, int32_t timeOut = HttpManager::DefaultTimeOutSeconds) {
    Ref<ResponseResult> result;
    manager.GET(url, Keep(result), timeOut);
    Drain();
    EXPECT_TRUE(result);
    return result;
  }

  // The echo server's view of a request: method, body and headers.
  static nlohmann::json Echo(const Ref<ResponseResult>& result) {
    EXPECT_TRUE(result->ok) << result->ToString();
    return nlohmann::json::parse(result->dataAsText());
  }
  static std::vector<std::string> HeaderNames(const nlohmann::json& echo) {
    std::vector<std::string> names;
    for (const auto& header : echo["headers"]) names.push_back(header[0].get<std::string>());
    return names;
  }
  static std::optional<std::string> Header(const nlohmann::json& echo, const std::string& name) {
    for (const auto& header : echo["headers"]) {
      if (header[0].get<std::string>() == name) return header[1].get<std::string>();
    }
    return std::nullopt;
  }

  int Hits(const std::string& name) {
    Ref<ResponseResult> hits = Get(Url("/hits/" + name));
    return std::stoi(hits->dataAsText());
  }

  HttpClient client;
  HttpManager manager{client};
  HalvaneEngine::LogCapture log;
  fs::path dir;
  bool polling = false;
  std::thread::id mainThread = std::this_thread::get_id();
};

// ---- The record

TEST(ResponseResultTest, NewRecordIsEmpty) {
  ResponseResult r;
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(r.data);
  EXPECT_EQ(r.statusCode, 0);
  EXPECT_FALSE(r.errorMessage);
  EXPECT_EQ(r.dataAsText(), "");
  EXPECT_EQ(r.ToString(), "Error: 0|");
  EXPECT_EQ(ResponseResult::NETWORK_ERROR, -1);
}

TEST(ResponseResultTest, TextIsDecodedOnceAndAWrittenTextWins) {
  ResponseResult r;
  r.ok = true;
  r.data = std::vector<uint8_t>{'a', 0xC3, 0xA9, 0xFF};
  EXPECT_EQ(r.dataAsText(), "a\xC3\xA9\xEF\xBF\xBD");  // an invalid byte reads as U+FFFD
  r.data = std::vector<uint8_t>{'x'};
  EXPECT_EQ(r.dataAsText(), "a\xC3\xA9\xEF\xBF\xBD");  // kept from the first read
  r.set_dataAsText("written");
  EXPECT_EQ(r.dataAsText(), "written");
  EXPECT_EQ(r.ToString(), "written");
  r.set_dataAsText("");  // an empty text lets the body speak again
  EXPECT_EQ(r.dataAsText(), "x");
}

TEST(ResponseResultTest, FailedRecordTextNamesStatusAndMessage) {
  ResponseResult r;
  r.statusCode = ResponseResult::NETWORK_ERROR;
  EXPECT_EQ(r.ToString(), "Error: -1|");
  r.errorMessage = "TimedOut";
  EXPECT_EQ(r.ToString(), "Error: -1|TimedOut");
  r.data = std::vector<uint8_t>{'b'};
  EXPECT_EQ(r.ToString(), "Error: -1|TimedOut");  // the body speaks only when ok
}

// ---- GET outcomes

TEST_F(HttpManagerTest, SuccessGivesBodyInTheClientPoll) {
  Ref<ResponseResult> r = Get(Url("/text"));
  EXPECT_TRUE(r->ok);
  EXPECT_EQ(r->statusCode, 200);
  EXPECT_EQ(Text(r->data), "hello world");
  EXPECT_EQ(r->dataAsText(), "hello world");
  EXPECT_FALSE(r->errorMessage);
  EXPECT_EQ(r->ToString(), "hello world");
  EXPECT_EQ(manager.PendingCount(), 0u);
  EXPECT_FALSE(log.Contains("Request got error")) << "no error line for a success";
}

TEST_F(HttpManagerTest, NotModifiedIsASuccess) {
  Ref<ResponseResult> r = Get(Url("/status/304"));
  EXPECT_TRUE(r->ok);
  EXPECT_EQ(r->statusCode, 304);
  EXPECT_EQ(Text(r->data), "");
}

TEST_F(HttpManagerTest, ErrorStatusGivesStatusMessageAndTheErrorLine) {
  Ref<ResponseResult> r = Get(Url("/status/404"));
  EXPECT_FALSE(r->ok);
  EXPECT_EQ(r->statusCode, 404);
  EXPECT_EQ(r->errorMessage, "Not Found");
  EXPECT_FALSE(r->data);
  EXPECT_EQ(r->ToString(), "Error: 404|Not Found");
  // A GET shows its address alone, then the body the server sent.
  std::string line = "Request got error. Status Code: 404-Not Found Request: " + Url("/status/404") +
                     " Message: status 404 body";
  auto lines = log.Lines();
  ASSERT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const auto& l) {
    return l.type == HalvaneEngine::LogType::Error && l.text.ends_with(line);
  })) << "missing: " << line;
}

TEST_F(HttpManagerTest, RedirectsAreFollowedUpToTen) {
  Ref<ResponseResult> r = Get(Url("/redirect/10"));
  EXPECT_TRUE(r->ok);
  EXPECT_EQ(r->dataAsText(), "redirected");

  Ref<ResponseResult> loop = Get(Url("/loop"));
  EXPECT_FALSE(loop->ok);
  EXPECT_EQ(loop->statusCode, ResponseResult::NETWORK_ERROR);
  EXPECT_NE(loop->errorMessage.value_or(""), "Error");
  EXPECT_NE(loop->errorMessage.value_or("").find("10"), std::string::npos) << *loop->errorMessage;
}

TEST_F(HttpManagerTest, TransportFailuresCarryLibcurlsTextAndTheRequestLine) {
  struct Case {
    std::string url;
    std::string state;
  };
  for (const Case& c : {Case{"http://127.0.0.1:" + std::to_string(ClosedPort()) + "/text", "Error"},
                        Case{Url("/cut"), "Error"}}) {
    SCOPED_TRACE(c.url);
    log.Clear();
    Ref<ResponseResult> r = Get(c.url);
    EXPECT_FALSE(r->ok);
    EXPECT_EQ(r->statusCode, ResponseResult::NETWORK_ERROR);
    EXPECT_FALSE(r->data);
    ASSERT_TRUE(r->errorMessage);
    EXPECT_FALSE(r->errorMessage->empty());
    EXPECT_NE(*r->errorMessage, c.state) << "libcurl's own text, not the state's name";
    EXPECT_TRUE(log.Contains("Http request:    " + c.url + "    " + c.state + "    " + *r->errorMessage));
  }
}

TEST_F(HttpManagerTest, SlowResponsePastTheTimeOutIsTimedOut) {
  Ref<ResponseResult> r = Get(Url("/slow/4000"), 1);
  EXPECT_FALSE(r->ok);
  EXPECT_EQ(r->statusCode, ResponseResult::NETWORK_ERROR);
  EXPECT_EQ(r->errorMessage, "TimedOut");
  EXPECT_EQ(r->ToString(), "Error: -1|TimedOut");
  EXPECT_TRUE(log.Contains("Http request:    " + Url("/slow/4000") + "    TimedOut    TimedOut"));
}

TEST_F(HttpManagerTest, SlowResponseOnAKeptAliveConnectionIsTimedOut) {
  // The second request rides the first one's connection, so it never connects on its own.
  ASSERT_TRUE(Get(Url("/text"))->ok);
  Ref<ResponseResult> r = Get(Url("/slow/4000"), 1);
  EXPECT_EQ(r->errorMessage, "TimedOut");
}

TEST_F(HttpManagerTest, ConnectThatNeverCompletesIsConnectionTimedOut) {
  DruneTest::FullListener listener;
  Ref<ResponseResult> r = Get("http://127.0.0.1:" + std::to_string(listener.Port()) + "/", 1);
  EXPECT_EQ(r->statusCode, ResponseResult::NETWORK_ERROR);
  EXPECT_EQ(r->errorMessage, "ConnectionTimedOut");
}

TEST_F(HttpManagerTest, UnusableUrlThrowsAndSendsNothing) {
  Ref<ResponseResult> r;
  for (const std::string url : {"ftp://127.0.0.1/x", "not a url", ""}) {
    SCOPED_TRACE(url);
    EXPECT_THROW(manager.GET(url, Keep(r), 5), System::ArgumentException);
    EXPECT_THROW(manager.POST(url, std::string("b"), Keep(r), 5, std::nullopt), System::ArgumentException);
    EXPECT_THROW(manager.POST(url, FormFields{{"a", "1"}}, Keep(r), 5), System::ArgumentException);
  }
  EXPECT_EQ(manager.PendingCount(), 0u);
  EXPECT_FALSE(client.HasPending());
}

// ---- POST

TEST_F(HttpManagerTest, FormPostSendsFieldsInOrderAndLogsNoValues) {
  Ref<ResponseResult> r;
  FormFields fields{{"zeta", "1"}, {"empty", std::nullopt}, {"password", "s3cr&t"}, {"alpha", "x y"}};
  manager.POST(Url("/echo"), fields, Keep(r), HttpManager::DefaultTimeOutSeconds);
  Drain();
  ASSERT_TRUE(r);
  nlohmann::json echo = Echo(r);
  EXPECT_EQ(echo["method"], "POST");
  EXPECT_EQ(echo["body"], "zeta=1&empty=&password=s3cr%26t&alpha=x%20y");
  EXPECT_EQ(Header(echo, "Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_TRUE(log.Contains("URL:    " + Url("/echo") + "?zeta=***&empty=***&password=***&alpha=***"));
  for (const auto& line : log.Texts()) EXPECT_EQ(line.find("s3cr"), std::string::npos) << line;
}

TEST_F(HttpManagerTest, FailedFormPostLogsFieldNamesOnly) {
  Ref<ResponseResult> r;
  manager.POST(Url("/status/500"), FormFields{{"user", "bob"}, {"token", "abc123"}}, Keep(r), 5);
  Drain();
  ASSERT_TRUE(r);
  EXPECT_EQ(r->statusCode, 500);
  EXPECT_TRUE(log.Contains("Request got error. Status Code: 500-Internal Server Error Request: " +
                           Url("/status/500") + "?user=***&token=*** Message: status 500 body"));
  for (const auto& line : log.Texts()) EXPECT_EQ(line.find("abc123"), std::string::npos) << line;
}

TEST_F(HttpManagerTest, GetUrlLogJoinsFieldsAsTheyStand) {
  EXPECT_EQ(HttpManager::GetUrlLog("http://h/p", {{"a", "1"}, {"b", std::nullopt}, {"c", "x y&z"}}),
            "http://h/p?a=1&b=&c=x y&z");
  EXPECT_EQ(HttpManager::GetUrlLog("http://h/p", {}), "http://h/p?");
}

TEST_F(HttpManagerTest, RawPostCarriesOnlyTheCallersHeadersAndTheProtocolsOwn) {
  struct Case {
    std::optional<RequestHeaders> headers;
    std::vector<std::string> names;
  };
  const std::string body = "{\"pass\":\"hunter2\",\"text\":\"\xC3\xA9\"}";
  for (const Case& c : {Case{std::nullopt, {"Host", "Content-Length"}},
                        Case{RequestHeaders{}, {"Host", "Content-Length"}},
                        Case{RequestHeaders{{"Content-Type", "application/json"}, {"X-Token", "t1"}},
                             {"Host", "Content-Type", "X-Token", "Content-Length"}}}) {
    SCOPED_TRACE(c.names.size());
    Ref<ResponseResult> r;
    manager.POST(Url("/echo"), body, Keep(r), 5, c.headers);
    Drain();
    ASSERT_TRUE(r);
    nlohmann::json echo = Echo(r);
    EXPECT_EQ(echo["method"], "POST");
    // The server reads the body as Latin-1: compare bytes.
    std::string received = Latin1ToBytes(echo["body"].get<std::string>());
    EXPECT_EQ(received, body);
    std::vector<std::string> names = HeaderNames(echo);
    std::vector<std::string> expected = c.names;
    std::sort(names.begin(), names.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
    EXPECT_EQ(Header(echo, "Content-Length"), std::to_string(body.size()));
    if (c.headers && !c.headers->empty()) {
      EXPECT_EQ(Header(echo, "X-Token"), "t1");
    }
  }
}

TEST_F(HttpManagerTest, FailedRawPostLogsNoBody) {
  Ref<ResponseResult> r;
  manager.POST(Url("/status/403"), std::string("password=hunter2"), Keep(r), 5, std::nullopt);
  Drain();
  ASSERT_TRUE(r);
  EXPECT_EQ(r->statusCode, 403);
  EXPECT_EQ(r->errorMessage, "Forbidden");
  EXPECT_TRUE(log.Contains("Request got error. Status Code: 403-Forbidden Request: " + Url("/status/403") +
                           " Message: status 403 body"));
  for (const auto& line : log.Texts()) EXPECT_EQ(line.find("hunter2"), std::string::npos) << line;
}

TEST_F(HttpManagerTest, HeaderWithALineBreakIsRefused) {
  Ref<ResponseResult> r;
  EXPECT_THROW(manager.POST(Url("/echo"), std::string("b"), Keep(r), 5, RequestHeaders{{"X-A", "1\r\nX-B: 2"}}),
               System::ArgumentException);
  EXPECT_EQ(manager.PendingCount(), 0u);
  // Any control byte or Unicode line separator, in a name or a value.
  const std::pair<std::string, std::string> refused[] = {
      {"X-A", "a\tb"},          {"X-A", std::string("a\0b", 3)}, {"X-A", "a\x01"},
      {"X-A", "a\x7f"},         {"X\x1b", "1"},                   {"X-A", "a\xE2\x80\xA8" "b"},
      {"X-A", "a\xE2\x80\xA9"}, {"X-A", "a\xC2\x85"},
  };
  for (const auto& [name, value] : refused) {
    EXPECT_THROW(manager.POST(Url("/echo"), std::string("b"), Keep(r), 5, RequestHeaders{{name, value}}),
                 System::ArgumentException)
        << name << ": " << value;
  }
  EXPECT_EQ(manager.PendingCount(), 0u);
}

TEST_F(HttpManagerTest, HeadersTheClientWritesAreNotTakenFromTheCaller) {
  // A second Content-Length (or a chunked Transfer-Encoding) would let the body pass for a second request.
  const std::string smuggled = "GET /status/418 HTTP/1.1\r\nHost: x\r\n\r\n";
  Ref<ResponseResult> r;
  manager.POST(Url("/echo"), smuggled, Keep(r), 5,
               RequestHeaders{{"Content-Length", "0"}, {"transfer-encoding", "chunked"}, {"HOST", "evil.example"},
                              {"X-Kept", "yes"}});
  Drain();
  ASSERT_TRUE(r);
  nlohmann::json echo = Echo(r);
  EXPECT_EQ(Header(echo, "Content-Length"), std::to_string(smuggled.size()));
  EXPECT_EQ(Header(echo, "Transfer-Encoding"), std::nullopt);
  EXPECT_EQ(Header(echo, "Host"), Url("").substr(std::string("http://").size()));
  EXPECT_EQ(Header(echo, "X-Kept"), "yes");
  EXPECT_EQ(Latin1ToBytes(echo["body"].get<std::string>()), smuggled);
  for (const char* name : {"Content-Length", "transfer-encoding", "HOST"}) {
    EXPECT_TRUE(log.Contains(std::string("HttpManager.POST: the header is set by the client and was left out:    ") + name))
        << name;
  }
  // The connection carried one request: the next one on it answers as itself.
  EXPECT_EQ(Get(Url("/text"))->dataAsText(), "hello world");
}

// ---- Hostile servers

TEST_F(HttpManagerTest, BodiesPastTheCapFailAndTheClientGoesOn) {
  client.SetMaxBodyBytes(1024 * 1024);
  struct Case {
    std::string path;
  };
  for (const Case& c : {Case{"/endless"}, Case{"/gzip/64"}, Case{"/big/500/3000000"}, Case{"/big/200/1048577"}}) {
    SCOPED_TRACE(c.path);
    log.Clear();
    Ref<ResponseResult> r = Get(Url(c.path));
    EXPECT_FALSE(r->ok);
    EXPECT_EQ(r->statusCode, ResponseResult::NETWORK_ERROR);
    EXPECT_EQ(r->errorMessage, "The response body is larger than the limit of 1048576 bytes");
    EXPECT_FALSE(r->data);
    // The client still serves requests, also on the same server.
    Ref<ResponseResult> next = Get(Url("/text"));
    EXPECT_TRUE(next->ok);
    EXPECT_EQ(next->dataAsText(), "hello world");
  }
  // Right at the cap, a body arrives whole; a gzip body is measured as it inflates.
  EXPECT_EQ(Get(Url("/bytes/1048576"))->data->size(), 1048576u);
  EXPECT_EQ(Get(Url("/gzip/1"))->data->size(), 1048576u);
  // A download streams to its file: the cap does not apply.
  fs::path target = dir / "big.bin";
  bool done = false;
  manager.Download(Url("/bytes/3000000"), target.string(), nullptr, [&] { done = true; }, nullptr);
  Drain();
  EXPECT_TRUE(done);
  EXPECT_EQ(fs::file_size(target), 3000000u);
}

TEST_F(HttpManagerTest, AnErrorBodyIsLoggedAsAShortPrefixWithItsLength) {
  Ref<ResponseResult> r = Get(Url("/big/500/100000"));
  EXPECT_EQ(r->statusCode, 500);
  std::string line = "Request got error. Status Code: 500-Internal Server Error Request: " + Url("/big/500/100000") +
                     " Message: " + std::string(256, 'x') + "... (100000 bytes)";
  auto lines = log.Lines();
  ASSERT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const auto& l) { return l.text.ends_with(line); }))
      << "missing: " << line;
}

TEST_F(HttpManagerTest, FailureLinesHideUserInformationAndQueryValues) {
  const std::string port = std::to_string(peer->Port());
  Get("http://alice:s3cret@127.0.0.1:" + port + "/status/404?token=abc123&mode=x&flag");
  Get("http://alice:s3cret@127.0.0.1:" + std::to_string(DruneTest::ClosedPort()) + "/text?token=abc123");
  Ref<ResponseResult> form;
  manager.POST("http://bob@127.0.0.1:" + port + "/status/403?sid=zzz", FormFields{{"password", "hunter2"}}, Keep(form), 5);
  Drain();
  std::string all;
  for (const auto& l : log.Lines()) all += l.text + "\n";
  for (const char* secret : {"s3cret", "alice", "abc123", "zzz", "hunter2", "bob"}) {
    EXPECT_EQ(all.find(secret), std::string::npos) << secret << " in:\n" << all;
  }
  EXPECT_NE(all.find("http://***@127.0.0.1:" + port + "/status/404?token=***&mode=***&flag"), std::string::npos) << all;
  EXPECT_NE(all.find("/status/403?sid=***?password=***"), std::string::npos) << all;
  struct Case {
    const char* url;
    const char* shown;
  } cases[] = {
      {"https://h/p", "https://h/p"},
      {"https://u:p@h:8/p?a=1&b=&c#frag", "https://***@h:8/p?a=***&b=***&c#frag"},
      {"https://h/p/a@b?x=y@z", "https://h/p/a@b?x=***"},
      {"file:///a/b?q=1", "file:///a/b?q=***"},
  };
  for (const Case& c : cases) EXPECT_EQ(HttpManager::RedactedUrl(c.url), c.shown) << c.url;
}

TEST_F(HttpManagerTest, ConnectionsAreCappedAndTheRestWait) {
  client.SetMaxConnections(2);
  std::vector<Ref<ResponseResult>> results(6);
  for (auto& result : results) manager.GET(Url("/hold/300"), Keep(result), 10);
  Drain();
  for (const auto& result : results) {
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->ok) << result->ToString();
  }
  EXPECT_EQ(Get(Url("/held-max"))->dataAsText(), "2");
}

// ---- Abort and teardown

TEST_F(HttpManagerTest, AbortCompletesEveryPendingRequestOfThisManagerOnly) {
  HttpManager other(client);
  std::vector<Ref<ResponseResult>> results(3);
  manager.GET(Url("/slow/5000"), Keep(results[0]), 30);
  manager.POST(Url("/slow/5000"), FormFields{{"a", "1"}}, Keep(results[1]), 30);
  manager.POST(Url("/slow/5000"), std::string("raw"), Keep(results[2]), 30, std::nullopt);
  Ref<ResponseResult> untouched;
  other.GET(Url("/text"), Keep(untouched), 30);
  EXPECT_EQ(manager.PendingCount(), 3u);

  manager.AbortAllRequests();
  Drain();
  for (const auto& r : results) {
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->ok);
    EXPECT_EQ(r->statusCode, ResponseResult::NETWORK_ERROR);
    EXPECT_EQ(r->errorMessage, "Aborted");
  }
  ASSERT_TRUE(untouched);
  EXPECT_TRUE(untouched->ok);
  EXPECT_EQ(manager.PendingCount(), 0u);
  EXPECT_TRUE(log.Contains("Http request:    " + Url("/slow/5000") + "    Aborted    Aborted"));
}

TEST_F(HttpManagerTest, HandlerMaySendAndAbortFromInsideItsCallback) {
  Ref<ResponseResult> second;
  int calls = 0;
  manager.GET(
      Url("/text"),
      [&](const Ref<ResponseResult>&) {
        ++calls;
        manager.AbortAllRequests();  // nothing of its own is pending any more
        manager.GET(Url("/redirect/1"), Keep(second), 5);
      },
      5);
  Drain();
  EXPECT_EQ(calls, 1);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->dataAsText(), "redirected");
}

TEST_F(HttpManagerTest, DestroyedManagerCallsNoHandler) {
  bool called = false;
  {
    HttpManager gone(client);
    gone.GET(Url("/slow/3000"), [&](const Ref<ResponseResult>&) { called = true; }, 30);
    gone.Download(Url("/bytes/1000"), (dir / "gone.bin").string(), [&](int64_t, int64_t) { called = true; },
                  [&] { called = true; }, [&](int32_t, const std::string&) { called = true; });
  }
  Drain();
  EXPECT_FALSE(called);
  EXPECT_FALSE(fs::exists(dir / "gone.bin"));
}

// ---- Downloads

TEST_F(HttpManagerTest, DownloadCreatesFoldersReportsProgressAndCompletes) {
  fs::path target = dir / "a" / "b" / "file.bin";
  std::vector<std::pair<int64_t, int64_t>> progress;
  int completed = 0;
  int failed = 0;
  manager.Download(
      Url("/bytes/300000"), target.string(),
      [&](int64_t received, int64_t total) {
        ExpectInPoll();
        progress.emplace_back(received, total);
      },
      [&] {
        ExpectInPoll();
        ++completed;
      },
      [&](int32_t, const std::string&) { ++failed; });
  EXPECT_TRUE(fs::is_directory(target.parent_path())) << "folders are made before the request starts";
  Drain();
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(ReadFile(target), Pattern(300000));
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.back(), (std::pair<int64_t, int64_t>(300000, 300000)));
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  EXPECT_TRUE(log.Contains("Download finished!    " + Url("/bytes/300000")));
  EXPECT_EQ(std::distance(fs::directory_iterator(target.parent_path()), fs::directory_iterator()), 1)
      << "no temporary file is left beside the download";
}

TEST_F(HttpManagerTest, DownloadWithoutCallbacksStillWritesTheFile) {
  fs::path target = dir / "quiet.bin";
  manager.Download(Url("/bytes/10"), target.string(), nullptr, nullptr, nullptr);
  Drain();
  EXPECT_EQ(ReadFile(target), Pattern(10));
}

TEST_F(HttpManagerTest, FailedDownloadKeepsTheOldFileAndReportsTheError) {
  struct Case {
    std::string path;
    int32_t status;
    std::optional<std::string> message;  // none: libcurl's own text
  };
  for (const Case& c : {Case{"/status/404", 404, "Not Found"}, Case{"/cut", -1, std::nullopt},
                        Case{"/slow/4000", -1, "Aborted"}}) {
    SCOPED_TRACE(c.path);
    fs::path target = dir / "target.bin";
    std::ofstream(target) << "an older file";
    std::optional<std::pair<int32_t, std::string>> error;
    bool completed = false;
    // The slow one is aborted mid-way, well inside its time-out.
    manager.Download(Url(c.path), target.string(), nullptr, [&] { completed = true; },
                     [&](int32_t status, const std::string& message) {
                       ExpectInPoll();
                       error.emplace(status, message);
                     });
    EXPECT_EQ(ReadFile(target), "an older file") << "the older file stays while the download runs";
    if (c.path.starts_with("/slow")) manager.AbortAllRequests();
    Drain();
    EXPECT_FALSE(completed);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->first, c.status);
    if (c.message) {
      EXPECT_EQ(error->second, *c.message);
    } else {
      EXPECT_FALSE(error->second.empty());
      EXPECT_NE(error->second, "Error");
    }
    EXPECT_EQ(ReadFile(target), "an older file") << "a failed download leaves the file it would have replaced";
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1) << "no temporary file is left";
  }
}

TEST_F(HttpManagerTest, DownloadIntoAFolderPathThrows) {
  EXPECT_THROW(manager.Download(Url("/bytes/10"), dir.string(), nullptr, nullptr, nullptr), System::IOException);
  EXPECT_TRUE(fs::is_directory(dir));
  EXPECT_THROW(manager.Download(Url("/bytes/10"), "", nullptr, nullptr, nullptr), System::ArgumentException);
  EXPECT_EQ(manager.PendingCount(), 0u);
}

TEST_F(HttpManagerTest, ADownloadThatStallsTimesOutAndKeepsTheOldFile) {
  fs::path target = dir / "save.bin";
  std::ofstream(target) << "the old file";
  std::optional<std::pair<int32_t, std::string>> error;
  manager.Download(Url("/stall"), target.string(), nullptr, nullptr,
                   [&](int32_t status, const std::string& message) { error.emplace(status, message); }, 1);
  Drain();
  ASSERT_TRUE(error);
  EXPECT_EQ(error->first, ResponseResult::NETWORK_ERROR);
  EXPECT_EQ(error->second, "TimedOut");
  EXPECT_EQ(ReadFile(target), "the old file");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1) << "no partial file is left";
}

TEST_F(HttpManagerTest, DroppingTheClientsRequestsRemovesPartialDownloads) {
  // What the player does at quit: a download still running leaves no partial file behind.
  fs::path target = dir / "save.bin";
  std::ofstream(target) << "the old file";
  bool called = false;
  manager.Download(Url("/stall"), target.string(), nullptr, [&] { called = true; },
                   [&](int32_t, const std::string&) { called = true; });
  auto partials = [&] {
    return std::distance(fs::directory_iterator(dir), fs::directory_iterator()) - 1;
  };
  auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (partials() == 0 && std::chrono::steady_clock::now() < giveUp) client.Poll(0.05);
  ASSERT_EQ(partials(), 1) << "the download has begun its file";
  client.DropAll();
  EXPECT_EQ(partials(), 0);
  EXPECT_FALSE(client.HasPending());
  EXPECT_FALSE(called);
  EXPECT_EQ(ReadFile(target), "the old file");

  // The same through the application's quit, for the client the player polls.
  HttpManager onShared;
  onShared.Download(Url("/stall"), target.string(), nullptr, [&] { called = true; },
                    [&](int32_t, const std::string&) { called = true; });
  giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (partials() == 0 && std::chrono::steady_clock::now() < giveUp) HttpClient::Shared().Poll(0.05);
  ASSERT_EQ(partials(), 1);
  HalvaneEngine::Application::quitting().Invoke();
  EXPECT_EQ(partials(), 0);
  EXPECT_FALSE(HttpClient::Shared().HasPending());
  EXPECT_FALSE(called);
  EXPECT_EQ(ReadFile(target), "the old file");
}

// ---- Shared downloads

TEST_F(HttpManagerTest, SpriteDownloadIsSharedByEveryWaitingCaller) {
  std::vector<std::pair<bool, std::string>> calls;
  auto record = [&](bool ok, const std::string& path) {
    ExpectInPoll();
    calls.emplace_back(ok, path);
  };
  fs::path first = dir / "sprites" / "one.png";
  fs::path second = dir / "other" / "one.png";
  manager.DownloadSprite(Url("/sprite/shared"), first.string(), record);
  manager.DownloadSprite(Url("/sprite/shared"), second.string(), record);
  Drain();
  ASSERT_EQ(calls.size(), 2u);
  for (const auto& call : calls) EXPECT_EQ(call, std::make_pair(true, first.string()));
  EXPECT_EQ(ReadFile(first), "sprite shared");
  EXPECT_FALSE(fs::exists(second));
  EXPECT_EQ(Hits("shared"), 1);
}

TEST_F(HttpManagerTest, SpriteAlreadyOnDiskAnswersAtOnce) {
  fs::path path = dir / "here.png";
  std::ofstream(path) << "cached";
  std::optional<std::pair<bool, std::string>> call;
  manager.DownloadSprite(Url("/sprite/here"), path.string(), [&](bool ok, const std::string& p) {
    call.emplace(ok, p);
  });
  ASSERT_TRUE(call) << "before the call returns";
  EXPECT_EQ(*call, std::make_pair(true, path.string()));
  EXPECT_FALSE(client.HasPending());
  EXPECT_EQ(Hits("here"), 0);
}

TEST_F(HttpManagerTest, FailedSpriteDownloadTellsEveryCallerAndCanBeRetried) {
  std::vector<std::pair<bool, std::string>> calls;
  auto record = [&](bool ok, const std::string& path) { calls.emplace_back(ok, path); };
  fs::path path = dir / "missing.png";
  manager.DownloadSprite(Url("/status/404"), path.string(), record);
  manager.DownloadSprite(Url("/status/404"), path.string(), record);
  Drain();
  ASSERT_EQ(calls.size(), 2u);
  for (const auto& call : calls) EXPECT_EQ(call, std::make_pair(false, std::string()));
  EXPECT_FALSE(fs::exists(path));

  calls.clear();
  manager.DownloadSprite(Url("/status/404"), path.string(), record);
  EXPECT_TRUE(client.HasPending()) << "a later call starts a new download";
  Drain();
  EXPECT_EQ(calls.size(), 1u);
}

TEST_F(HttpManagerTest, SpriteWithAnUnusableUrlThrowsAndLeavesNoWaiter) {
  fs::path path = dir / "x.png";
  int calls = 0;
  EXPECT_THROW(manager.DownloadSprite("ftp://nowhere/x.png", path.string(), [&](bool, const std::string&) { ++calls; }),
               System::ArgumentException);
  // Not stuck waiting on a download that never started: the next call throws again instead of queueing.
  EXPECT_THROW(manager.DownloadSprite("ftp://nowhere/x.png", path.string(), [&](bool, const std::string&) { ++calls; }),
               System::ArgumentException);
  EXPECT_EQ(calls, 0);
}

TEST_F(HttpManagerTest, LocalFileUrlReadsAsFound) {
  fs::path path = dir / "own.txt";
  std::ofstream(path) << "own file";
  Ref<ResponseResult> r = Get(Platform::Net::HttpRequest::FileUrl(path.string()));
  EXPECT_TRUE(r->ok) << r->ToString();
  EXPECT_EQ(r->statusCode, 200);
  EXPECT_EQ(r->dataAsText(), "own file");
}

}  // namespace
}  // namespace Quick
