/*
 * Serves HTTP requests one after another on one socket, as a state machine that runs on its loop's
 * thread. Bytes go from ReadMore through OnRead to Parse; a whole request goes through Dispatch
 * and Serve to Send or StartStream, and Write's completion leads to FinishRequest, then to the
 * next request or to Linger. Socket handlers hold a shared pointer to the connection, while
 * callbacks from the pool and from stream producers hold a weak one and post to the loop before
 * touching any state. Sweep acts on the single deadline_ that these steps set.
 */
#include "geofind/cli/web/Connection.h"

#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/http/error.hpp>

#include <array>
#include <cstdio>
#include <tuple>
#include <strings.h>

#include "geofind/cli/web/HttpError.h"
#include "geofind/cli/web/RequestFraming.h"
#include "geofind/cli/web/ResponseHead.h"

namespace geofind::web {

namespace asio = boost::asio;
namespace http = boost::beast::http;
using boost::system::error_code;

namespace {

// How long a closing connection reads and drops what the client still
// sends after its last answer.
constexpr auto kLinger = std::chrono::seconds(2);
// Bytes asked of one read: small while a header arrives (idle connections
// hold only that), larger for a body.
constexpr std::size_t kHeaderRead = 4096, kBodyRead = 65536;

// The status of a request the parser refused.
int StatusOf(const error_code& error) {
  if (error == http::error::body_limit) return kPayloadTooLarge;
  if (error == http::error::header_limit) return 431;
  if (error == http::error::buffer_overflow) return 431;
  return kBadRequest;
}

// A failure's text as one line of a header or log field.
std::string OneLine(const std::string& text) {
  std::string out;
  for (const unsigned char c : text) {
    // The bytes are read as unsigned so that those from 0x80 up, such as UTF-8 text, pass
    // unchanged; as negative chars they would count as below 0x20. A line end left in would end
    // the header field early.
    out.push_back(c < 0x20 || c == 0x7f ? ' ' : static_cast<char>(c));
  }
  return out;
}

// The line that opens a chunk: 255 gives "ff" and the line end. Sixteen digits, the line end and
// the terminator take 19 of the 24 bytes.
std::string HexSize(std::size_t size) {
  char text[24];
  std::snprintf(text, sizeof text, "%zx\r\n", size);
  return text;
}

// What a closing connection drops: shared by the connections of a loop,
// whose thread does their reads one at a time; nothing reads it.
thread_local char t_dropped[16384];

}  // namespace

Connection::Connection(Loop& loop, asio::ip::tcp::socket socket, bool refuse)
    : loop_(loop), core_(loop.core), socket_(std::move(socket)), refused_(refuse) {
  // Counts refused connections too, and counts objects rather than open sockets: it drops only
  // once the last handler has let go.
  ++core_.sockets;
}

// The acceptor counted it open or refused.
Connection::~Connection() {
  if (!refused_) core_.metrics.ConnectionClosed();
  --core_.sockets;
}

// Needs a shared pointer to exist already, since reads and writes take one from this; the
// constructor could not do this work.
void Connection::Start() {
  error_code ignored;
  socket_.set_option(asio::ip::tcp::no_delay(true), ignored);
  const asio::ip::tcp::endpoint peer = socket_.remote_endpoint(ignored);
  if (!ignored) remote_ = peer.address().to_string();
  // Answered without reading a request. counted_ stays false, so FinishRequest neither counts nor
  // logs it.
  if (refused_) {
    Response response;
    SetError(response, kServiceUnavailable, "too many connections");
    keepAlive_ = false;
    Send(response);
    return;
  }
  NextRequest();
}

void Connection::NextRequest() {
  request_ = Request();
  // The parser goes first: its fields are allocated from fieldMemory_, which must not be released
  // under them.
  parser_.reset();
  fieldMemory_.release();
  route_ = nullptr;
  status_ = 0;
  bytes_ = 0;
  failure_.clear();
  headSent_ = false;
  continued_ = false;
  closeAfter_ = false;
  if (buffer_.size() > 0) {
    // The client sent the next request already.
    BeginRequest();
    Parse();
    return;
  }
  // An idle connection keeps no more than a small buffer.
  if (buffer_.capacity() > kHeaderRead) buffer_ = boost::beast::flat_buffer();
  state_ = State::kIdle;
  deadline_ = Clock::now() + core_.config.idleTimeout;
  ReadMore();
}

void Connection::ReadMore() {
  // One read at a time: it writes into buffer_, and Linger looks at this flag before replacing
  // that buffer.
  reading_ = true;
  const std::size_t size = parser_ && parser_->is_header_done() ? kBodyRead : kHeaderRead;
  socket_.async_read_some(buffer_.prepare(size),
                          [self = shared_from_this()](const error_code& error, std::size_t n) {
                            self->OnRead(error, n);
                          });
}

void Connection::OnRead(const error_code& error, std::size_t size) {
  reading_ = false;
  if (state_ == State::kClosed) return;
  if (error) {
    // The client went, or the connection was closed here.
    Close();
    return;
  }
  buffer_.commit(size);
  // This read was started before the linger began. What it brought is dropped, and Linger goes on
  // with reads of its own.
  if (state_ == State::kLingering) {
    buffer_.consume(buffer_.size());
    Linger();
    return;
  }
  if (state_ != State::kIdle && state_ != State::kReading) {
    // An answer that closes the connection is on its way already.
    buffer_.consume(buffer_.size());
    return;
  }
  // The first bytes start the request's clock, so time spent idle does not count against it.
  if (state_ == State::kIdle) BeginRequest();
  Parse();
}

void Connection::BeginRequest() {
  state_ = State::kReading;
  started_ = Clock::now();
  // Set once for header and body together. Further reads do not extend it, so a request that
  // trickles in still runs out of time.
  deadline_ = started_ + core_.config.requestTimeout;
  // Pairs one increment with one decrement, made by whichever of FinishRequest and Close comes
  // first.
  if (!counted_) {
    counted_ = true;
    ++core_.inFlight;
  }
  headerTaken_ = 0;
  parser_.reset();
  fieldMemory_.release();
  parser_.emplace(std::piecewise_construct, std::make_tuple(),
                  std::make_tuple(std::pmr::polymorphic_allocator<char>(&fieldMemory_)));
  parser_->header_limit(static_cast<std::uint32_t>(kMaxHeaderSectionBytes + kMaxLineBytes));
  parser_->body_limit(static_cast<std::uint64_t>(core_.config.maxBody));
  // Lets one put go on from the header into the body instead of stopping between them.
  parser_->eager(true);
}

void Connection::Parse() {
  for (;;) {
    // Noted before the put, so that the step from unfinished to finished header is seen exactly
    // once below.
    const bool headerDone = parser_->is_header_done();
    if (!headerDone) {
      const auto data = buffer_.data();
      // The raw bytes are checked before the parser consumes them; headerTaken_ says how many
      // header bytes earlier puts have already taken.
      if (std::optional<FramingError> refused = CheckHeaderBytes(
              std::string_view(static_cast<const char*>(data.data()), data.size()), headerTaken_)) {
        Refuse(refused->status, refused->message);
        return;
      }
    }
    error_code error;
    const std::size_t used = parser_->put(buffer_.data(), error);
    buffer_.consume(used);
    if (!headerDone) headerTaken_ += used;
    if (error && error != http::error::need_more) {
      Refuse(StatusOf(error), error.message());
      return;
    }
    if (!headerDone && parser_->is_header_done()) {
      HeaderList fields;
      for (const auto& field : parser_->get()) {
        fields.emplace_back(std::string(field.name_string()), std::string(field.value()));
      }
      if (std::optional<FramingError> refused = CheckHeaderFields(fields)) {
        Refuse(refused->status, refused->message);
        return;
      }
      request_.headers = std::move(fields);
      const std::string* expect = request_.Header("Expect");
      // Sent only while part of the body is still missing, and once per request. A client that
      // waits for it would otherwise hold its body back.
      if (expect != nullptr && strcasecmp(expect->c_str(), "100-continue") == 0 &&
          !parser_->is_done() && !continued_) {
        continued_ = true;
        // Small enough to go at once on a socket that took nothing yet.
        static constexpr char kContinue[] = "HTTP/1.1 100 Continue\r\n\r\n";
        error_code ignored;
        asio::write(socket_, asio::buffer(kContinue, sizeof kContinue - 1), ignored);
      }
    }
    // Bytes after this request stay in buffer_, where NextRequest finds them.
    if (parser_->is_done()) {
      Dispatch();
      return;
    }
    // A put may stop short with bytes left over, so the loop goes on as long as it makes progress
    // and asks for no more.
    if (error == http::error::need_more || used == 0) break;
  }
  ReadMore();
}

void Connection::Dispatch() {
  auto& message = parser_->get();
  request_.method = std::string(message.method_string());
  request_.target = std::string(message.target());
  request_.body = std::move(message.body());
  request_.remote = remote_;
  // The version is 11 for HTTP/1.1 and 10 for HTTP/1.0.
  http10_ = message.version() < 11;
  keepAlive_ = message.keep_alive() && !core_.stopping;
  head_ = message.method() == http::verb::head;
  // Ends the life of `message`, so whatever is needed from it has been taken above.
  parser_.reset();
  if (!SplitTarget(request_.target, &request_.path, &request_.query)) {
    Refuse(kBadRequest, "the target is not a path");
    return;
  }
  route_ = FindRoute(request_.method, request_.path, &otherMethod_);
  // An unknown route also goes to Serve, without a lease; RunRoute gets the null route and
  // otherMethod_ to answer from.
  if (route_ == nullptr || !route_->usesFinder) {
    Serve(std::nullopt);
    return;
  }
  if (std::optional<LocatorPool::Lease> lease = core_.pool.TryAcquire()) {
    Serve(std::move(lease));
    return;
  }
  // Every Locator is lent: wait for one without holding up the loop.
  state_ = State::kWaiting;
  deadline_ = Clock::now() + core_.config.queueWait;
  asio::io_context& io = loop_.io;
  // The weak pointer keeps a queued wait from holding the connection alive. If the connection is
  // gone or no longer waiting when the posted handler runs, the lease is let go with the handler.
  ticket_ = core_.pool.Wait([weak = weak_from_this(), &io](LocatorPool::Lease lease) {
    asio::post(io, [weak, lease = std::move(lease)]() mutable {
      const std::shared_ptr<Connection> self = weak.lock();
      if (!self) return;
      // The wait is over, so Close must not try to cancel it.
      self->ticket_ = 0;
      if (self->state_ == State::kWaiting) self->Serve(std::move(lease));
    });
  });
  // Ticket 0 means that the pool did not queue the request.
  if (ticket_ == 0) {
    state_ = State::kReading;
    Response response;
    SetError(response, kServiceUnavailable, "too many requests are waiting");
    Send(response);
  }
}

void Connection::Serve(std::optional<LocatorPool::Lease> lease) {
  RouteContext context{core_.origin, core_.pool, core_.config, core_.shapes, std::move(lease)};
  context.logMutex = &core_.logMutex;
  context.metrics = &core_.metrics;
  Response response;
  RunRoute(route_, otherMethod_, context, request_, response);
  context.prepared.reset();
  if (response.stream) {
    StartStream(std::move(response));
  } else {
    Send(response);
  }
}

void Connection::Send(Response& response) {
  status_ = response.status;
  bytes_ = response.body.size();
  // Made before the body is moved out below, while its size can still be read. A HEAD answer
  // states this length too but sends no body.
  std::string out = ResponseHead(response, Framing::kLength, response.body.size(), keepAlive_,
                                 http10_);
  closeAfter_ = !keepAlive_;
  // The body goes as it is, after the head: not copied behind it.
  std::string body;
  if (!head_) body = std::move(response.body);
  Write(std::move(out), false, std::move(body));
}

void Connection::Refuse(int status, const std::string& message) {
  // The rest of a refused request may still be on its way and could not be told from a new one, so
  // the connection ends after the answer.
  keepAlive_ = false;
  // Refused after its header was read but before Dispatch: method and target are taken from the
  // parser for the log.
  if (request_.method.empty() && parser_ && parser_->is_header_done()) {
    request_.method = std::string(parser_->get().method_string());
    request_.target = std::string(parser_->get().target());
  }
  parser_.reset();
  Response response;
  SetError(response, status, message);
  Send(response);
}

void Connection::Write(std::string data, bool streaming, std::string body) {
  // Kept in members because async_write only refers to the memory. Both must stay untouched until
  // its completion, so only one write may be under way.
  out_ = std::move(data);
  body_ = std::move(body);
  writing_ = true;
  // Pieces of a stream leave the state at kStreaming, without which OnStreamReady would ignore the
  // next ones.
  if (!streaming) state_ = State::kWriting;
  // Each write gets the full timeout, so a long stream is not limited as a whole.
  deadline_ = Clock::now() + core_.config.timeout;
  const std::array<asio::const_buffer, 2> buffers = {asio::buffer(out_), asio::buffer(body_)};
  asio::async_write(socket_, buffers,
                    [self = shared_from_this(), streaming](const error_code& error, std::size_t) {
                      self->writing_ = false;
                      if (self->state_ == State::kClosed) return;
                      if (error) {
                        if (self->failure_.empty()) self->failure_ = "the client took no more";
                        self->Close();
                        return;
                      }
                      if (!streaming) {
                        self->FinishRequest(self->closeAfter_);
                      } else {
                        // Picks up data that arrived during the write: its notice was ignored
                        // while writing_ was set.
                        self->OnStreamReady();
                      }
                    });
}

void Connection::StartStream(Response response) {
  state_ = State::kStreaming;
  status_ = response.status;
  BodyStream stream = std::move(response.stream);
  // Kept for the head, which is written only when the first data or the end arrives.
  streamed_ = std::move(response);
  streamed_.stream = nullptr;
  asio::io_context& io = loop_.io;
  channel_ = std::make_shared<StreamChannel>([weak = weak_from_this(), &io] {
    asio::post(io, [weak] {
      if (const std::shared_ptr<Connection> self = weak.lock()) self->OnStreamReady();
    });
  });
  // The job holds the channel and not the connection, so the connection can close while the
  // producer still runs. An exception is carried over by Finish and handled on the loop.
  core_.makers.Start([channel = channel_, stream = std::move(stream)] {
    std::exception_ptr failure;
    try {
      stream(*channel);
    } catch (...) {
      failure = std::current_exception();
    }
    channel->Finish(failure);
  });
}

void Connection::OnStreamReady() {
  if (state_ != State::kStreaming || writing_ || !channel_) return;
  StreamChannel::Taken taken = channel_->Take();
  std::string out;
  if (!headSent_) {
    if (taken.failure && taken.data.empty()) {
      // Nothing was sent yet: the failure is the answer.
      channel_.reset();
      Response response;
      SetErrorOf(taken.failure, response);
      state_ = State::kReading;
      Send(response);
      return;
    }
    // The head waits for data or the end, so that a failure before either can still choose its own
    // status.
    if (taken.data.empty() && !taken.finished) return;
    headSent_ = true;
    // HTTP/1.0 knows no chunks, so there the body runs until the connection closes.
    out = ResponseHead(streamed_, http10_ ? Framing::kUntilClose : Framing::kChunked, 0,
                       keepAlive_ && !http10_, http10_);
  }
  bool done = false;
  // Five bytes "hello" go out as the line "5", the data and a line end. An empty piece must not be
  // written, since a chunk of size 0 ends the body.
  if (!taken.data.empty()) {
    bytes_ += taken.data.size();
    if (!http10_) out += HexSize(taken.data.size());
    out += taken.data;
    if (!http10_) out += "\r\n";
  }
  if (taken.finished) {
    done = true;
    if (taken.failure) {
      Response error;
      failure_ = OneLine(SetErrorOf(taken.failure, error));
      // No last chunk: the client sees the answer incomplete. In its place
      // the error, as the trailer field it would have been, then the close.
      if (!http10_) out += "Geofind-Error: " + failure_ + "\r\n\r\n";
      closeAfter_ = true;
    } else {
      if (!http10_) out += "0\r\n\r\n";
      closeAfter_ = !keepAlive_ || http10_;
    }
    channel_.reset();
  }
  if (out.empty()) return;
  // The last piece is written as not streaming, so that its completion leads to FinishRequest.
  if (done) {
    Write(std::move(out), false);
  } else {
    Write(std::move(out), true);
  }
}

void Connection::FinishRequest(bool close) {
  if (counted_) {
    counted_ = false;
    --core_.inFlight;
    const double seconds = std::chrono::duration<double>(Clock::now() - started_).count();
    loop_.counts.Count(route_ != nullptr ? route_->name : RouteName::kNone, status_, seconds);
    loop_.Log(remote_, request_.method, request_.target, status_, bytes_, seconds, failure_);
  }
  if (close || core_.stopping || !failure_.empty()) {
    Linger();
    return;
  }
  NextRequest();
}

// Closing at once with unread input can make TCP reset the connection and lose the answer before
// the client has read it. So only the sending side is shut and the input is drained first. The
// deadline is set on the first call alone, so a client that keeps sending cannot prolong it.
void Connection::Linger() {
  if (state_ != State::kLingering) {
    state_ = State::kLingering;
    deadline_ = Clock::now() + kLinger;
    error_code ignored;
    socket_.shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
    // A read under way still writes into the buffer's memory: give it back
    // only when none is (the read's completion drops what it brought).
    if (reading_) {
      buffer_.consume(buffer_.size());
    } else {
      buffer_ = boost::beast::flat_buffer();
    }
  }
  if (reading_) return;  // the read under way drops what comes
  reading_ = true;
  socket_.async_read_some(asio::buffer(t_dropped),
                          [self = shared_from_this()](const error_code& error, std::size_t) {
                            self->reading_ = false;
                            if (self->state_ != State::kLingering) return;
                            if (error) {
                              self->Close();
                            } else {
                              self->Linger();
                            }
                          });
}

void Connection::Close() {
  if (state_ == State::kClosed) return;
  const State was = state_;
  // Set before the socket closes, so that the handlers this cancels see kClosed and stop. Members
  // are still used further down, so the caller must keep the connection alive throughout.
  state_ = State::kClosed;
  error_code ignored;
  socket_.close(ignored);
  loop_.Forget(this);
  if (ticket_ != 0) {
    core_.pool.CancelWait(ticket_);
    ticket_ = 0;
  }
  if (channel_) {
    // The producer's job holds the channel as well, so letting go of it here would not tell the
    // producer that nobody reads any more.
    channel_->Close();
    channel_.reset();
  }
  if (counted_) {
    counted_ = false;
    --core_.inFlight;
    if (core_.cutting) core_.cut = true;
    // A request that was read whole and not answered to the end.
    if (was != State::kReading && was != State::kIdle) {
      if (failure_.empty()) failure_ = core_.cutting ? "cut by the stop" : "connection closed";
      const double seconds = std::chrono::duration<double>(Clock::now() - started_).count();
      loop_.counts.Count(route_ != nullptr ? route_->name : RouteName::kNone, status_, seconds);
      loop_.Log(remote_, request_.method, request_.target, status_, bytes_, seconds, failure_);
    }
  }
}

void Connection::Sweep(Clock::time_point now) {
  if (state_ == State::kClosed) return;
  if (core_.cutting) {
    Close();
    return;
  }
  // A stop ends idle connections at once; those with a request under way may finish it, unless
  // cutting is set.
  if (core_.stopping && state_ == State::kIdle) {
    Close();
    return;
  }
  if (now < deadline_) return;
  switch (state_) {
    case State::kIdle:
    case State::kLingering:
      Close();
      break;
    case State::kReading:
      Refuse(408, "the request did not arrive in time");
      break;
    case State::kWaiting:
      // If the cancel fails, the state stays at kWaiting, so a lease already posted to the loop is
      // still served.
      if (core_.pool.CancelWait(ticket_)) {
        ticket_ = 0;
        state_ = State::kReading;
        Response response;
        SetError(response, kServiceUnavailable, "no finder was free in time");
        Send(response);
      }
      break;
    case State::kWriting:
    case State::kStreaming:
      // With no write under way a stream is waiting for its producer, not for the client, so the
      // passed deadline is ignored.
      if (writing_) {
        failure_ = "the client took the answer too slowly";
        Close();
      }
      break;
    case State::kClosed:
      break;
  }
}

}  // namespace geofind::web
