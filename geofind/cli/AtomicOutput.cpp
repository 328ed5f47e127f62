/*
 * Buffers output bytes and, for a regular target, puts them in its place only once they are
 * complete. The constructor picks standard output, a direct write, a partial file or a scratch
 * file, and sets the descriptor, the path for messages and the pending rename to match. Write
 * fills the buffer, Flush empties it into the descriptor, and Commit flushes, syncs, closes and
 * renames in that order. A descriptor of -1 means closed, and committed_ tells the destructor to
 * leave things alone. The stream buffer at the end turns thrown errors into stream failures and
 * keeps the first one.
 */
#include "geofind/cli/AtomicOutput.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "geofind/session/Locator.h"
#include "geofind/cli/PathParts.h"
#include "geofind/gis/PendingOutput.h"

namespace geofind {

namespace {

constexpr std::size_t kBufferBytes = 1 << 16;

}  // namespace

std::string AtomicOutput::FollowLinks(const std::string& target) {
  // What is no regular file (/dev/stdout, a pipe) is written directly at
  // its name: /proc/self/fd/1 leads to "pipe:[...]", no path at all.
  struct stat given;
  if (stat(target.c_str(), &given) == 0 && !S_ISREG(given.st_mode)) return target;
  std::string path = target;
  // As many links as the system follows; a loop is refused before (PathGuard).
  for (int hop = 0; hop < 40; ++hop) {
    struct stat status;
    // lstat looks at the link itself, not at what it leads to. A name that does not exist ends the
    // walk too, so a dangling link yields the path where the file is to be made.
    if (lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return path;
    std::vector<char> buffer(static_cast<std::size_t>(status.st_size) + 2);
    const ssize_t length = readlink(path.c_str(), buffer.data(), buffer.size() - 1);
    if (length <= 0) return path;
    // readlink writes no terminating zero, so the length it returns marks the end.
    const std::string to(buffer.data(), static_cast<std::size_t>(length));
    const std::string folder = FolderOf(path);
    path = to[0] == '/' ? to : (folder == "/" ? "/" : folder + "/") + to;
  }
  return path;
}

std::string AtomicOutput::PartialPath(const std::string& target) {
  return (target == "-" ? target : FollowLinks(target)) + ".partial";
}

AtomicOutput::AtomicOutput(const std::string& given, Side side, bool append, uint64_t keep)
    : target_(given == "-" ? given : FollowLinks(given)), side_(side) {
  const std::string& target = target_;
  if (target == "-") {
    direct_ = true;
    fd_ = STDOUT_FILENO;
    path_ = "standard output";
    return;
  }
  struct stat status;
  if (stat(target.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
    if (S_ISDIR(status.st_mode)) Fail("is a folder, not a file", 0);
    direct_ = true;
    path_ = target;
    // Without O_NONBLOCK a FIFO nobody reads would keep the open waiting.
    fd_ = open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd_ < 0) {
      Fail(errno == ENXIO ? "is a FIFO nobody reads" : "cannot be opened for writing", errno);
    }
    // Non-blocking mode was for the open alone. Left on, a full pipe would fail a write with
    // EAGAIN, which WriteAll reports as an error instead of waiting.
    const int flags = fcntl(fd_, F_GETFL);
    if (flags >= 0) fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK);
    return;
  }
  const bool targetExists = stat(target.c_str(), &status) == 0;
  // A rename needs write permission on the folder, not on the file, so it would replace a
  // read-only target without complaint. Mode 0444 has none of the 0222 bits and is refused here.
  if (targetExists && (status.st_mode & 0222) == 0) {
    path_ = target;
    Fail("is read-only; it is not replaced", 0);
  }
  if (side == Side::kPartial) {
    path_ = target + ".partial";
    // The partial file is ours: a new one replaces what stands there
    // (never writing through a link someone left at its name), and one to
    // append to must be a file, not a link.
    if (!append && unlink(path_.c_str()) != 0 && errno != ENOENT) {
      Fail("cannot be replaced", errno);
    }
    // O_EXCL makes the open fail if something took the name again after the unlink. Appending goes
    // without O_CREAT, so a partial file that is missing is an error, not a fresh start.
    const int flags = O_WRONLY | O_CLOEXEC | O_NOFOLLOW | (append ? O_APPEND : O_CREAT | O_EXCL);
    fd_ = open(path_.c_str(), flags, 0666);
    if (fd_ < 0) Fail(errno == ELOOP ? "is a symbolic link, not a partial file" : "cannot be written", errno);
    if (append) {
      // With 1000 bytes in the file and a keep of 960, the last 40 go and writing continues at
      // 960; size_ starts there too, so size() counts the kept bytes.
      if (ftruncate(fd_, static_cast<off_t>(keep)) != 0) Fail("cannot be written", errno);
      size_ = keep;
    }
    pending_ = std::make_unique<gis::PendingOutput>(target, gis::PendingOutput::Form::kFile,
                                                    gis::PendingOutput::Leftover::kKept, path_);
  } else {
    try {
      pending_ = std::make_unique<gis::PendingOutput>(target, gis::PendingOutput::Form::kHiddenFile,
                                                      gis::PendingOutput::Leftover::kRemoved);
    } catch (const std::system_error& error) {
      path_ = target;
      Fail("cannot be written", error.code().value());
    }
    path_ = pending_->path();
    fd_ = pending_->TakeDescriptor();
  }
  // Replacing a file keeps its permissions.
  if (targetExists) fchmod(fd_, status.st_mode & 07777);
}

AtomicOutput::~AtomicOutput() {
  if (committed_) return;
  if (fd_ >= 0 && fd_ != STDOUT_FILENO) {
    // Saves what is still in the buffer, since the partial file outlives this object. A scratch
    // file is about to be removed and needs no flush.
    if (side_ == Side::kPartial) FlushQuietly();
    close(fd_);
  }
  // pending_ then removes a scratch file and keeps a partial one.
}

void AtomicOutput::FlushQuietly() noexcept {
  try {
    Flush();
  } catch (...) {
  }
}

[[noreturn]] void AtomicOutput::Fail(const std::string& what, int error) const {
  // Before path_ is set the message names the target instead. An error of 0 means there is no
  // system reason to add.
  std::string message = (path_.empty() ? target_ : path_) + ": " + what;
  if (error != 0) message += std::string(" (") + std::strerror(error) + ")";
  throw geocoder::Error(geocoder::Error::Kind::kInput, message);
}

void AtomicOutput::WriteAll(const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = write(fd_, data, size);
    if (written < 0) {
      // A signal came before any byte was written, so the same write is tried again.
      if (errno == EINTR) continue;
      Fail("cannot be written", errno);
    }
    // A write may take fewer bytes than asked, above all on a pipe; the loop goes on with the
    // rest.
    data += written;
    size -= static_cast<std::size_t>(written);
  }
}

void AtomicOutput::Write(std::string_view bytes) {
  // Counted before the bytes are written, so after a failed write size_ may exceed what the file
  // holds.
  size_ += bytes.size();
  // With 65000 bytes buffered, 1000 more would pass the 65536 limit, so the old ones go out first
  // and the new ones are buffered. A piece larger than the whole buffer is written straight
  // through, after the flush so that the order holds.
  if (buffer_.size() + bytes.size() > kBufferBytes) {
    Flush();
    if (bytes.size() > kBufferBytes) {
      WriteAll(bytes.data(), bytes.size());
      return;
    }
  }
  buffer_.append(bytes);
}

void AtomicOutput::Flush() {
  if (fd_ < 0) Fail("is closed", 0);
  std::string pending;
  // Empties the buffer before writing. If the write fails half way, a later flush from the
  // destructor then cannot write the same bytes a second time.
  pending.swap(buffer_);
  WriteAll(pending.data(), pending.size());
}

void AtomicOutput::Commit() {
  Flush();
  if (fd_ == STDOUT_FILENO) {
    committed_ = true;
    return;
  }
  // The data must reach the disk before the rename, or a crash could leave the target's name on an
  // incomplete file. Direct targets are left out because fsync fails on a pipe.
  if (!direct_ && fsync(fd_) != 0) Fail("cannot be written", errno);
  const int fd = fd_;
  // Cleared before the close, whatever its outcome: the number may soon belong to another file,
  // which the destructor must not close.
  fd_ = -1;
  if (close(fd) != 0) {
    committed_ = side_ != Side::kScratch;  // keep a partial file, drop a scratch one
    Fail("cannot be written", errno);
  }
  if (pending_) {
    try {
      pending_->Commit();
    } catch (const std::filesystem::filesystem_error& error) {
      committed_ = side_ != Side::kScratch;
      Fail("cannot take the place of " + target_, error.code().value());
    }
  }
  committed_ = true;
}

void AtomicOutput::Abandon(uint64_t size) {
  // Dropped, not flushed: the caller names the size worth keeping, and nothing may be added after
  // it.
  buffer_.clear();
  if (fd_ >= 0 && fd_ != STDOUT_FILENO) {
    if (!direct_) {
      if (ftruncate(fd_, static_cast<off_t>(size)) == 0) size_ = size;
    }
    close(fd_);
  }
  fd_ = -1;
  if (pending_) pending_->Abort();
  committed_ = true;  // nothing left for the destructor
}

int AtomicOutputBuffer::overflow(int c) {
  // A call with eof carries no character; any value other than eof reports success.
  if (c == traits_type::eof()) return traits_type::not_eof(c);
  const char one = static_cast<char>(c);
  // No put area is set up, so single characters arrive here and share the path of longer pieces,
  // which keeps them in order.
  return xsputn(&one, 1) == 1 ? c : traits_type::eof();
}

std::streamsize AtomicOutputBuffer::xsputn(const char* data, std::streamsize size) {
  // After the first failure nothing more is accepted, so no later bytes can land behind a gap.
  if (error_) return 0;
  try {
    output_.Write(std::string_view(data, static_cast<std::size_t>(size)));
    return size;
  } catch (...) {
    // A std::ostream would swallow the exception and keep just its badbit, so it is stored for
    // error(). The short count returned is what sets that bit.
    error_ = std::current_exception();
    return 0;
  }
}

int AtomicOutputBuffer::sync() {
  if (error_) return -1;
  try {
    // Flushing the stream hands the bytes to the system but does not sync them to disk; Commit
    // does that.
    output_.Flush();
    return 0;
  } catch (...) {
    error_ = std::current_exception();
    return -1;
  }
}

}  // namespace geofind
