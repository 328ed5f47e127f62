// A file written whole or not at all. The bytes go to a file beside the
// target, which takes the target's place (a rename, so readers never see
// half a file) only on Commit. Every write, the flush and the close are
// checked; a failure throws geocoder::Error naming the file and the reason.
//
// Two kinds of side file:
//   kScratch  a hidden name of its own, removed when the output is not
//             committed (a map page: all or nothing);
//   kPartial  TARGET.partial, kept when the output is not committed, so that
//             an interrupted batch keeps the rows it wrote (and a kill, which
//             leaves no chance to tidy up, leaves them too).
// The target "-" is standard output, and a target that exists but is no
// regular file (/dev/null, a pipe) is written directly: neither has a place
// beside it to rename from. A target that is a symbolic link is written
// through: the file it leads to is replaced, the link stays. An existing
// target that nobody may write (read-only) is refused, not replaced.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <streambuf>
#include <string>
#include <string_view>

#include "geofind/gis/PendingOutput.h"

namespace geofind {

class AtomicOutput {
 public:
  enum class Side { kScratch, kPartial };

  // The side file TARGET.partial of a batch output (beside the file a
  // link at TARGET leads to).
  static std::string PartialPath(const std::string& target);
  // `target` with the symbolic links at its name followed to the name they
  // lead to (which need not exist yet).
  static std::string FollowLinks(const std::string& target);

  // Opens the side file (or the target itself, see above). `append`: keep
  // the first `keep` bytes of a kPartial side file (what it holds beyond
  // them is cut off) and write after them. Throws geocoder::Error when it
  // cannot be opened.
  AtomicOutput(const std::string& target, Side side, bool append = false, uint64_t keep = 0);
  // Without Commit: the scratch file is removed, the partial file kept.
  ~AtomicOutput();
  AtomicOutput(const AtomicOutput&) = delete;
  AtomicOutput& operator=(const AtomicOutput&) = delete;

  void Write(std::string_view bytes);
  // Writes what is buffered; throws on failure.
  void Flush();
  // Flushes, syncs and closes the side file and renames it over the target.
  void Commit();
  // Cuts the side file back to `size` bytes (after a write that failed half
  // way) and closes it; never throws. For a partial file kept for --resume.
  void Abandon(uint64_t size);

  // Bytes handed to Write so far (with those already there when appending).
  uint64_t size() const { return size_; }
  const std::string& target() const { return target_; }
  // Where the bytes go until Commit.
  const std::string& writtenPath() const { return path_; }
  // True when the output goes to the target directly (no rename).
  bool direct() const { return direct_; }

 private:
  void WriteAll(const char* data, std::size_t size);
  void FlushQuietly() noexcept;
  [[noreturn]] void Fail(const std::string& what, int error) const;

  std::string target_;
  std::string path_;
  Side side_;
  bool direct_ = false;
  bool committed_ = false;
  int fd_ = -1;
  // The side file and its rename (none when written directly).
  std::unique_ptr<gis::PendingOutput> pending_;
  std::string buffer_;
  uint64_t size_ = 0;
};

// An AtomicOutput as a stream buffer, for code that writes to a
// std::ostream: a failed write sets the stream's badbit and keeps the error,
// which error() hands out with its message.
class AtomicOutputBuffer : public std::streambuf {
 public:
  explicit AtomicOutputBuffer(AtomicOutput& output) : output_(output) {}
  std::exception_ptr error() const { return error_; }

 protected:
  int overflow(int c) override;
  std::streamsize xsputn(const char* data, std::streamsize size) override;
  int sync() override;

 private:
  AtomicOutput& output_;
  std::exception_ptr error_;
};

}  // namespace geofind
