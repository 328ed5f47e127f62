// POST /batch: the body is a CSV with a header line; the answer is what
// geofind batch writes for it, streamed as the rows are found.
#include <algorithm>
#include <exception>
#include <memory>
#include <mutex>
#include <sstream>
#include <streambuf>

#include "geofind/cli/BatchPipeline.h"
#include "geofind/cli/CsvReader.h"
#include "geofind/cli/web/HttpError.h"
#include "geofind/cli/web/QueryParams.h"
#include "geofind/cli/web/Routes.h"

namespace geofind::web {

namespace {

// Reads a string in place.
class StringInput : public std::streambuf {
 public:
  explicit StringInput(std::string& text) {
    char* begin = text.data();
    setg(begin, begin, begin + text.size());
  }
};

// Writes into the response as it goes, in pieces of a few kilobytes; a
// write the client no longer takes sets the stream's badbit, which stops
// the batch. Nothing reaches the client before the first piece is full,
// so that a batch failing early still gets an error answer.
class SinkOutput : public std::streambuf {
 public:
  explicit SinkOutput(BodyWriter& sink) : sink_(sink) { setp(buffer_, buffer_ + kSize); }

  // Sends what is held; false once the client took no more.
  bool Flush() {
    const std::ptrdiff_t size = pptr() - pbase();
    if (size > 0) {
      began_ = true;
      if (failed_ || !sink_.Write(pbase(), static_cast<std::size_t>(size))) failed_ = true;
    }
    setp(buffer_, buffer_ + kSize);
    return !failed_;
  }
  // True once any of the answer went to the client.
  bool began() const { return began_; }

 protected:
  int_type overflow(int_type c) override {
    if (!Flush()) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }
  // Before the answer has begun, a flush waits for a full piece: a batch
  // that fails within its first piece still gets an error answer.
  int sync() override { return !began_ || Flush() ? 0 : -1; }

 private:
  static constexpr std::size_t kSize = 16 * 1024;
  BodyWriter& sink_;
  char buffer_[kSize];
  bool failed_ = false;
  bool began_ = false;
};

struct BatchJob {
  explicit BatchJob(LocatorPool::Lease lease) : lease(std::move(lease)) {}
  LocatorPool::Lease lease;
  std::string body;
  std::unique_ptr<StringInput> input;
  std::unique_ptr<std::istream> stream;
  std::unique_ptr<CsvReader> reader;
  std::vector<std::string> header;
  BatchConfig config;
  std::ostream* log = nullptr;
  std::mutex* logMutex = nullptr;
};

std::size_t ColumnOf(const std::vector<std::string>& header, const std::string& name,
                     const char* parameter) {
  const auto it = std::find(header.begin(), header.end(), name);
  if (it == header.end()) {
    throw HttpError(kBadRequest, std::string("parameter \"") + parameter + "\": no column \"" +
                                     name + "\" in the header");
  }
  return static_cast<std::size_t>(it - header.begin());
}

// The number of row messages written to the log per batch; the rest are
// counted only.
constexpr std::size_t kLoggedMessages = 10;

// Streams the batch. A batch that cannot go on (a record over the
// reader's limit, an output that failed) throws: before any of the answer
// was sent that is an error answer, after it the server ends the answer
// as incomplete.
void RunJob(BatchJob& job, BodyWriter& writer) {
  std::ostringstream messages;
  uint64_t bad = 0;
  std::exception_ptr thrown;
  std::string failure;
  SinkOutput output(writer);
  {
    std::ostream out(&output);
    try {
      const BatchSummary summary =
          RunBatch(*job.lease, job.header, *job.reader, out, messages, job.config);
      bad = summary.bad;
      failure = summary.failure;
    } catch (const std::exception& error) {
      thrown = std::current_exception();
      failure = error.what();
    }
  }
  if (!failure.empty()) messages << "geofind: web: batch stopped: " << failure << '\n';
  if (job.log != nullptr && (bad > 0 || !failure.empty())) {
    std::istringstream lines(messages.str());
    std::string line, text;
    for (std::size_t n = 0; std::getline(lines, line) && n < kLoggedMessages; ++n) {
      text += line + '\n';
    }
    std::unique_lock<std::mutex> lock;
    if (job.logMutex != nullptr) lock = std::unique_lock<std::mutex>(*job.logMutex);
    *job.log << text << std::flush;
  }
  // Whole rows held back are still sent once the answer has begun; before
  // that they are dropped for the error answer.
  if (failure.empty() || output.began()) output.Flush();
  if (thrown) std::rethrow_exception(thrown);
  if (!failure.empty()) throw HttpError(kBadRequest, failure);
}

}  // namespace

void HandleBatch(const RouteContext& context, const Request& request, Response& response) {
  // The parameters come from the URL alone: the body is the CSV, whatever
  // content type the client sent it under (curl's --data-binary says
  // form-urlencoded, which must not make the CSV read as parameters).
  const QueryParams params(request, {"text-column", "region-text-column"});
  auto job = std::make_shared<BatchJob>(context.Finder());
  job->body = request.body;
  job->input = std::make_unique<StringInput>(job->body);
  job->stream = std::make_unique<std::istream>(job->input.get());
  job->reader = std::make_unique<CsvReader>(*job->stream);
  CsvRecord header;
  if (!job->reader->Next(&header)) throw HttpError(kBadRequest, "the body holds no header line");
  if (!header.error.empty()) throw HttpError(kBadRequest, "header: " + header.error);
  job->header = header.fields;
  const std::optional<std::string> textColumn = params.Text({"text-column"});
  job->config.textColumn = textColumn ? ColumnOf(job->header, *textColumn, "text-column") : 0;
  if (const std::optional<std::string> region = params.Text({"region-text-column"})) {
    job->config.regionColumn = ColumnOf(job->header, *region, "region-text-column");
  }
  job->config.threads = 1;
  job->config.inputName = "request body";
  job->log = context.config.accessLog;
  job->logMutex = context.logMutex;
  response.contentType = "text/csv; charset=utf-8";
  response.stream = [job](BodyWriter& writer) { RunJob(*job, writer); };
}

}  // namespace geofind::web
