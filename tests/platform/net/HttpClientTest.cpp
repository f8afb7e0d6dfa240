// The platform HTTP client against a server of the test's own on 127.0.0.1.
#include "platform/net/HttpClient.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/system/Exception.h"
#include "tests/peers/HttpPeer.h"
#include "tests/peers/RawResponder.h"

namespace Platform::Net {
namespace {

namespace fs = std::filesystem;

using DruneTest::Pattern;
using DruneTest::ReadFile;

// Sends requests through HttpClient, mostly to a local peer, and checks how they end: state, curl
// code, error text, body and files on disk. Most tests fill an HttpRequest and hand it to Run,
// which sends it, polls until nothing is outstanding and returns the result that onComplete
// received. Tests about aborts, connection limits and threads call Send and Poll themselves.
// Callbacks are due inside Poll on the test's thread, which Expect_InPoll checks through the
// `polling` flag handed to Drain. WriteFile lays down the older files that a failed download must
// leave alone.
void WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

class HttpClientTest : public DruneTest::WithHttpPeer<> {
protected:
  void SetUp() override {
    // A new folder for each test, so that tests can count its entries to find temporary files left
    // behind.
    dir = DruneTest::FreshTestDir("drune-http");
  }
  void TearDown() override { fs::remove_all(dir); }

  // Polls until nothing is outstanding; every callback must arrive inside Poll on this thread.
  void Drain() { DruneTest::DrainClient(client, polling); }

  // Sends the request and polls until it has completed; returns its record.
  HttpResult Run(HttpRequest request) {
    // Shared with the callback, so the slot stays alive as long as the client holds the request,
    // even if Run has already left through an exception.
    auto result = std::make_shared<std::optional<HttpResult>>();
    // Replaces whatever onComplete the caller had set; a test that needs its own completion
    // callback has to use Send and Drain.
    request.onComplete = [this, result](const HttpResult& r) {
      Expect_InPoll();
      *result = r;
    };
    client.Send(std::move(request));
    Drain();
    // An exception rather than an ASSERT, because gtest's fatal assertions can be used in void
    // functions only.
    if (!result->has_value()) throw std::runtime_error("no completion");
    return **result;
  }

  HttpResult Get(const std::string& path) {
    HttpRequest request;
    request.url = Url(path);
    return Run(std::move(request));
  }

  // What the peer counted under the name, asked through a client of its own (the test's client keeps its
  // transfers as they are).
  static int Hits(const std::string& name) { return Count("/hits/" + name); }
  // How many /hang/<name> requests the peer holds now.
  static int Hanging(const std::string& name) { return Count("/hanging/" + name); }
  // The peer answers with a number as text. Without an answer within 30 seconds the result is -1,
  // which a real count cannot be; an answer that is no number makes std::stoi throw.
  static int Count(const std::string& path) {
    HttpClient probe;
    std::optional<std::string> body;
    HttpRequest request;
    request.url = Url(path);
    request.onComplete = [&body](const HttpResult& r) { body = r.body; };
    probe.Send(std::move(request));
    auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (probe.HasPending() && std::chrono::steady_clock::now() < giveUp) probe.Poll(0.05);
    return body ? std::stoi(*body) : -1;
  }

  // Polls the test's client until the condition holds, at most 30 seconds; returns whether it held.
  template <class Condition>
  bool PollUntil(Condition condition) {
    // The condition is tested before the first poll and once more at the end, so one that came
    // true in the last poll still counts. `polling` stays false here: a callback that uses
    // Expect_InPoll has to complete under Drain instead.
    auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!condition() && std::chrono::steady_clock::now() < giveUp) client.Poll(0.05);
    return condition();
  }

  void Expect_InPoll() {
    EXPECT_TRUE(polling) << "callback outside Poll";
    EXPECT_EQ(std::this_thread::get_id(), mainThread);
  }

  HttpClient client;
  fs::path dir;
  bool polling = false;
  // Taken when gtest constructs the fixture, which happens on the thread that runs the test body.
  std::thread::id mainThread = std::this_thread::get_id();
};

TEST_F(HttpClientTest, GetReturnsStatusHeadersAndBody) {
  HttpResult r = Get("/headers");
  EXPECT_EQ(r.state, RequestState::Finished);
  EXPECT_EQ(r.curlCode, 0);
  EXPECT_TRUE(r.curlError.empty());
  EXPECT_EQ(r.status(), 200);
  EXPECT_EQ(r.response.statusMessage, "OK");
  EXPECT_EQ(r.body, "h");
  std::vector<std::string> cookies;
  std::optional<std::string> one;
  // The headers are a list of pairs and not a map, so a name that comes twice keeps both values,
  // in the order of arrival.
  for (const auto& [name, value] : r.response.headers) {
    if (name == "Set-Cookie") cookies.push_back(value);
    if (name == "X-One") one = value;
  }
  EXPECT_EQ(cookies, (std::vector<std::string>{"a=1", "b=2"}));
  EXPECT_EQ(one, "1");
}

TEST_F(HttpClientTest, ErrorStatusStillDeliversTheBody) {
  HttpResult r = Get("/status/404");
  // Finished says that the exchange ran to its end, not that the server agreed; callers tell the
  // two apart by the status or IsSuccessStatus.
  EXPECT_EQ(r.state, RequestState::Finished);
  EXPECT_EQ(r.status(), 404);
  EXPECT_EQ(r.response.statusMessage, "Not Found");
  EXPECT_EQ(r.body, "status 404 body");
  EXPECT_FALSE(r.IsSuccessStatus());
}

// Replies that are no HTTP response end as errors; a download of one leaves the old file in place.
TEST_F(HttpClientTest, AReplyWithoutAValidStatusLineIsAnError) {
  DruneTest::RawResponder raw;
  const std::string path = (dir / "kept.txt").string();
  // The temporary stream closes at the end of the statement, so "old" is on disk before the first
  // download starts.
  std::ofstream(path) << "old";
  struct Row {
    const char* reply;
    const char* error;
  };
  // libcurl refuses the second itself; the first it would take as a complete reply with status 0.
  const Row rows[] = {{"HTTP/20 1.10 Oh:\x1a" "100\r\n\r\nshort", "The server's reply has no valid status line"},
                      {"HTTP/1.1 000 None\r\nContent-Length: 2\r\n\r\nhi", "Unsupported response code in HTTP response"}};
  for (const Row& row : rows) {
    raw.SetResponse(row.reply);
    for (bool download : {false, true}) {
      HttpRequest request;
      request.url = raw.Url("/");
      if (download) request.downloadPath = path;
      HttpResult r = Run(std::move(request));
      EXPECT_EQ(r.state, RequestState::Error) << row.reply;
      EXPECT_EQ(r.curlError, row.error) << row.reply;
      EXPECT_TRUE(r.file.empty());
    }
  }
  // The same file has by now been the target of two failed downloads, one for each reply.
  EXPECT_EQ(DruneTest::ReadFile(path), "old");
}

TEST_F(HttpClientTest, SlowResponsePastTheTimeOutTimesOut) {
  HttpRequest request;
  request.url = Url("/slow/3000");
  // The peer takes 3000 ms to answer, so the limit strikes after the connection was made. That
  // makes it TimedOut and not ConnectionTimedOut.
  request.timeoutMs = 200;
  HttpResult r = Run(std::move(request));
  EXPECT_EQ(r.state, RequestState::TimedOut);
  EXPECT_EQ(r.curlCode, 28);
  EXPECT_TRUE(r.timedOut);
  EXPECT_FALSE(r.connectTimedOut);
  EXPECT_EQ(ToString(r.state), "TimedOut");
}

TEST_F(HttpClientTest, ConnectPhaseTimeOutIsTellableApart) {
  DruneTest::FullListener listener;
  HttpRequest request;
  request.url = "http://127.0.0.1:" + std::to_string(listener.Port()) + "/";
  request.connectTimeoutMs = 300;
  request.timeoutMs = 5000;
  HttpResult r = Run(std::move(request));
  // libcurl reports 28 for both kinds of time-out, so the code alone cannot tell them apart; the
  // state and the two flags do. The connect limit of 300 ms runs out long before the whole one of
  // 5000 ms.
  EXPECT_EQ(r.state, RequestState::ConnectionTimedOut);
  EXPECT_EQ(r.curlCode, 28);
  EXPECT_TRUE(r.connectTimedOut);
  EXPECT_FALSE(r.timedOut);
}

TEST_F(HttpClientTest, ClosedPortFailsWithCouldNotConnect) {
  HttpRequest request;
  request.url = "http://127.0.0.1:" + std::to_string(DruneTest::ClosedPort()) + "/text";
  HttpResult r = Run(std::move(request));
  EXPECT_EQ(r.state, RequestState::Error);
  // libcurl's code for a failed connect. No head was received, hence no response either.
  EXPECT_EQ(r.curlCode, 7);
  EXPECT_FALSE(r.curlError.empty());
  EXPECT_FALSE(r.HasResponse());
}

TEST_F(HttpClientTest, BodyCutOffIsAnErrorAndLeavesNoFile) {
  HttpResult memory = Get("/cut");
  EXPECT_EQ(memory.state, RequestState::Error);
  // libcurl's code for a transfer that ended before the announced length. The head had already
  // arrived, so the status still reads 200 and must not be taken for success.
  EXPECT_EQ(memory.curlCode, 18);
  EXPECT_EQ(memory.status(), 200);

  WriteFile(dir / "target.bin", "older");
  HttpRequest request;
  request.url = Url("/cut");
  request.downloadPath = (dir / "target.bin").string();
  HttpResult r = Run(std::move(request));
  EXPECT_EQ(r.state, RequestState::Error);
  EXPECT_TRUE(r.file.empty());
  EXPECT_EQ(ReadFile(dir / "target.bin"), "older");
  // The one entry is the old target.bin; the partial body may not stay beside it under another
  // name.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1) << "temporary file left";
}

TEST_F(HttpClientTest, RedirectsAreFollowedUpToTheLimit) {
  HttpResult followed = Get("/redirect/3");
  EXPECT_EQ(followed.state, RequestState::Finished);
  EXPECT_EQ(followed.status(), 200);
  EXPECT_EQ(followed.body, "redirected");
  // The number in the path counts down with each hop: 3, 2, 1, 0 makes three redirects, and the
  // effective URL is the last one.
  EXPECT_EQ(followed.redirectCount, 3);
  EXPECT_EQ(followed.effectiveUrl, Url("/redirect/0"));

  HttpRequest limited;
  limited.url = Url("/redirect/3");
  // One hop fewer than the chain needs. Going over the limit is an error of its own, libcurl's 47,
  // and not a result with the last redirect's status.
  limited.maxRedirects = 2;
  HttpResult tooMany = Run(std::move(limited));
  EXPECT_EQ(tooMany.state, RequestState::Error);
  EXPECT_EQ(tooMany.curlCode, 47);

  HttpRequest unfollowed;
  unfollowed.url = Url("/redirect/1");
  // With following off, the redirect itself is the answer and completes normally.
  unfollowed.followRedirects = false;
  HttpResult kept = Run(std::move(unfollowed));
  EXPECT_EQ(kept.state, RequestState::Finished);
  EXPECT_EQ(kept.status(), 302);
}

TEST_F(HttpClientTest, RedirectToALocalFileIsRefused) {
  HttpResult r = Get("/to-file");
  EXPECT_EQ(r.state, RequestState::Error);
  EXPECT_EQ(r.curlCode, 1);  // unsupported protocol
  EXPECT_TRUE(r.body.empty());
}

TEST_F(HttpClientTest, RawPostArrivesAsSentWithOnlyTheCallersHeaders) {
  std::string body = "{\"k\":1,\"text\":\"x\"}";
  HttpRequest request;
  request.method = "POST";
  request.url = Url("/echo");
  // Drops the headers that libcurl adds by itself, such as Accept. Host and Content-Length remain,
  // because the request needs them.
  request.curlDefaultHeaders = false;
  request.SetHeader("X-Second", "2").SetHeader("Authorization", "token").SetHeader("X-Empty", "");
  request.body = body;
  HttpResult r = Run(std::move(request));
  ASSERT_EQ(r.status(), 200);
  auto echo = nlohmann::json::parse(r.body);
  EXPECT_EQ(echo["method"], "POST");
  EXPECT_EQ(echo["body"], body);
  std::vector<std::pair<std::string, std::string>> headers;
  for (const auto& h : echo["headers"]) headers.emplace_back(h[0], h[1]);
  // Compared as a whole list, so an extra header, a missing one or a changed order fails. X-Empty
  // must arrive with its empty value: libcurl takes a plain "Name:" as an order to leave the
  // header out.
  std::vector<std::pair<std::string, std::string>> expected = {
      {"Host", "127.0.0.1:" + std::to_string(peer->Port())},
      {"X-Second", "2"},
      {"Authorization", "token"},
      {"X-Empty", ""},
      {"Content-Length", std::to_string(body.size())},
  };
  EXPECT_EQ(headers, expected);
}

TEST_F(HttpClientTest, RawPostBodyBytesAreUnchanged) {
  std::string body;
  // Each byte value once, including zero, CR and LF, which would show a body treated as a C string
  // or as text.
  for (int i = 0; i < 256; ++i) body += static_cast<char>(i);
  HttpRequest request;
  request.method = "POST";
  request.url = Url("/echo");
  request.body = body;
  HttpResult r = Run(std::move(request));
  auto echo = nlohmann::json::parse(r.body);
  // The server decodes the body as Latin-1, so each byte comes back as one code point.
  std::u32string points;
  std::string text = echo["body"];
  for (size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      points += c;
      i += 1;
    } else {
      // Two-byte UTF-8: five bits from the first byte, six from the second. Byte 0xE9 comes back
      // as C3 A9, and (0x03 << 6) | 0x29 = 0xE9. Code points below 0x100 need no longer form, so
      // two branches are enough.
      points += static_cast<char32_t>(((c & 0x1F) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3F));
      i += 2;
    }
  }
  // Fatal, because the loop below indexes 256 entries.
  ASSERT_EQ(points.size(), 256u);
  for (int i = 0; i < 256; ++i) EXPECT_EQ(points[i], static_cast<char32_t>(i));
}

TEST_F(HttpClientTest, FormPostKeepsFieldOrderAndEncodes) {
  HttpRequest request;
  request.url = Url("/echo");
  // Setting a form also makes the request a POST; no method is given here.
  request.SetForm({{"b", "2"}, {"a", "x y&z=1"}, {"c", ""}, {"ключ", "é"}});
  HttpResult r = Run(std::move(request));
  auto echo = nlohmann::json::parse(r.body);
  EXPECT_EQ(echo["method"], "POST");
  // Fields stay in the order given, not sorted. A blank becomes %20 and not '+', '&' and '='
  // inside a value are escaped so they cannot split it, an empty value keeps its "c=", and other
  // characters go out as their UTF-8 bytes.
  EXPECT_EQ(echo["body"], "b=2&a=x%20y%26z%3D1&c=&%D0%BA%D0%BB%D1%8E%D1%87=%C3%A9");
  bool formType = false;
  for (const auto& h : echo["headers"]) {
    if (h[0] == "Content-Type") formType = h[1] == "application/x-www-form-urlencoded";
  }
  EXPECT_TRUE(formType);
}

TEST_F(HttpClientTest, DefaultHeadersCanBeRemovedOneByOne) {
  HttpRequest request;
  request.url = Url("/echo");
  request.RemoveDefaultHeader("Accept");
  HttpResult r = Run(std::move(request));
  auto echo = nlohmann::json::parse(r.body);
  bool accept = false, acceptEncoding = false;
  for (const auto& h : echo["headers"]) {
    accept = accept || h[0] == "Accept";
    acceptEncoding = acceptEncoding || h[0] == "Accept-Encoding";
  }
  EXPECT_FALSE(accept);
  // Still sent, so the removal matches the whole name and not the beginning "Accept".
  EXPECT_TRUE(acceptEncoding);
  EXPECT_EQ(echo["method"], "GET");
}

TEST_F(HttpClientTest, AbortCompletesAsAbortedOnTheNextPoll) {
  std::vector<RequestState> states;
  HttpRequest request;
  request.url = Url("/slow/10000");
  request.onComplete = [&](const HttpResult& r) {
    Expect_InPoll();
    states.push_back(r.state);
    // An abort is the caller's own wish: it sets the flag and leaves the error text empty.
    EXPECT_TRUE(r.aborted);
    EXPECT_TRUE(r.curlError.empty());
  };
  // The peer's count is shared with the other tests of the suite: only what this one adds is its own.
  const int before = Hits("slow-10000");
  // Sent as a copy, since the same request goes out again further down.
  RequestId running = client.Send(request);
  // Aborted only once the server has it, so the abort meets a transfer in flight, not one still queued.
  ASSERT_TRUE(PollUntil([&] { return Hits("slow-10000") > before; }));
  ASSERT_EQ(Hits("slow-10000"), before + 1);
  ASSERT_TRUE(client.HasPending());
  client.Abort(running);
  client.Abort(running);  // twice is once
  client.Abort(999999);   // unknown: nothing
  // Sent and aborted without a poll in between, so it is dropped while queued. It must still
  // complete, as Aborted.
  RequestId queued = client.Send(request);
  client.Abort(queued);  // never starts
  Drain();
  // Two completions for two requests: neither the second abort of the first id nor the unknown id
  // adds one.
  EXPECT_EQ(states, (std::vector<RequestState>{RequestState::Aborted, RequestState::Aborted}));
}

TEST_F(HttpClientTest, AbortAllAbortsOnlyRequestsSentBeforeIt) {
  int aborted = 0, finished = 0;
  HttpRequest slow;
  slow.url = Url("/slow/10000");
  // Both lambdas count the unexpected outcome into the other counter, so a slow request that
  // finished or a fast one that was aborted would upset both totals.
  slow.onComplete = [&](const HttpResult& r) { r.aborted ? ++aborted : ++finished; };
  client.Send(slow);
  client.Send(slow);
  // Lets the client take up the first two, so that AbortAll meets requests already started as well
  // as one still queued.
  client.Poll(0.05);
  client.Send(slow);  // still queued
  client.AbortAll();
  HttpRequest fast;
  fast.url = Url("/text");
  fast.onComplete = [&](const HttpResult& r) { r.state == RequestState::Finished ? ++finished : ++aborted; };
  // Sent after AbortAll but before the next poll. The abort covers what was there when it was
  // called, not what is pending when the client gets to act on it.
  client.Send(fast);
  Drain();
  EXPECT_EQ(aborted, 3);
  EXPECT_EQ(finished, 1);
}

// Every connection held by a request that never ends: a request that cannot get one fails as TimedOut within its
// own time-out (the whole one, or the connect time-out without one), never as a connect failure; aborting the
// holders closes their connections, and the next request gets one.
TEST_F(HttpClientTest, ARequestWaitingForAFreeConnectionTimesOutAndAbortsFreeTheConnections) {
  // Two hanging requests are then enough to use up the connections.
  client.SetMaxConnections(2);
  std::vector<RequestId> holders;
  int holdersDone = 0;
  for (int i = 0; i < 2; ++i) {
    HttpRequest hang;
    hang.url = Url("/hang/waiting");
    hang.onComplete = [&](const HttpResult& r) {
      EXPECT_EQ(r.state, RequestState::Aborted);
      ++holdersDone;
    };
    holders.push_back(client.Send(std::move(hang)));
  }
  // Waits until the peer really holds both; before that, one of the requests below might still
  // find a connection free.
  ASSERT_TRUE(PollUntil([] { return Hanging("waiting") == 2; }));

  struct Row {
    int64_t timeoutMs;
    int64_t connectTimeoutMs;
  };
  std::vector<HttpResult> results;
  // The effective limit is 300 ms in each row: the whole time-out without a connect one, the
  // connect time-out without a whole one, and the whole one again when the connect time-out is far
  // longer. So one error text fits the three results.
  for (const Row row : {Row{300, 0}, Row{0, 300}, Row{300, 10000}}) {
    HttpRequest request;
    request.url = Url("/text");
    request.timeoutMs = row.timeoutMs;
    request.connectTimeoutMs = row.connectTimeoutMs;
    request.onComplete = [&](const HttpResult& r) { results.push_back(r); };
    client.Send(std::move(request));
  }
  ASSERT_TRUE(PollUntil([&] { return results.size() == 3; }));
  for (const HttpResult& r : results) {
    EXPECT_EQ(r.state, RequestState::TimedOut);
    EXPECT_TRUE(r.timedOut);
    // Also false for the row that sets just the connect time-out: waiting for a free connection is
    // not a failed connect.
    EXPECT_FALSE(r.connectTimedOut);
    EXPECT_EQ(r.curlCode, 28);
    EXPECT_EQ(r.curlError, "No connection became free within 300 ms (2 in use)");
    EXPECT_FALSE(r.HasResponse());
  }
  // The waiting requests ran out of time without taking a connection from the holders.
  EXPECT_EQ(Hanging("waiting"), 2);

  // One request waits behind the holders, another is aborted while it waits; then the holders go.
  std::optional<HttpResult> next, dropped;
  HttpRequest waiting;
  waiting.url = Url("/text");
  waiting.onComplete = [&](const HttpResult& r) { next = r; };
  client.Send(std::move(waiting));
  HttpRequest abandoned;
  abandoned.url = Url("/text");
  abandoned.onComplete = [&](const HttpResult& r) { dropped = r; };
  RequestId abandonedId = client.Send(std::move(abandoned));
  // Gives the client a turn with both requests before the abort, so that the abandoned one is
  // dropped while it waits for a connection and not straight from the send queue.
  client.Poll(0);
  client.Abort(abandonedId);
  for (RequestId id : holders) client.Abort(id);
  // Three things must happen, in whatever order: the abandoned request completes, the two holders
  // complete, and the waiting one gets a connection and its answer.
  ASSERT_TRUE(PollUntil([&] { return next && dropped && holdersDone == 2; }));
  EXPECT_EQ(dropped->state, RequestState::Aborted);
  EXPECT_EQ(next->state, RequestState::Finished) << next->curlError;
  EXPECT_EQ(next->body, "hello world");
  // The peer saw both held connections close: aborting freed them, nothing kept them open for reuse.
  EXPECT_TRUE(PollUntil([] { return Hanging("waiting") == 0; }));
  EXPECT_FALSE(client.HasPending());
}

// A response whose head said 200 and whose transfer then broke: the failure is the transfer's own, named, however
// the body was taken; a download leaves no file.
TEST_F(HttpClientTest, ATransferThatBreaksAfterASuccessHeadIsAnErrorThatNamesTheFault) {
  struct Row {
    const char* path;
    const char* error;
  };
  const Row rows[] = {
      {"/bad-chunk", "Illegal or missing hexadecimal sequence in chunked-encoding"},
      {"/endless-trailers", "The response headers are larger than the limit of 1048576 bytes"},
      {"/cut", "transfer closed with 90 bytes remaining to read"},
  };
  // The three ways to take a body. Each path runs through all of them, nine runs in total, because
  // the error must not depend on where the bytes go.
  enum class Mode { Memory, Fragments, File };
  for (const Row& row : rows) {
    for (Mode mode : {Mode::Memory, Mode::Fragments, Mode::File}) {
      SCOPED_TRACE(std::string(row.path) + " mode " + std::to_string(static_cast<int>(mode)));
      HttpRequest request;
      request.url = Url(row.path);
      // The callback has nothing to do; its presence alone makes the client hand the body over in
      // fragments.
      if (mode == Mode::Fragments) request.onFragment = [](const ResponseHead&, std::string_view) {};
      if (mode == Mode::File) request.downloadPath = (dir / "broken.bin").string();
      HttpResult r = Run(std::move(request));
      EXPECT_EQ(r.state, RequestState::Error);
      EXPECT_EQ(r.status(), 200);
      EXPECT_EQ(r.curlError, row.error);
      EXPECT_TRUE(r.file.empty());
      // Nothing existed under this name before, so the folder must be empty: neither the target
      // nor a temporary file.
      EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 0) << "file left";
    }
  }
}

// Content-Length values that disagree, in one header or over two, leave the body's end a guess: the request
// fails. The same length repeated is one length.
TEST_F(HttpClientTest, ContentLengthsThatDisagreeFailTheRequest) {
  DruneTest::RawResponder raw;
  struct Row {
    const char* lengths;
    const char* error;  // nullptr: the body arrives
  };
  // The message names the values in the order they came. "005" and 5 are equal because the lengths
  // are compared as numbers and not as text.
  const Row rows[] = {
      {"Content-Length: 5\r\nContent-Length: 7\r\n", "The response has two different Content-Length values: 5 and 7"},
      {"Content-Length: 7\r\nContent-Length: 5\r\n", "The response has two different Content-Length values: 7 and 5"},
      {"Content-Length: 5, 7\r\n", "The response has two different Content-Length values: 5 and 7"},
      {"Content-Length: 5\r\nContent-Length: 5\r\n", nullptr},
      {"Content-Length: 5, 005\r\n", nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.lengths);
    // The body has seven bytes, enough for either length, so neither choice would fail for want of
    // data. Where the length is an undisputed 5, "hello" arrives and "12" is left out.
    raw.SetResponse(std::string("HTTP/1.1 200 OK\r\n") + row.lengths + "Connection: close\r\n\r\nhello12");
    for (bool download : {false, true}) {
      HttpRequest request;
      request.url = raw.Url("/");
      if (download) request.downloadPath = (dir / "length.txt").string();
      HttpResult r = Run(std::move(request));
      if (row.error == nullptr) {
        EXPECT_EQ(r.state, RequestState::Finished) << r.curlError;
        EXPECT_EQ(download ? ReadFile(dir / "length.txt") : r.body, "hello");
      } else {
        EXPECT_EQ(r.state, RequestState::Error);
        EXPECT_EQ(r.curlError, row.error);
        EXPECT_TRUE(r.body.empty());
        EXPECT_FALSE(fs::exists(dir / "length.txt"));
      }
      // Clears the result of a good download, so the check for a missing file in a later run does
      // not find an old one.
      fs::remove(dir / "length.txt");
    }
  }
  // Through the peer: the answer libcurl would otherwise frame by the last header.
  HttpResult r = Get("/two-lengths/5/7");
  EXPECT_EQ(r.state, RequestState::Error);
  EXPECT_EQ(r.curlError, "The response has two different Content-Length values: 5 and 7");
}

TEST_F(HttpClientTest, DownloadToFileReportsProgressAndRenamesAtTheEnd) {
  const size_t size = 300000;
  std::vector<std::pair<int64_t, int64_t>> progress;
  // An older file under the target name: a successful download has to replace it, where a failed
  // one keeps it.
  WriteFile(dir / "big.bin", "old");
  HttpRequest request;
  request.url = Url("/bytes/" + std::to_string(size));
  request.downloadPath = (dir / "big.bin").string();
  request.onDownloadProgress = [&](int64_t received, int64_t total) {
    Expect_InPoll();
    progress.emplace_back(received, total);
  };
  HttpResult r = Run(std::move(request));
  EXPECT_EQ(r.state, RequestState::Finished);
  EXPECT_EQ(r.file, (dir / "big.bin").string());
  // The bytes went to the file; the result does not hold them a second time.
  EXPECT_TRUE(r.body.empty());
  EXPECT_EQ(ReadFile(dir / "big.bin"), Pattern(size));
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.back(), (std::pair<int64_t, int64_t>(size, size)));
  // Strictly rising: a call that reports no new bytes would fail here.
  for (size_t i = 1; i < progress.size(); ++i) EXPECT_GT(progress[i].first, progress[i - 1].first);
  // Just big.bin is left, so the temporary file was renamed and not copied.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST_F(HttpClientTest, DownloadWithAFailureStatusKeepsTheOldFile) {
  WriteFile(dir / "page.html", "old");
  HttpRequest request;
  request.url = Url("/status/404");
  request.downloadPath = (dir / "page.html").string();
  HttpResult r = Run(std::move(request));
  EXPECT_EQ(r.state, RequestState::Finished);
  EXPECT_EQ(r.status(), 404);
  EXPECT_TRUE(r.file.empty());
  // The error page is handed over in memory, so the caller can still read it while the file keeps
  // its earlier content.
  EXPECT_EQ(r.body, "status 404 body");
  EXPECT_EQ(ReadFile(dir / "page.html"), "old");
}

TEST_F(HttpClientTest, DownloadIntoAMissingFolderFailsClearly) {
  HttpRequest request;
  request.url = Url("/text");
  request.downloadPath = (dir / "no" / "such" / "x.txt").string();
  HttpResult r = Run(std::move(request));
  // The client does not create missing parent folders. The failure carries libcurl's code for a
  // write error, 23, with a text that says what could not be created.
  EXPECT_EQ(r.state, RequestState::Error);
  EXPECT_EQ(r.curlCode, 23);
  EXPECT_NE(r.curlError.find("Cannot create"), std::string::npos) << r.curlError;
}

TEST_F(HttpClientTest, EmptyBodyDownloadStillCreatesTheFile) {
  HttpRequest request;
  request.url = Url("/empty");
  request.downloadPath = (dir / "empty.txt").string();
  HttpResult r = Run(std::move(request));
  EXPECT_EQ(r.state, RequestState::Finished);
  // No body bytes arrive, so creating the file cannot depend on a first piece of data.
  EXPECT_TRUE(fs::exists(dir / "empty.txt"));
  EXPECT_EQ(fs::file_size(dir / "empty.txt"), 0u);
}

TEST_F(HttpClientTest, FragmentsHaveTheAskedSize) {
  struct Case {
    std::string path;
    size_t fragmentSize;
  };
  // 10000 bytes come as 4096, 4096 and 1808; 8192 is an exact multiple, with no shorter rest. The
  // chunked row has the same content without a length known in advance.
  for (const Case& c : {Case{"/bytes/10000", 4096}, Case{"/chunked/10000", 4096}, Case{"/bytes/8192", 4096}}) {
    std::vector<size_t> sizes;
    std::string joined;
    int64_t lastTotal = 0;
    HttpRequest request;
    request.url = Url(c.path);
    request.fragmentSize = c.fragmentSize;
    request.onFragment = [&](const ResponseHead& head, std::string_view fragment) {
      Expect_InPoll();
      EXPECT_EQ(head.status, 200);
      sizes.push_back(fragment.size());
      joined += fragment;
    };
    request.onDownloadProgress = [&](int64_t, int64_t total) { lastTotal = total; };
    HttpResult r = Run(std::move(request));
    EXPECT_EQ(r.state, RequestState::Finished) << c.path;
    EXPECT_TRUE(r.body.empty());
    // The joined length picks which of the two contents to expect; a body cut short at another
    // length is compared with the 10000 byte one and fails.
    EXPECT_EQ(joined, Pattern(joined.size() == 8192 ? 8192 : 10000)) << c.path;
    // The last fragment is left out of the check, since it may be shorter.
    for (size_t i = 0; i + 1 < sizes.size(); ++i) EXPECT_EQ(sizes[i], c.fragmentSize) << c.path;
    // A chunked response announces no length, so its total is reported as -1.
    EXPECT_EQ(lastTotal, c.path.starts_with("/chunked") ? -1 : static_cast<int64_t>(joined.size())) << c.path;
  }
}

TEST_F(HttpClientTest, FileUrlsAreReadFromDisk) {
  WriteFile(dir / "local.txt", "from disk");
  HttpRequest request;
  request.url = "file://" + (dir / "local.txt").string();
  HttpResult r = Run(std::move(request));
  EXPECT_EQ(r.state, RequestState::Finished);
  EXPECT_EQ(r.body, "from disk");
  // A file has no HTTP head, so the status is 0 even on success; for such URLs the state has to
  // decide.
  EXPECT_EQ(r.status(), 0);

  HttpRequest missing;
  missing.url = "file://" + (dir / "missing.txt").string();
  HttpResult m = Run(std::move(missing));
  EXPECT_EQ(m.state, RequestState::Error);
  EXPECT_EQ(m.curlCode, 37);
}

TEST_F(HttpClientTest, NothingIsCalledBeforePoll) {
  WriteFile(dir / "local.txt", "x");
  bool called = false;
  HttpRequest request;
  request.url = "file://" + (dir / "local.txt").string();
  request.onComplete = [&](const HttpResult&) { called = true; };
  client.Send(request);
  EXPECT_FALSE(called);
  EXPECT_TRUE(client.HasPending());
  // Send just queues, even for a local file that could be read at once. The poll does the work,
  // runs the callback and returns 1 for the one completion.
  EXPECT_EQ(client.Poll(0), 1u);
  EXPECT_TRUE(called);
  EXPECT_FALSE(client.HasPending());
}

TEST_F(HttpClientTest, BackgroundThreadsSubmitAndTheMainThreadCompletes) {
  std::atomic<int> done{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 5; ++i) {
        HttpRequest request;
        request.url = Url("/text");
        request.onComplete = [&](const HttpResult& r) {
          // Runs inside the main thread's Poll, not on the thread that called Send.
          EXPECT_EQ(std::this_thread::get_id(), mainThread);
          EXPECT_EQ(r.body, "hello world");
          ++done;
        };
        client.Send(std::move(request));
      }
    });
  }
  // Poll while the threads are still sending.
  while (done < 20) client.Poll(0.05);
  // Twenty completions mean that the 4 * 5 sends have been made, so the threads have nothing left
  // to wait for.
  for (auto& t : threads) t.join();
  EXPECT_EQ(done, 20);
  EXPECT_FALSE(client.HasPending());
}

TEST_F(HttpClientTest, AThrowingCallbackDoesNotLoseTheOthers) {
  WriteFile(dir / "a.txt", "a");
  int completed = 0;
  HttpRequest request;
  request.url = "file://" + (dir / "a.txt").string();
  request.onComplete = [&](const HttpResult&) {
    ++completed;
    throw std::runtime_error("handler failed");
  };
  client.Send(request);
  client.Send(request);
  // Both requests complete in this one poll and both callbacks throw. The exception reaches the
  // caller after the second has run, not in place of it.
  EXPECT_THROW(client.Poll(0), std::runtime_error);
  EXPECT_EQ(completed, 2);
  EXPECT_FALSE(client.HasPending());
}

TEST_F(HttpClientTest, BadRequestsAreRefusedAtSend) {
  // Starts from a request that would be accepted, so the one edit is the reason for the refusal.
  auto send = [&](auto edit) {
    HttpRequest request;
    request.url = Url("/text");
    edit(request);
    client.Send(std::move(request));
  };
  EXPECT_THROW(send([](HttpRequest& r) { r.url = "ftp://127.0.0.1/x"; }), System::ArgumentException);
  EXPECT_THROW(send([](HttpRequest& r) { r.url = "not a url"; }), System::ArgumentException);
  // A line break in a header's value or name would end that header on the wire and begin another
  // one. A blank in the method, tested below, would break up the request line in the same way.
  EXPECT_THROW(send([](HttpRequest& r) { r.SetHeader("X-A", "1\r\nX-Injected: 2"); }), System::ArgumentException);
  EXPECT_THROW(send([](HttpRequest& r) { r.SetHeader("X-A: 1\r\n", "v"); }), System::ArgumentException);
  EXPECT_THROW(send([](HttpRequest& r) { r.method = "GET /x"; }), System::ArgumentException);
  // Refusal comes as an exception from Send itself; no request stays behind to complete later.
  EXPECT_FALSE(client.HasPending());
}

TEST_F(HttpClientTest, HttpsIsVerified) {
  // The test server speaks plain HTTP, so a TLS handshake with it cannot succeed.
  HttpRequest request;
  // The peer would answer this path with 200 over plain HTTP, so a client that fell back to it
  // would be noticed here.
  request.url = "https://127.0.0.1:" + std::to_string(peer->Port()) + "/text";
  HttpResult r = Run(std::move(request));
  EXPECT_EQ(r.state, RequestState::Error);
  EXPECT_NE(r.curlCode, 0);
}

}  // namespace
}  // namespace Platform::Net
