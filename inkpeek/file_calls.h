// inkpeek's file calls, each through here and nowhere else, so that a test
// build can make any one of them fail, move fewer bytes than asked, or be
// interrupted (platform/posix_fault_plan.h). Each is the standard library's
// call and leaves its errno; `path` names the file, for the plan and its
// trace. A call that a signal interrupts is tried again: inkpeek has no
// break to look at, a signal that stops it ends the process.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace psion::file_calls {

// std::fopen; nullptr on failure.
std::FILE* Open(const std::string& path, const char* mode);

// std::fread and std::fwrite: the bytes moved, which may be fewer than
// asked without a failure; none at the end of a file or on a failure.
size_t Read(std::FILE* file, void* into, size_t size, const std::string& path);
size_t Write(std::FILE* file, const void* bytes, size_t size, const std::string& path);

// Moves to `offset` from the start; false on failure.
bool Seek(std::FILE* file, uint64_t offset, const std::string& path);
// Sets `size` to the file's, and leaves the position at the end.
bool Size(std::FILE* file, uint64_t& size, const std::string& path);

bool Flush(std::FILE* file, const std::string& path);
// The file is closed even when this fails.
bool Close(std::FILE* file, const std::string& path);

// std::filesystem's calls, their failures in `code`.
std::filesystem::file_status Status(const std::string& path, std::error_code& code);
bool Equivalent(const std::string& a, const std::string& b, std::error_code& code);
void Rename(const std::string& from, const std::string& to, std::error_code& code);

// std::remove; false on failure.
bool Remove(const std::string& path);

}  // namespace psion::file_calls
