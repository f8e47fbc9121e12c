// SystemFile on Windows: the handle is a file HANDLE, names are opened as
// UTF-16 with CreateFileW.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <bit>

#include "platform/system_file.h"
#include "platform/windows_errors.h"
#include "platform/windows_text.h"

namespace psion {
namespace {

// ReadFile and WriteFile move at most this many bytes per call.
constexpr size_t kMaxTransfer = size_t{1} << 30;

HANDLE Native(SystemHandle handle) { return std::bit_cast<HANDLE>(static_cast<intptr_t>(handle)); }

// Takes `opened` in place of the file that `handle` names, when the open
// worked. INVALID_HANDLE_VALUE is SystemHandle::kNone.
Status Opened(HANDLE opened, SystemHandle& handle, Where where) {
  if (opened == INVALID_HANDLE_VALUE) return LastWindowsError(where);
  if (handle != SystemHandle::kNone) CloseHandle(Native(handle));
  handle = static_cast<SystemHandle>(std::bit_cast<intptr_t>(opened));
  return Status::Ok();
}

// Why the open `file` is no input (a Windows error), or ERROR_SUCCESS. A
// RAW image is measured by its size alone, which only a file on a disk has:
// a device (NUL, COM1) or a pipe is answered as not there. The read-only
// mark refuses writing to everyone, whatever the rights of the user.
DWORD RefusedInput(HANDLE file) {
  if (GetFileType(file) != FILE_TYPE_DISK) return ERROR_FILE_NOT_FOUND;
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(file, &info)) return GetLastError();
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0) return ERROR_ACCESS_DENIED;
  return ERROR_SUCCESS;
}

// Whether the user may write the file `name` (its access list may say no):
// ERROR_SUCCESS, or why not. Opening it for writing and closing it again
// changes nothing in it.
DWORD WriteAllowed(const std::wstring& name) {
  const HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return GetLastError();
  CloseHandle(file);
  return ERROR_SUCCESS;
}

// Opens `name` for reading as an input, or sets `error` and returns
// INVALID_HANDLE_VALUE. A file that the user may not write still counts as
// missing, as when inputs were opened for writing too. Once it is open,
// others may read it but not write it: so an output created under its name
// (by any spelling) fails with a sharing violation rather than emptying it.
HANDLE OpenAsInput(const std::wstring& name, DWORD& error) {
  const HANDLE looked_at =
      CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                  OPEN_EXISTING, 0, nullptr);
  if (looked_at == INVALID_HANDLE_VALUE) {
    error = GetLastError();
    return INVALID_HANDLE_VALUE;
  }
  error = RefusedInput(looked_at);
  if (error == ERROR_SUCCESS) error = WriteAllowed(name);
  HANDLE file = INVALID_HANDLE_VALUE;
  if (error == ERROR_SUCCESS) {
    file = ReOpenFile(looked_at, GENERIC_READ, FILE_SHARE_READ, FILE_FLAG_SEQUENTIAL_SCAN);
    if (file == INVALID_HANDLE_VALUE) error = GetLastError();
  }
  CloseHandle(looked_at);
  return file;
}

// The file's identity: its volume and its number there. The 128-bit id
// where the file system gives one (ReFS needs it), else the 64-bit index.
struct FileIdentity {
  FILE_ID_INFO id = {};
  bool operator==(const FileIdentity& other) const {
    return id.VolumeSerialNumber == other.id.VolumeSerialNumber &&
           std::equal(std::begin(id.FileId.Identifier), std::end(id.FileId.Identifier),
                      std::begin(other.id.FileId.Identifier));
  }
};

bool Identify(HANDLE file, FileIdentity& identity) {
  if (GetFileInformationByHandleEx(file, FileIdInfo, &identity.id, sizeof identity.id)) return true;
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(file, &info)) return false;
  identity = FileIdentity{};
  identity.id.VolumeSerialNumber = info.dwVolumeSerialNumber;
  const uint64_t index = (uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
  std::copy_n(reinterpret_cast<const BYTE*>(&index), sizeof index, identity.id.FileId.Identifier);
  return true;
}

// A name in the temporary folder that no file of this process has had.
std::wstring ScratchName(std::string_view prefix) {
  static std::atomic<unsigned> counter{0};
  wchar_t folder[MAX_PATH + 1];
  const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
  std::wstring name(folder, length > 0 && length <= MAX_PATH ? length : 0);
  name += WideFromUtf8(prefix);
  name += L"-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++counter);
  return name + L".tmp";
}

}  // namespace

SystemFile::~SystemFile() {
  if (is_open()) CloseHandle(Native(handle_));
}

SystemFile& SystemFile::operator=(SystemFile&& other) noexcept {
  if (this != &other) {
    if (is_open()) CloseHandle(Native(handle_));
    handle_ = other.handle_;
    other.handle_ = SystemHandle::kNone;
  }
  return *this;
}

Status SystemFile::OpenInput(const std::string& path, Where where) {
  DWORD error = ERROR_SUCCESS;
  const HANDLE file = OpenAsInput(WideFromUtf8(path), error);
  if (file == INVALID_HANDLE_VALUE) return WindowsError(error, where);
  return Opened(file, handle_, where);
}

Status SystemFile::OpenReadOnly(const std::string& path, FileKind& kind, Where where) {
  kind = FileKind::kOther;
  // The backup flag opens a folder too, to tell it apart; opening a pipe
  // or a device never waits.
  const HANDLE file =
      CreateFileW(WideFromUtf8(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return LastWindowsError(where);
  BY_HANDLE_FILE_INFORMATION info;
  const bool disk = GetFileType(file) == FILE_TYPE_DISK;
  if (disk && !GetFileInformationByHandle(file, &info)) {
    Status failed = LastWindowsError(where);
    CloseHandle(file);
    return failed;
  }
  if (disk) {
    const bool folder = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    kind = folder ? FileKind::kFolder : FileKind::kRegular;
  }
  if (kind != FileKind::kRegular) {
    CloseHandle(file);
    return Status::Ok();
  }
  return Opened(file, handle_, where);
}

Status SystemFile::CreateNew(const std::string& path, bool& exists, Where where) {
  // Others may delete it while it is open, as a signal's cleanup does.
  const HANDLE file =
      CreateFileW(WideFromUtf8(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                  nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  exists = file == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_EXISTS;
  if (exists) return Status::Ok();
  return Opened(file, handle_, where);
}

Status SystemFile::CreateOutput(const std::string& path, Where where) {
  return Opened(CreateFileW(WideFromUtf8(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                            CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr),
                handle_, where);
}

Status SystemFile::CreateScratch(std::string_view prefix, Where where) {
  // Nobody else may open it, and the system deletes it when its handle
  // closes, however the process ends.
  for (;;) {
    const HANDLE file =
        CreateFileW(ScratchName(prefix).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                    CREATE_NEW, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) {
      return Opened(file, handle_, where);
    }
  }
}

namespace {

// A standard stream's handle, or where there is none the null device open
// for reading, so that every write fails.
HANDLE StandardHandle(DWORD which) {
  const HANDLE handle = GetStdHandle(which);
  if (handle != nullptr && handle != INVALID_HANDLE_VALUE) return handle;
  return CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                     OPEN_EXISTING, 0, nullptr);
}

}  // namespace

Status SystemFile::OpenStandardOutput(Where where) {
  return Opened(StandardHandle(STD_OUTPUT_HANDLE), handle_, where);
}

Status SystemFile::OpenStandardError(Where where) {
  return Opened(StandardHandle(STD_ERROR_HANDLE), handle_, where);
}

Status SystemFile::Read(std::span<uint8_t> into, size_t& got, Where where) {
  DWORD read = 0;
  const DWORD count = static_cast<DWORD>(std::min(into.size(), kMaxTransfer));
  if (!ReadFile(Native(handle_), into.data(), count, &read, nullptr)) {
    return LastWindowsError(where);
  }
  got = read;
  return Status::Ok();
}

Status SystemFile::ReadAt(uint64_t offset, std::span<uint8_t> into, size_t& got, Where where) {
  OVERLAPPED at = {};
  at.Offset = static_cast<DWORD>(offset);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  DWORD read = 0;
  const DWORD count = static_cast<DWORD>(std::min(into.size(), kMaxTransfer));
  got = 0;
  if (!ReadFile(Native(handle_), into.data(), count, &read, &at)) {
    return GetLastError() == ERROR_HANDLE_EOF ? Status::Ok() : LastWindowsError(where);
  }
  got = read;
  return Status::Ok();
}

Status SystemFile::Write(std::span<const uint8_t> bytes, Where where) {
  while (!bytes.empty()) {
    DWORD written = 0;
    const DWORD count = static_cast<DWORD>(std::min(bytes.size(), kMaxTransfer));
    if (!WriteFile(Native(handle_), bytes.data(), count, &written, nullptr)) {
      return LastWindowsError(where);
    }
    if (written == 0) return Status::Error(ErrorNumber::kDiskFull, where);
    bytes = bytes.subspan(written);
  }
  return Status::Ok();
}

Status SystemFile::WriteAt(uint64_t offset, std::span<const uint8_t> bytes, Where where) {
  while (!bytes.empty()) {
    // A write at a place moves the file's pointer too: the contract leaves
    // where a plain write goes next unsaid.
    OVERLAPPED at = {};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD written = 0;
    const DWORD count = static_cast<DWORD>(std::min(bytes.size(), kMaxTransfer));
    if (!WriteFile(Native(handle_), bytes.data(), count, &written, &at)) {
      return LastWindowsError(where);
    }
    if (written == 0) return Status::Error(ErrorNumber::kDiskFull, where);
    bytes = bytes.subspan(written);
    offset += written;
  }
  return Status::Ok();
}

Status SystemFile::Size(int64_t& size, Where where) const {
  LARGE_INTEGER bytes;
  if (!GetFileSizeEx(Native(handle_), &bytes)) return LastWindowsError(where);
  size = bytes.QuadPart;
  return Status::Ok();
}

Status SystemFile::IsSameFileAs(const std::string& path, bool& same, Where where) const {
  same = false;
  // Asking for no access at all opens a file that others hold open in any
  // way; directories need the backup flag.
  const HANDLE other = CreateFileW(WideFromUtf8(path).c_str(), 0,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (other == INVALID_HANDLE_VALUE) {
    // No file of that name is no file of ours; any other failure leaves
    // the question open, and a guess could truncate the input.
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND ? Status::Ok() : WindowsError(error, where);
  }
  FileIdentity mine;
  FileIdentity theirs;
  const bool known = Identify(Native(handle_), mine) && Identify(other, theirs);
  const DWORD error = GetLastError();
  CloseHandle(other);
  if (!known) return WindowsError(error, where);
  same = mine == theirs;
  return Status::Ok();
}

Status SystemFile::Truncate(Where where) {
  // A device (NUL) holds nothing to empty.
  if (GetFileType(Native(handle_)) != FILE_TYPE_DISK) return Status::Ok();
  PSION_TRY(Rewind(where));
  if (!SetEndOfFile(Native(handle_))) return LastWindowsError(where);
  return Status::Ok();
}

Status SystemFile::CutAt(uint64_t size, Where where) {
  // A device (NUL) holds nothing to cut.
  if (GetFileType(Native(handle_)) != FILE_TYPE_DISK) return Status::Ok();
  LARGE_INTEGER at;
  at.QuadPart = static_cast<LONGLONG>(size);
  if (!SetFilePointerEx(Native(handle_), at, nullptr, FILE_BEGIN) ||
      !SetEndOfFile(Native(handle_))) {
    return LastWindowsError(where);
  }
  return Status::Ok();
}

Status SystemFile::Rewind(Where where) {
  if (!SetFilePointerEx(Native(handle_), LARGE_INTEGER{}, nullptr, FILE_BEGIN)) {
    return LastWindowsError(where);
  }
  return Status::Ok();
}

Status SystemFile::AppendInSystem(SystemFile&, bool& copied, Where) {
  copied = false;  // no file-to-file copy that keeps both files' places
  return Status::Ok();
}

Status SystemFile::Close(Where where) {
  if (!is_open()) return Status::Ok();
  const HANDLE file = Native(handle_);
  handle_ = SystemHandle::kNone;
  return CloseHandle(file) ? Status::Ok() : LastWindowsError(where);
}

Status RenameFile(const std::string& from, const std::string& to, Where where) {
  const std::wstring target = WideFromUtf8(to);
  // Windows refuses to replace a read-only file; wine would replace it.
  // Asked here, both refuse alike.
  const DWORD attributes = GetFileAttributesW(target.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
      (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    return WindowsError(ERROR_ACCESS_DENIED, where);
  }
  if (!MoveFileExW(WideFromUtf8(from).c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    return LastWindowsError(where);
  }
  return Status::Ok();
}

Status RemoveFile(const std::string& path, Where where) {
  if (!DeleteFileW(WideFromUtf8(path).c_str())) return LastWindowsError(where);
  return Status::Ok();
}

namespace {

// The facts of the open `file`; false, with GetLastError() set, when the
// system cannot tell them.
bool Examine(HANDLE file, FileFacts& facts) {
  BY_HANDLE_FILE_INFORMATION info;
  FileIdentity identity;
  if (!GetFileInformationByHandle(file, &info) || !Identify(file, identity)) return false;
  facts.exists = true;
  facts.kind = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? FileKind::kFolder
               : GetFileType(file) == FILE_TYPE_DISK                   ? FileKind::kRegular
                                                                       : FileKind::kOther;
  facts.id.words[0] = identity.id.VolumeSerialNumber;
  std::copy_n(identity.id.FileId.Identifier, 16, reinterpret_cast<BYTE*>(&facts.id.words[1]));
  return true;
}

}  // namespace

Status LookAtFile(const std::string& path, FileFacts& facts, Where where) {
  facts = FileFacts{};
  // No access at all, as IsSameFileAs asks: a file held open in any way
  // opens, and a folder with the backup flag.
  const HANDLE file = CreateFileW(WideFromUtf8(path).c_str(), 0,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND ? Status::Ok() : WindowsError(error, where);
  }
  const bool known = Examine(file, facts);
  const DWORD error = GetLastError();
  CloseHandle(file);
  return known ? Status::Ok() : WindowsError(error, where);
}

Status MayWriteFile(const std::string& path, bool& allowed, Where where) {
  const std::wstring name = WideFromUtf8(path);
  const DWORD attributes = GetFileAttributesW(name.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return LastWindowsError(where);
  // The read-only mark refuses writing to everyone, whatever the user's rights.
  const DWORD error =
      (attributes & FILE_ATTRIBUTE_READONLY) != 0 ? ERROR_ACCESS_DENIED : WriteAllowed(name);
  allowed = error == ERROR_SUCCESS;
  if (allowed || error == ERROR_ACCESS_DENIED) return Status::Ok();
  return WindowsError(error, where);
}

Status MayWriteInFolder(const std::string& path, bool& allowed, Where where) {
  // The read-only mark means nothing on a folder: the folder is opened
  // asking for the right to add a file, as making a PIC there needs.
  const HANDLE folder = CreateFileW(WideFromUtf8(path).c_str(), FILE_ADD_FILE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  const DWORD error = folder == INVALID_HANDLE_VALUE ? GetLastError() : ERROR_SUCCESS;
  if (folder != INVALID_HANDLE_VALUE) CloseHandle(folder);
  allowed = error == ERROR_SUCCESS;
  if (allowed || error == ERROR_ACCESS_DENIED) return Status::Ok();
  return WindowsError(error, where);
}

}  // namespace psion
