// An output written beside its target that takes the target's place only on
// Commit (a rename, so that a reader never sees half a file), or, dropped
// without Commit, leaves the target as it was. One implementation for every
// writer of the product: the map page and batch outputs (cli/AtomicOutput),
// point layers (PointLayerWriter) and prepare's table and report.
//
// Three forms of the place beside the target:
//   kFile        the side file the caller names (TARGET.partial, say);
//   kHiddenFile  a new file of a name of its own, .NAME.XXXXXX, made here
//                with the mode a new file gets (the caller takes its
//                descriptor), noted for removal on SIGINT, SIGTERM, SIGHUP;
//   kFolder      a new folder .NAME.partial-PID beside the target, for a
//                format of several files (a Shapefile's .shp, .shx, .dbf):
//                the writer writes them there under the target's name and
//                Commit moves them all, the target's own name last, and
//                removes side files an earlier target of that name left.
// What an output never committed leaves: kRemoved, or kKept (a partial
// batch output, kept for --resume).
#pragma once

#include <string>

namespace gis {

class PendingOutput {
 public:
  enum class Form { kFile, kHiddenFile, kFolder };
  enum class Leftover { kRemoved, kKept };

  // `side`: the side file of kFile (unused otherwise). Makes the hidden file
  // or the folder; throws std::system_error when it cannot.
  PendingOutput(std::string target, Form form, Leftover leftover, std::string side = {});
  // Without Commit: Abort.
  ~PendingOutput();
  PendingOutput(const PendingOutput&) = delete;
  PendingOutput& operator=(const PendingOutput&) = delete;

  const std::string& target() const { return target_; }
  // Where the writer writes: the side file, the hidden file, or the
  // target's name inside the folder.
  const std::string& path() const { return path_; }
  // The hidden file's open descriptor, handed to the caller once (-1 after
  // that and for the other forms).
  int TakeDescriptor();

  // Renames what was written onto the target. Throws
  // std::filesystem::filesystem_error (path1: the file of a folder that
  // could not be moved; empty when the folder could not be listed or the
  // form is a single file); what stays is then as after Abort.
  void Commit();
  // Removes what was written (kRemoved) or leaves it (kKept), and forgets
  // it for the signal handler; never throws; nothing after Commit.
  void Abort() noexcept;

 private:
  void CommitFolder();

  std::string target_, path_, folder_;
  Form form_;
  Leftover leftover_;
  int fd_ = -1;
  int signalSlot_ = -1;
  bool done_ = false;
};

}  // namespace gis
