// The system calls of the file layer and the terminal layer, each through
// here and nowhere else, so that a test build can make any one of them fail
// (posix_fault_plan.h). Each returns what the call returns and leaves its
// errno.
//
// Calls that a signal interrupts are tried again, but for a break, which
// ends them with EINTR; Read, ReadAt, Write, WriteAt and Poll are not tried again: their
// callers decide. Close counts an interrupted close as done, as Linux does.
#pragma once

#include <poll.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <termios.h>

#include <cstddef>

namespace psion::sys {

int Open(const char* path, int flags, mode_t mode = 0);
// mkostemp(3): creates a file of a unique name made from `name_template`.
int MakeUniqueFile(char* name_template, int flags);
int Close(int fd);
int Unlink(const char* path);
// rename(2): `to` is replaced, if it exists.
int Rename(const char* from, const char* to);
// access(2): whether the user may reach `path` for `mode` (W_OK, say).
int Access(const char* path, int mode);
// fcntl(2) with an int argument, or none.
int Control(int fd, int command, int argument = 0);

ssize_t Read(int fd, void* into, size_t size);
ssize_t Write(int fd, const void* bytes, size_t size);
// pread(2): reads at `offset`, leaving the file's position as it is. Not
// tried again either.
ssize_t ReadAt(int fd, void* into, size_t size, off_t offset);
// pwrite(2): writes at `offset`, leaving the file's position as it is. Not
// tried again either.
ssize_t WriteAt(int fd, const void* bytes, size_t size, off_t offset);
// copy_file_range(2) from and to the files' own positions.
ssize_t CopyFileRange(int from, int to, size_t size);
off_t Seek(int fd, off_t offset, int whence);
int Truncate(int fd, off_t size);
int FileStatus(int fd, struct stat& info);
int PathStatus(const char* path, struct stat& info);

int GetMode(int fd, termios& mode);
// Sets the terminal's mode at once (TCSANOW): keys waiting stay.
int SetMode(int fd, const termios& mode);
// Drops the keys typed and not yet read (TCIFLUSH).
int FlushInput(int fd);
// Sets `count` to the bytes typed and not yet read (FIONREAD).
int QueuedInput(int fd, int& count);
// Puts `key` behind the keys waiting, as if typed (TIOCSTI).
int PushInput(int fd, char key);
int Poll(pollfd* fds, nfds_t count, int timeout_ms);

}  // namespace psion::sys
