// An output written under a temporary name beside its final one
// (temporary_name.h) and renamed into place, replacing what was there, so
// that no failure and no signal leaves a cut file under that name: the
// temporary is removed on any failure, and by a signal (signal_cleanup.h)
// while it exists. A new file gets the permissions any new file gets.
// Several threads may write at once, each in a slot of its own.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/file_io.h"
#include "platform/status.h"
#include "platform/temporary_slots.h"

namespace psion {

class ReplacingFile {
 public:
  // REQUIRES: 0 <= slot < kMaxWriters, and no other ReplacingFile of this
  // slot exists meanwhile.
  explicit ReplacingFile(int slot = 0);
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;
  // Removes the temporary unless Commit succeeded.
  ~ReplacingFile();

  // Creates a new temporary beside `path`, under the first of its names
  // that no file has, so that nothing of anyone's is overwritten. Where
  // every name is taken, fails, and no_name_free() says so.
  // REQUIRES: called once.
  Status Create(const std::string& path, Where where = Where::Here());
  bool no_name_free() const { return no_name_free_; }

  // After a failure, each write fails with that failure again.
  // REQUIRES: Create succeeded.
  Status Write(std::span<const uint8_t> bytes, Where where = Where::Here());

  // Closes the temporary, writing out what is buffered. Fails with the
  // first failure of a write or the close; the temporary is then removed.
  // REQUIRES: Create succeeded.
  Status Close(Where where = Where::Here());
  // Closes the temporary, if Close has not, and renames it to the final
  // name, replacing what was there. Fails with the first failure of a
  // write, the close or the rename; the temporary is then removed and the
  // final name untouched.
  // REQUIRES: Create succeeded.
  Status Commit(Where where = Where::Here());

 private:
  Status CreateUnder(int number, bool& exists, Where where);
  Status Rename(Where where);
  void Discard();
  // REQUIRES: the slot is kRenaming, with the signals held.
  void RemoveTemporary();

  TemporarySlot& slot_;
  OutputFile file_;
  std::string path_;
  std::string temporary_;  // empty when there is none
  Status failure_;         // the first, or Ok
  bool no_name_free_ = false;
};

}  // namespace psion
