// The request and answer of one HTTP exchange as the routes see them,
// whatever server carries them: the routes read a Request and fill a
// Response, and never touch the connection.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace geofind::web {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

struct Request {
  std::string method;  // "GET", "POST", ...
  std::string target;  // as sent: the path and the query, still encoded
  std::string path;    // the target's path, decoded
  // The query's name=value pairs, decoded, in the order sent; a name may
  // come more than once.
  std::vector<std::pair<std::string, std::string>> query;
  HeaderList headers;
  std::string body;
  std::string remote;  // the client's address, for the log; may be empty

  // The first header of that name (case-insensitive), or null.
  const std::string* Header(std::string_view name) const;
  bool HasParam(std::string_view name) const;
  // The first value of the parameter; empty when absent.
  std::string Param(std::string_view name) const;
};

// Where a streamed answer's body goes, piece by piece.
class BodyWriter {
 public:
  virtual ~BodyWriter() = default;
  // False once the client no longer takes the answer: the writer should
  // stop then.
  virtual bool Write(const char* data, std::size_t size) = 0;
};

// A streamed body: writes the answer through the writer. What it throws
// before it wrote anything becomes the request's error answer; what it
// throws after that ends the answer as incomplete.
using BodyStream = std::function<void(BodyWriter&)>;

struct Response {
  int status = 200;
  std::string contentType;
  HeaderList headers;  // beyond Content-Type and the framing
  std::string body;
  BodyStream stream;  // set: the body is streamed, `body` is unused

  // Sets a header, replacing one of the same name.
  void SetHeader(const std::string& name, const std::string& value);
  void SetContent(std::string content, std::string type);
};

// The target split into its decoded path and query, as Request holds them.
// False for a target that is no origin-form path ("*", a full URL, a
// broken %-escape in the path).
bool SplitTarget(std::string_view target, std::string* path,
                 std::vector<std::pair<std::string, std::string>>* query);

}  // namespace geofind::web
