// The engine's web request against a server of the test's own on 127.0.0.1 and against local files.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/engine/HttpFramePoller.h"
#include "platform/engine/PlayerLoop.h"
#include "platform/engine/WebRequest.h"
#include "platform/net/HttpClient.h"
#include "platform/system/Exception.h"
#include "tests/peers/HttpPeer.h"

namespace HalvaneEngine {
namespace {

namespace fs = std::filesystem;
using System::Ref;

// Runs real requests against the local HTTP peer and against files in a per-test directory, then
// checks the result, error text, code and body. Sending just starts a request: nothing finishes
// until the shared HttpClient is polled, which the tests do through PollUntilDone or, in the last
// one, through the frames of the player loop. Send joins both steps for tests that do not look at
// the state in between. The order is therefore create, configure, send, poll and read, and a
// request refuses changes once it has been sent.
class WebRequestTest : public DruneTest::WithHttpPeer<> {
protected:
  void SetUp() override {
    dir = DruneTest::FreshTestDir("drune-web request");
  }
  void TearDown() override { fs::remove_all(dir); }

  // What the frame loop does for the shared client, until the request is done.
  static void PollUntilDone(const Ref<EngineWebRequest>& request) {
    // Uses the steady clock, so a change of the system time cannot cut the wait short or stretch
    // it. The limit turns a hung request into a failure.
    auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!request->isDone() && std::chrono::steady_clock::now() < giveUp) {
      Platform::Net::HttpClient::Shared().Poll(0.05);
    }
    // ASSERT leaves this helper only, and a calling test carries on after a timeout. The checks
    // that follow may then fail as well.
    ASSERT_TRUE(request->isDone());
  }

  static Ref<EngineWebRequest> Send(Ref<EngineWebRequest> request) {
    request->SendWebRequest();
    // Callers attach completion handlers after sending, so finishing here would be too early for
    // them, even for a local file or a refused connection.
    EXPECT_FALSE(request->isDone()) << "a request never completes inside SendWebRequest";
    PollUntilDone(request);
    return request;
  }

  static std::string Text(const Ref<EngineWebRequest>& r) { return r->downloadHandler()->text(); }

  fs::path dir;
};

TEST_F(WebRequestTest, GetSucceedsAndCompletesItsOperationDuringThePoll) {
  auto request = EngineWebRequest::Get(Url("/text"));
  auto operation = request->SendWebRequest();
  bool completed = false;
  // The handler refers to a local variable, which is fine because the test polls the request to
  // its end before that variable goes away.
  operation->AddCompleted([&](AsyncOperation* op) {
    completed = true;
    // The operation must already count as done when its handler runs, so that handlers can read
    // the outcome.
    EXPECT_TRUE(op->isDone());
  });
  EXPECT_FALSE(completed);
  EXPECT_EQ(request->result(), WebRequestResult::InProgress);
  PollUntilDone(request);
  EXPECT_TRUE(completed);
  EXPECT_TRUE(operation->isDone());
  EXPECT_EQ(operation->webRequest().get(), request.get());
  EXPECT_EQ(request->result(), WebRequestResult::Success);
  // Success leaves the optional error empty, which is different from holding an empty text.
  EXPECT_FALSE(request->error());
  EXPECT_EQ(request->responseCode(), 200);
  EXPECT_EQ(Text(request), "hello world");
  EXPECT_EQ(request->downloadedBytes(), 11u);
  EXPECT_FLOAT_EQ(request->downloadProgress(), 1.0f);
  EXPECT_EQ(request->GetResponseHeader("content-length"), "11");
}

TEST_F(WebRequestTest, FailuresCarryTheEngineErrors) {
  // A port without a listener makes the connection fail at once, with no response and so no code.
  std::string closedPort = "http://127.0.0.1:" + std::to_string(DruneTest::ClosedPort()) + "/";

  struct Case {
    std::string url;
    int32_t timeout;
    int32_t redirectLimit;
    WebRequestResult result;
    std::string error;
    int64_t code;
    std::string body;
  };
  // The code and body tell how far a request got. A connection that breaks after the headers keeps
  // 200 and the ten bytes received, yet counts as a ConnectionError. Exceeding the redirect limit
  // reports the 302 at which it stopped, and the timeout has code 0.
  std::vector<Case> cases = {
      {Url("/status/404"), 0, 32, WebRequestResult::ProtocolError, "HTTP/1.1 404 Not Found", 404, "status 404 body"},
      {Url("/status/500"), 0, 32, WebRequestResult::ProtocolError, "HTTP/1.1 500 Internal Server Error", 500,
       "status 500 body"},
      {Url("/slow/4000"), 1, 32, WebRequestResult::ConnectionError, "Request timeout", 0, ""},
      {closedPort, 0, 32, WebRequestResult::ConnectionError, "Cannot connect to destination host", 0, ""},
      {Url("/cut"), 0, 32, WebRequestResult::ConnectionError, "Failed to receive data", 200, "0123456789"},
      {Url("/redirect/3"), 0, 1, WebRequestResult::ConnectionError, "Redirect limit exceeded", 302, ""},
      {Url("/redirect/3"), 0, 32, WebRequestResult::Success, "", 200, "redirected"},
  };
  for (const Case& c : cases) {
    auto request = EngineWebRequest::Get(c.url);
    request->set_timeout(c.timeout);
    request->set_redirectLimit(c.redirectLimit);
    Send(request);
    EXPECT_EQ(request->result(), c.result) << c.url;
    // Maps a missing error to an empty text so that the successful row fits in the same table.
    EXPECT_EQ(request->error().value_or(""), c.error) << c.url;
    EXPECT_EQ(request->responseCode(), c.code) << c.url;
    EXPECT_EQ(Text(request), c.body) << c.url;
    // The two older flags follow from the result and are never both set: a 404 is an HTTP error
    // and not a network error.
    EXPECT_EQ(request->isNetworkError(), c.result == WebRequestResult::ConnectionError) << c.url;
    EXPECT_EQ(request->isHttpError(), c.result == WebRequestResult::ProtocolError) << c.url;
  }
}

TEST_F(WebRequestTest, RawPostSendsTheBodyAndHeadersAsGiven) {
  // The way the analytics client posts: method, headers, a raw upload, chunked transfer off.
  auto request = System::MakeRef<EngineWebRequest>(Url("/echo"), "POST", System::MakeRef<DownloadHandlerBuffer>(),
                                                   System::MakeRef<UploadHandlerRaw>(std::string("[{\"e\":1}]")));
  request->SetRequestHeader("Authorization", "token-1");
  request->SetRequestHeader("Content-Type", "application/json");
  // With chunking off, the body goes out with its length in a header, which the checks on
  // Content-Length and Transfer-Encoding confirm.
  request->set_chunkedTransfer(false);
  request->set_timeout(55);
  Send(request);
  // Stops here on failure, because parsing a missing or partial body as JSON would throw and hide
  // the real cause.
  ASSERT_EQ(request->result(), WebRequestResult::Success);
  auto echo = nlohmann::json::parse(Text(request));
  EXPECT_EQ(echo["method"], "POST");
  EXPECT_EQ(echo["body"], "[{\"e\":1}]");
  std::map<std::string, std::string> headers;
  // The peer returns the headers as pairs. If a name came twice, the later one would win in the
  // map.
  for (const auto& h : echo["headers"]) headers[h[0]] = h[1];
  EXPECT_EQ(headers["Authorization"], "token-1");
  EXPECT_EQ(headers["Content-Type"], "application/json");
  // The body [{"e":1}] is nine characters long without the escaping backslashes.
  EXPECT_EQ(headers["Content-Length"], "9");
  // An Expect header would make the client wait for an interim reply before it sends the body.
  EXPECT_EQ(headers.count("Expect"), 0u);
  EXPECT_EQ(headers.count("Transfer-Encoding"), 0u);
  EXPECT_FLOAT_EQ(request->uploadProgress(), 1.0f);
}

TEST_F(WebRequestTest, FormPostKeepsFieldOrder) {
  // The names are deliberately out of alphabetical order, so keeping the fields in a sorted map
  // would fail here.
  auto request = EngineWebRequest::Post(Url("/echo"), {{"z", "1"}, {"a", "x y"}});
  Send(request);
  auto echo = nlohmann::json::parse(Text(request));
  // A space is written as %20 and not as +, which the receiving side has to be able to decode.
  EXPECT_EQ(echo["body"], "z=1&a=x%20y");
}

TEST_F(WebRequestTest, AbortEndsTheRequestOnTheNextPoll) {
  auto request = EngineWebRequest::Get(Url("/slow/10000"));
  request->SendWebRequest();
  // Gives the transfer a chance to start, so that the abort hits a running request and not one
  // that is merely queued.
  Platform::Net::HttpClient::Shared().Poll(0.05);
  request->Abort();
  PollUntilDone(request);
  EXPECT_EQ(request->result(), WebRequestResult::ConnectionError);
  EXPECT_EQ(request->error(), "Request aborted");
}

TEST_F(WebRequestTest, LocalFilesAreReadAsynchronously) {
  fs::path file = dir / "ab.dat";
  // The explicit length counts two control bytes, a space and nine letters. The space also ends
  // the hex escape, which would otherwise swallow the c and a after it. The temporary stream
  // closes at the end of the statement, so the file is complete before it is read.
  std::ofstream(file, std::ios::binary) << std::string("\x01\x02 catalogue", 12);

  // A plain path and a file URL must behave alike.
  for (const std::string& url : {"file://" + file.string(), file.string()}) {
    auto request = EngineWebRequest::Get(url);
    Send(request);
    EXPECT_EQ(request->result(), WebRequestResult::Success) << url << " " << request->error().value_or("");
    // No HTTP exchange takes place, so the code stays 0 even on success. Check the result and not
    // the code.
    EXPECT_EQ(request->responseCode(), 0);
    EXPECT_EQ(request->downloadHandler()->data().size(), 12u);
  }

  auto missing = EngineWebRequest::Get((dir / "AssetBundles" / "none").string());
  // A missing file is reported through the finished request and not thrown from SendWebRequest, so
  // callers handle it like a failed download.
  Send(missing);
  EXPECT_EQ(missing->result(), WebRequestResult::ConnectionError);
  EXPECT_EQ(missing->error(), "Cannot read file " + (dir / "AssetBundles" / "none").string());
}

TEST_F(WebRequestTest, MisuseIsRefused) {
  auto request = EngineWebRequest::Get(Url("/text"));
  // A line break in the value would start a second header of its own, so the text is refused
  // instead of being sent.
  EXPECT_THROW(request->SetRequestHeader("X-A", "1\r\nX-B: 2"), System::ArgumentException);
  EXPECT_THROW(request->set_timeout(-1), System::ArgumentOutOfRangeException);
  request->SendWebRequest();
  EXPECT_THROW(request->SendWebRequest(), System::InvalidOperationException);
  EXPECT_THROW(request->set_url("http://elsewhere/"), System::InvalidOperationException);
  // Lets the running request finish, so it does not stay behind in the shared client.
  PollUntilDone(request);

  EngineWebRequest onStack(Url("/text"));
  // This object lives on the stack and no Ref owns it, so sending is refused.
  EXPECT_THROW(onStack.SendWebRequest(), System::InvalidOperationException);

  auto badScheme = EngineWebRequest::Get("gopher://127.0.0.1/x");
  EXPECT_THROW(badScheme->SendWebRequest(), System::ArgumentException);
  // The scheme is checked when sending and not in Get. A refused send leaves the request unsent,
  // so the URL can still be corrected.
  EXPECT_TRUE(badScheme->isModifiable());

  // A zero character would cut the text it is in: refused, and nothing is sent.
  using namespace std::string_literals;
  // The s suffix keeps the full length of the literal. Without it the text would end at the zero
  // character and the test would check nothing.
  auto zeroUrl = EngineWebRequest::Get(Url("/text") + "\0/other"s);
  EXPECT_THROW(zeroUrl->SendWebRequest(), System::ArgumentException);
  EXPECT_TRUE(zeroUrl->isModifiable());
  // This request has already been sent, so its state is checked before the header text and the
  // exception type differs from that of the next two lines.
  EXPECT_THROW(request->SetRequestHeader("X-A\0B"s, "1"), System::InvalidOperationException);
  auto headers = EngineWebRequest::Get(Url("/text"));
  EXPECT_THROW(headers->SetRequestHeader("X-A\0B"s, "1"), System::ArgumentException);
  EXPECT_THROW(headers->SetRequestHeader("X-A", "1\0X"s), System::ArgumentException);
  // A refused header leaves no trace in the request.
  EXPECT_FALSE(headers->GetRequestHeader("X-A").has_value());
  // Post encodes the form while creating the request, so a bad field throws here and not when
  // sending.
  EXPECT_THROW(EngineWebRequest::Post(Url("/echo"), {{"k\0x"s, "v"}}), System::ArgumentException);
  EXPECT_THROW(EngineWebRequest::Post(Url("/echo"), {{"k", "v\0w"s}}), System::ArgumentException);
}

TEST_F(WebRequestTest, CompletesInsideAFrameOfThePlayerLoop) {
  PlayerLoop::Reset();
  // From here on the ticks alone drive the request: the test does not poll the client itself, so
  // it would not finish without the poller.
  HttpFramePoller::Install();
  auto request = EngineWebRequest::Get(Url("/slow/200"));
  auto operation = request->SendWebRequest();
  // -1 means that the handler has not run, and 0 would mean that it ran before the first frame.
  int completedInFrame = -1;
  int frame = 0;
  operation->AddCompleted([&](AsyncOperation*) { completedInFrame = frame; });
  // The frame number goes up after Tick returns, so the handler sees the number of the frame it
  // runs in. The cap of 600 frames ends the loop if the request hangs.
  for (frame = 1; frame <= 600 && !request->isDone(); ++frame) PlayerLoop::Tick();
  EXPECT_TRUE(request->isDone());
  EXPECT_GE(completedInFrame, 1) << "completed inside a frame, not before the first";
  EXPECT_EQ(Text(request), "slow");
  // Leaves the static loop empty for whichever test runs next.
  PlayerLoop::Reset();
}

}  // namespace
}  // namespace HalvaneEngine
