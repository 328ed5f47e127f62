// geofind web against clients that break the rules: framing that leaves a
// request's length in doubt, bodies beyond the limit in either framing,
// clients that trickle, more connections than it serves, a batch that
// fails part way, and the stop with requests in flight. Raw sockets over
// loopback; every wait bounded, no timing asserted beyond generous bounds.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "tests/geofind/cli/web/RawClient.h"
#include "tests/geofind/cli/web/WebRig.h"

namespace {

using nlohmann::json;
using std::chrono::milliseconds;
using std::chrono::seconds;
using web_test::RawClient;
using web_test::SampleSources;
using web_test::StatusLine;
using web_test::WebRig;

// Used both as the longest wait of a read and as an upper bound on elapsed time. Reads return as
// soon as the marker or the close arrives, so only a failing test spends the whole 10 s.
constexpr milliseconds kGenerous{10000};

// The body of an answer read whole (after the blank line).
std::string BodyOf(const std::string& answer) {
  // Cuts at the first blank line and leaves the rest as it came: a chunked body would still hold
  // its chunk sizes.
  const std::size_t start = answer.find("\r\n\r\n");
  return start == std::string::npos ? std::string() : answer.substr(start + 4);
}

TEST(WebServerLimits, FramingInDoubtIsRefusedAtOnceAndTheConnectionClosed) {
  geofind::web::WebConfig config = WebRig::Config();
  config.maxBody = 1000;
  config.requestTimeout = seconds(60);  // an answer within kGenerous came at once
  WebRig rig(SampleSources(false), {}, config);
  // Each is followed by a request that must not be answered: the bytes
  // after a header whose length is in doubt are never read as a request.
  const std::string next = "GET /health HTTP/1.1\r\nHost: x\r\n\r\n";
  // Left without its blank line, so that each case adds its own framing headers and ends the
  // section itself.
  const std::string post = "POST /batch HTTP/1.1\r\nHost: x\r\n";
  std::string manyLines;
  for (int i = 0; i < 2000; ++i) {
    // Each line is only 39 to 42 bytes, but 2000 of them make about 83 kB, so it is the section as
    // a whole that is too large and no single line.
    manyLines += "X-Filler-" + std::to_string(i) + ": 0123456789012345678901234\r\n";
  }
  struct Case {
    std::string label, raw, status;
  };
  // In the first case a server that believed 3 would take "abc" as the body and go on to answer
  // `next`. One that believed 40 would wait for 37 bytes after "abc", and `next` has only 33.
  // Refusing is the one way to a prompt, single answer.
  const std::vector<Case> cases = {
      {"two lengths", post + "Content-Length: 3\r\nContent-Length: 40\r\n\r\nabc", "400"},
      {"the same length twice", post + "Content-Length: 3\r\nContent-Length: 3\r\n\r\nabc",
       "400"},
      {"length and chunked",
       post + "Content-Length: 3\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n",
       "400"},
      {"negative length", post + "Content-Length: -1\r\n\r\n", "400"},
      {"length not a number", post + "Content-Length: 12abc\r\n\r\n", "400"},
      {"another coding", post + "Transfer-Encoding: gzip\r\n\r\n", "501"},
      {"another coding first", post + "Transfer-Encoding: gzip, chunked\r\n\r\n", "400"},
      {"length beyond the limit", post + "Content-Length: 1000000\r\n\r\n", "413"},
      {"header section too large", "GET /health HTTP/1.1\r\nHost: x\r\n" + manyLines + "\r\n",
       "431"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    RawClient client(rig.port());
    ASSERT_FALSE(client.failed());
    // The result is not checked, since the server may refuse and close before it has taken
    // everything; the answer decides the case.
    client.Send(c.raw + next);
    const std::string answer = client.ReadUntilClose(kGenerous);
    // "HTTP/1.1 " is 9 characters long, so the three digits of the status start at 9.
    EXPECT_EQ(StatusLine(answer).substr(9, 3), c.status) << StatusLine(answer);
    EXPECT_TRUE(client.closed()) << "the connection stays open";
    // The search starts at 8, just past the "HTTP/1.1" that opens the first answer, so a match
    // means another status line follows.
    EXPECT_EQ(answer.find("HTTP/1.1", 8), std::string::npos) << "a second answer: " << answer;
    EXPECT_NE(answer.find("Connection: close"), std::string::npos);
    EXPECT_EQ(json::parse(BodyOf(answer), nullptr, false)["ok"], false) << answer;
  }
  // The server still serves, and a body that keeps to the rules is taken.
  RawClient client(rig.port());
  // Chunk sizes are hexadecimal: 8 for "address" with its line feed, f for the 15 bytes of the
  // row. The 23 bytes together stay well under maxBody.
  client.Send(post + "Transfer-Encoding: chunked\r\nConnection: close\r\n\r\n"
                     "8\r\naddress\n\r\nf\r\n12 Main Street\n\r\n0\r\n\r\n");
  const std::string answer = client.ReadUntilClose(kGenerous);
  EXPECT_EQ(StatusLine(answer), "HTTP/1.1 200 OK") << answer;
  EXPECT_NE(answer.find("12 Main Street,true,"), std::string::npos) << answer;
}

// Chunked framing announces no total, so the limit can only be noticed by counting what arrives.
// With 100000 bytes allowed, the second chunk of 65536 already goes beyond it.
TEST(WebServerLimits, ChunkedBodiesStopAtTheLimitAsTheyArrive) {
  geofind::web::WebConfig config = WebRig::Config();
  config.maxBody = 100000;
  WebRig rig(SampleSources(false), {}, config);
  RawClient client(rig.port());
  ASSERT_TRUE(client.Send("POST /batch HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n"));
  // A body without end: chunks of 64 KiB until the server stops taking
  // them (at most 64 MiB).
  std::atomic<bool> stop{false};
  // Counts framing too: each chunk is 65545 bytes on the wire, so the sender gives up after 1024
  // chunks, when the count has passed 64 MiB.
  std::atomic<std::size_t> sent{0};
  // Sends while this thread reads on the same client, as the refusal is expected while the body is
  // still on its way.
  std::thread sender([&] {
    const std::string chunk = "10000\r\n" + std::string(65536, 'x') + "\r\n";
    while (!stop && sent < (std::size_t{64} << 20) && client.Send(chunk)) sent += chunk.size();
  });
  const std::string answer = client.ReadUntil("\r\n\r\n", kGenerous);
  // Set before the join, so that the sender ends even if the server goes on taking chunks.
  stop = true;
  sender.join();
  EXPECT_EQ(StatusLine(answer), "HTTP/1.1 413 Payload Too Large") << answer.substr(0, 200);
  EXPECT_LT(sent.load(), std::size_t{64} << 20) << "the server took the whole body";
}

TEST(WebServerLimits, TricklingClientsDoNotHoldUpOthersAndCloseAtTheirDeadline) {
  geofind::web::WebConfig config = WebRig::Config();
  // Room for all 24 tricklers and the probe at once, so that a probe does not fail merely for want
  // of a connection.
  config.connections = 64;
  config.requestTimeout = seconds(2);
  WebRig rig(SampleSources(false), {}, config);
  constexpr int kTricklers = 24;
  std::vector<std::unique_ptr<RawClient>> tricklers;
  for (int i = 0; i < kTricklers; ++i) {
    tricklers.push_back(std::make_unique<RawClient>(rig.port()));
    // The request line alone, with no blank line after it: the header section stays unfinished,
    // and the bytes sent later never end it.
    tricklers.back()->Send("GET /health HTTP/1.1\r\n");
  }
  const auto start = std::chrono::steady_clock::now();
  std::atomic<bool> done{false};
  std::thread trickle([&] {
    // 40 rounds with 100 ms between them last at least 4 s, so bytes keep coming past the 2 s
    // deadline. The thread walks the vector, which must not change until it is joined.
    for (int round = 0; round < 40 && !done; ++round) {
      for (auto& t : tricklers) t->Send("X");
      std::this_thread::sleep_for(milliseconds(100));
    }
  });
  httplib::Client probe = rig.Client();
  probe.set_read_timeout(5, 0);
  for (int i = 0; i < 5; ++i) {
    httplib::Result health = probe.Get("/health");
    ASSERT_TRUE(health) << "probe " << i;
    EXPECT_EQ(health->status, 200);
    std::this_thread::sleep_for(milliseconds(50));
  }
  // Each trickler is told 408 at its deadline and closed.
  int timedOut = 0;
  for (auto& t : tricklers) {
    const std::string answer = t->ReadUntilClose(kGenerous);
    // The status alone is not enough: ReadUntilClose also returns when its wait runs out, with the
    // connection still open.
    if (StatusLine(answer) == "HTTP/1.1 408 Request Timeout" && t->closed()) ++timedOut;
  }
  done = true;
  trickle.join();
  EXPECT_EQ(timedOut, kTricklers);
  // Bounds the whole loop. Each read has its own 10 s, so 24 slow closes one after another could
  // otherwise pass.
  EXPECT_LT(std::chrono::steady_clock::now() - start, seconds(15));
}

// All clients connect first, then all send, and only then is the first answer read, so the 300
// connections are open together against a bound of 8.
TEST(WebServerLimits, ConnectionsBeyondTheBoundAreAllAnswered) {
  geofind::web::WebConfig config = WebRig::Config();
  config.connections = 8;
  WebRig rig(SampleSources(false), {}, config);
  constexpr int kClients = 300;
  std::vector<std::unique_ptr<RawClient>> clients;
  for (int i = 0; i < kClients; ++i) clients.push_back(std::make_unique<RawClient>(rig.port()));
  for (auto& c : clients) c->Send("GET /health HTTP/1.1\r\nHost: x\r\n\r\n");
  int ok = 0, refused = 0;
  for (auto& c : clients) {
    // Stopping at the blank line is enough, as the status and Retry-After both stand in the header
    // section.
    const std::string answer = c->ReadUntil("\r\n\r\n", kGenerous);
    const std::string status = StatusLine(answer);
    if (status == "HTTP/1.1 200 OK") ++ok;
    if (status == "HTTP/1.1 503 Service Unavailable") {
      ++refused;
      EXPECT_NE(answer.find("Retry-After: "), std::string::npos);
    }
    EXPECT_FALSE(c->reset());
  }
  // A client with no answer, or with another status, is counted in neither and breaks the sum.
  EXPECT_EQ(ok + refused, kClients);
  EXPECT_GE(ok, 8);
}

// A body of `good` rows, then one record longer than the reader takes.
std::string BodyWithAnOverlongRecord(int good) {
  std::string body = "id,address\n";
  for (int i = 0; i < good; ++i) body += std::to_string(i) + ",12 Main Street\n";
  body += "x,";
  // 64 MiB and 1000 bytes without a line feed. The test's maxBody of 80 MiB leaves room for this
  // and the good rows, so the failure comes from the record and not from the body limit.
  body.append((std::size_t{64} << 20) + 1000, 'x');
  body += "\ny,12 Main Street\n";
  return body;
}

std::string Post(const std::string& body) {
  // Connection: close makes the server end the connection after the answer, which is what
  // ReadUntilClose waits for.
  return "POST /batch?text-column=address HTTP/1.1\r\nHost: x\r\nConnection: close\r\n"
         "Content-Type: text/csv\r\nContent-Length: " +
         std::to_string(body.size()) + "\r\n\r\n" + body;
}

// The number of good rows decides when the failure strikes. After one row the answer has not begun
// and can still be a 400; after 5000 the 200 is already sent, so only the end of the stream can
// tell of the error.
TEST(WebServerLimits, ABatchThatFailsSaysSo) {
  geofind::web::WebConfig config = WebRig::Config();
  config.maxBody = std::size_t{80} << 20;
  WebRig rig(SampleSources(false), {}, config);
  {
    // Before the answer began: an error answer, no rows.
    RawClient client(rig.port());
    client.Send(Post(BodyWithAnOverlongRecord(1)));
    const std::string answer = client.ReadUntilClose(seconds(30));
    EXPECT_EQ(StatusLine(answer), "HTTP/1.1 400 Bad Request") << answer.substr(0, 300);
    const json error = json::parse(BodyOf(answer), nullptr, false);
    EXPECT_EQ(error["ok"], false);
    EXPECT_NE(error["error"].get<std::string>().find("record"), std::string::npos) << error;
  }
  {
    // After: the rows so far, then no last chunk but the error, and the
    // close.
    RawClient client(rig.port());
    client.Send(Post(BodyWithAnOverlongRecord(5000)));
    const std::string answer = client.ReadUntilClose(seconds(30));
    EXPECT_TRUE(client.closed());
    EXPECT_EQ(StatusLine(answer), "HTTP/1.1 200 OK");
    EXPECT_NE(answer.find("Transfer-Encoding: chunked"), std::string::npos);
    // The rows of the whole pieces read before the failure.
    EXPECT_NE(answer.find("\n4000,12 Main Street,true,"), std::string::npos)
        << answer.substr(answer.size() > 300 ? answer.size() - 300 : 0);
    // A chunk of size zero followed at once by the blank line is the ordinary end of a chunked
    // body; finding it would let a client take the rows for all of them.
    EXPECT_EQ(answer.find("\r\n0\r\n\r\n"), std::string::npos) << "the answer looks complete";
    EXPECT_NE(answer.find("\r\nGeofind-Error: "), std::string::npos);
  }
  rig.Stop();
  EXPECT_NE(rig.log().find("\"POST /batch?text-column=address\" 400 "), std::string::npos)
      << rig.log();
  // The broken batch is logged with the 200 it was sent, so the "incomplete" note checked next is
  // what sets it apart in the log.
  EXPECT_NE(rig.log().find("\"POST /batch?text-column=address\" 200 "), std::string::npos);
  EXPECT_NE(rig.log().find(" incomplete: request body: "), std::string::npos) << rig.log();
}

TEST(WebServerLimits, MetricsCountRequestsAndShowTheGauges) {
  WebRig rig(SampleSources(false));
  httplib::Client client = rig.Client();
  for (int i = 0; i < 3; ++i) ASSERT_EQ(client.Get("/search?text=12%20Main%20Street")->status, 200);
  ASSERT_EQ(client.Get("/search")->status, 400);
  httplib::Result metrics = client.Get("/metrics");
  ASSERT_TRUE(metrics);
  EXPECT_EQ(metrics->status, 200);
  // rfind from position 0 tests the beginning only, so further parameters such as a charset may
  // follow.
  EXPECT_EQ(metrics->get_header_value("Content-Type").rfind("text/plain; version=0.0.4", 0), 0u);
  const std::string& text = metrics->body;
  // Three searches with text and one without give 3 and 1 by status, and 4 in the histogram, which
  // does not split by status. The one open connection is the one that carries this request. The
  // line feed ending a sample keeps 3 from matching 30.
  for (const char* line :
       {"geofind_web_requests_total{route=\"search\",status=\"200\"} 3\n",
        "geofind_web_requests_total{route=\"search\",status=\"400\"} 1\n",
        "# TYPE geofind_web_request_duration_seconds histogram\n",
        "geofind_web_request_duration_seconds_bucket{route=\"search\",le=\"+Inf\"} 4\n",
        "geofind_web_request_duration_seconds_count{route=\"search\"} 4\n",
        "geofind_web_finders 4\n", "geofind_web_finders_busy 0\n", "geofind_web_queue_length 0\n",
        "geofind_web_connections_open 1\n"}) {
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
  }
}

TEST(WebServerLimits, StopFinishesWithinTheGraceOrCuts) {
  {
    // An idle kept-alive connection does not hold the stop up.
    WebRig rig(SampleSources(false));
    // Lives to the end of the block, so its connection is still open when the stop begins.
    httplib::Client client = rig.Client();
    ASSERT_EQ(client.Get("/health")->status, 200);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(rig.StopAndTell());
    EXPECT_LT(std::chrono::steady_clock::now() - start, kGenerous);
  }
  {
    // A request that does not arrive in the grace is cut.
    geofind::web::WebConfig config = WebRig::Config();
    config.shutdownGrace = seconds(1);
    // Far longer than the grace and than kGenerous, so a quick close can only come from the stop
    // and not from the request's own deadline.
    config.requestTimeout = seconds(60);
    WebRig rig(SampleSources(false), {}, config);
    RawClient trickler(rig.port());
    trickler.Send("GET /health HTTP/1.1\r\n");
    // Gives the server time to take up the connection and the partial request before the stop
    // begins.
    std::this_thread::sleep_for(milliseconds(100));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(rig.StopAndTell());
    EXPECT_LT(std::chrono::steady_clock::now() - start, kGenerous);
    // The text does not matter; the read is needed because closed() changes only while reading.
    trickler.ReadUntilClose(kGenerous);
    EXPECT_TRUE(trickler.closed());
  }
}

TEST(WebServerLimits, APortInUseIsRefused) {
  WebRig rig(SampleSources(false));
  geocoder::Locator locator(SampleSources(false));
  geofind::web::WebConfig config = WebRig::Config();
  // The port the running rig already listens on, so the second server's Bind must fail.
  config.port = rig.port();
  geofind::web::WebServer second(locator, config);
  try {
    second.Bind();
    // Reached only when Bind did not throw. Exceptions other than geocoder::Error are not caught
    // here and fail the test too.
    FAIL() << "a second server listens on port " << rig.port();
  } catch (const geocoder::Error& error) {
    EXPECT_NE(std::string(error.what()).find("in use"), std::string::npos) << error.what();
  }
}

}  // namespace
