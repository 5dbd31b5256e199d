// The files of txtidy on Windows: handles beneath the C runtime's
// descriptors, names in UTF-8 (the programs' manifest makes them so) turned
// into the system's wide names where a call takes no other.
#include <fcntl.h>
#include <io.h>
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "txtidy/files.h"

namespace {

// The handle still belongs to the descriptor: it is closed through _close and not with
// CloseHandle.
HANDLE handle_of(int fd) {
  return reinterpret_cast<HANDLE>(_get_osfhandle(fd));
}

int last_error() {
  return static_cast<int>(GetLastError());
}

constexpr std::size_t kLongest = 32768;

// The wide form of a UTF-8 name, in `to`; false when it does not fit.
bool wide(const char* name, wchar_t* to, std::size_t room) {
  // The length -1 converts the terminator too, so a result above 0 means a complete, terminated
  // name.
  return MultiByteToWideChar(CP_UTF8, 0, name, -1, to, static_cast<int>(room)) > 0;
}

// The temporary file in flight, for the console's control handler.
wchar_t pending[kLongest];
// The control handler runs on a thread of its own, so the flag is changed with
// InterlockedExchange.
volatile LONG pending_set = 0;
// One UTF-16 unit needs at most three bytes in UTF-8; a surrogate pair takes four for its two
// units.
char pending_name[kLongest * 3];

BOOL WINAPI remove_pending(DWORD) {
  if (pending_set) DeleteFileW(pending);
  return FALSE;  // the default handler ends the process
}

// The high half is widened before the shift, as a 32-bit value cannot be shifted by 32. High 1 and
// low 5 give 4294967301; file_time splits that into the same halves.
std::int64_t ticks(const FILETIME& time) {
  return static_cast<std::int64_t>(std::uint64_t{time.dwHighDateTime} << 32 | time.dwLowDateTime);
}

FILETIME file_time(std::int64_t ticks) {
  auto bits = static_cast<std::uint64_t>(ticks);
  return {static_cast<DWORD>(bits), static_cast<DWORD>(bits >> 32)};
}

bool failed(int& error, const char*& step, const char* what) {
  error = last_error();
  step = what;
  return false;
}

}  // namespace

int open_original(const char* name, bool, int& error) {
  // Binary mode keeps the C runtime from turning CR LF into LF and from ending the input at a
  // Ctrl-Z.
  int fd = _open(name, _O_RDONLY | _O_BINARY | _O_NOINHERIT);
  // The fallback makes sure that a failed open carries a code other than 0.
  if (fd < 0) error = _doserrno != 0 ? static_cast<int>(_doserrno) : ERROR_FILE_NOT_FOUND;
  return fd;
}

void close_original(int fd) {
  _close(fd);
}

bool read_facts(int fd, FileFacts& facts, int& error) {
  HANDLE handle = handle_of(fd);
  BY_HANDLE_FILE_INFORMATION info;
  if (handle == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(handle, &info)) {
    // A pipe or a console has no such information, and is no regular file.
    if (handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN) {
      facts = {};
      return true;
    }
    error = last_error();
    return false;
  }
  facts.regular = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
                  GetFileType(handle) == FILE_TYPE_DISK;
  facts.links = info.nNumberOfLinks;
  facts.device = info.dwVolumeSerialNumber;
  // The index identifies a file only together with the volume serial number; the job compares both
  // to notice an input that is also the output.
  facts.node = std::uint64_t{info.nFileIndexHigh} << 32 | info.nFileIndexLow;
  // Here the field holds file attributes and not permission bits, and create_temp does not use it.
  facts.mode = info.dwFileAttributes;
  // One tick count holds a whole time, so elements 1 and 3 stay 0.
  facts.times[0] = ticks(info.ftLastAccessTime);
  facts.times[2] = ticks(info.ftLastWriteTime);
  return true;
}

// Windows programs name the file itself.
char* resolve_links(const char* name, int& error) {
  // The copy comes from malloc, so the caller frees it just as it does the result of realpath.
  char* copy = _strdup(name);
  if (copy == nullptr) error = ERROR_NOT_ENOUGH_MEMORY;
  return copy;
}

long read_at(int fd, char* to, std::size_t n, std::uint64_t offset, int& error) {
  // A read at an offset moves a synchronous handle's position: it is put
  // back, for the transformation reads on from there.
  HANDLE handle = handle_of(fd);
  LARGE_INTEGER zero{}, position{};
  if (!SetFilePointerEx(handle, zero, &position, FILE_CURRENT)) {
    error = last_error();
    return -1;
  }
  OVERLAPPED at{};
  // The offset travels in two halves: 4294967301 becomes OffsetHigh 1 and Offset 5.
  at.Offset = static_cast<DWORD>(offset);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  DWORD got = 0;
  // The cap keeps the count within long, which has 32 bits on Windows; a caller that wants more
  // loops.
  DWORD want = n < (1u << 30) ? static_cast<DWORD>(n) : (1u << 30);
  BOOL read = ReadFile(handle, to, want, &got, &at);
  // The code is saved before the position is put back, because that call may overwrite it.
  DWORD code = GetLastError();
  SetFilePointerEx(handle, position, nullptr, FILE_BEGIN);
  if (read) return static_cast<long>(got);
  // With an offset given, a read at or past the end fails with this code instead of succeeding
  // with 0 bytes.
  if (code == ERROR_HANDLE_EOF) return 0;
  error = static_cast<int>(code);
  return -1;
}

bool create_temp(const char* target, const FileFacts&, TempFile& temp, int& error,
                 const char*& step) {
  std::size_t dir = 0;
  // The scan runs to the end so that the last separator wins: C:\a\b.txt gives 5, the part C:\a\.
  // The colon covers C:b.txt, where the directory part is C: alone.
  for (std::size_t i = 0; target[i] != '\0'; ++i)
    if (target[i] == '\\' || target[i] == '/' || target[i] == ':') dir = i + 1;
  if (dir + 32 > sizeof pending_name) {
    error = ERROR_FILENAME_EXCED_RANGE;
    step = "cannot create a temporary file";
    return false;
  }
  std::memcpy(pending_name, target, dir);
  static unsigned serial = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    // The serial number grows with every attempt and lives on between files, so names differ even
    // within one clock tick.
    unsigned number = static_cast<unsigned>(GetTickCount64()) * 2654435761u ^
                      GetCurrentProcessId() << 8 ^ ++serial;
    std::snprintf(pending_name + dir, 32, ".txtidy-%08x", number);
    if (!wide(pending_name, pending, kLongest))
      return failed(error, step, "cannot create a temporary file");
    InterlockedExchange(&pending_set, 1);
    // CREATE_NEW fails on a name in use, so an existing file is not overwritten. FILE_SHARE_DELETE
    // lets the control handler delete the file while this handle is still open.
    HANDLE handle = CreateFileW(pending, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      // Nothing was created, and the name may belong to another file, which the control handler
      // must not delete.
      InterlockedExchange(&pending_set, 0);
      if (GetLastError() == ERROR_FILE_EXISTS) continue;
      return failed(error, step, "cannot create a temporary file");
    }
    // On success the descriptor takes over the handle, and _close releases both. CloseHandle is
    // right only when no descriptor was made.
    temp.fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_BINARY);
    temp.path = pending_name;
    if (temp.fd < 0) {
      CloseHandle(handle);
      return failed(error, step, "cannot create a temporary file");
    }
    return true;
  }
  return failed(error, step, "cannot create a temporary file");
}

bool finish_temp(TempFile& temp, const FileFacts& facts, bool keep_date, bool sync, int& error,
                 const char*& step) {
  HANDLE handle = handle_of(temp.fd);
  if (keep_date) {
    FILETIME access = file_time(facts.times[0]), write = file_time(facts.times[2]);
    // The nullptr leaves the creation time alone; only the access and write times are carried
    // over.
    if (!SetFileTime(handle, nullptr, &access, &write))
      return failed(error, step, "cannot keep its time");
  }
  if (sync && !FlushFileBuffers(handle)) return failed(error, step, "cannot flush it to the disk");
  int fd = temp.fd;
  // Cleared before the close, so that discard_temp does not close the descriptor again if _close
  // fails.
  temp.fd = -1;
  if (_close(fd) != 0) return failed(error, step, "cannot write it");
  return true;
}

bool replace_original(TempFile& temp, const char* target, const char* backup, int& error,
                      const char*& step) {
  // Each buffer takes 64 KiB, and being static they stay off the stack.
  static wchar_t to[kLongest], kept[kLongest];
  if (!wide(target, to, kLongest) || (backup != nullptr && !wide(backup, kept, kLongest)))
    return failed(error, step, "cannot put the new file in its place");
  // The backup is a second name of the original, so that the original's name
  // never stands empty.
  if (backup != nullptr) {
    // A hard link cannot be made under a name that exists, so the older backup is removed first; a
    // missing one is no failure.
    if (!DeleteFileW(kept) && GetLastError() != ERROR_FILE_NOT_FOUND)
      return failed(error, step, "cannot replace its backup");
    if (!CreateHardLinkW(kept, to, nullptr)) return failed(error, step, "cannot keep a backup");
  }
  // The file moved is the one named in pending, the wide form of temp.path. Both it and the
  // original must be closed by now, which finish_temp and the job see to.
  if (!MoveFileExW(pending, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return failed(error, step, "cannot put the new file in its place");
  InterlockedExchange(&pending_set, 0);
  temp.path = nullptr;
  return true;
}

void discard_temp(TempFile& temp) {
  // The descriptor is closed before the deletion, since Windows may keep a deleted name until its
  // last handle is closed.
  if (temp.fd >= 0) _close(temp.fd);
  temp.fd = -1;
  if (temp.path != nullptr) {
    DeleteFileW(pending);
    InterlockedExchange(&pending_set, 0);
  }
  temp.path = nullptr;
}

void watch_signals() {
  SetConsoleCtrlHandler(remove_pending, TRUE);
}

std::uint64_t read_position(int fd) {
  long long at = _lseeki64(fd, 0, SEEK_CUR);
  return at > 0 ? static_cast<std::uint64_t>(at) : 0;
}

std::uint64_t file_size(const char* name) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  // This call takes the UTF-8 name as it is, because the manifest makes UTF-8 the code page of the
  // narrow functions.
  if (!GetFileAttributesExA(name, GetFileExInfoStandard, &data) ||
      (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
    return 0;
  return std::uint64_t{data.nFileSizeHigh} << 32 | data.nFileSizeLow;
}

bool is_terminal(int fd) {
  DWORD mode;
  // The call succeeds only for a console handle, so its success is the answer and the mode itself
  // is not used.
  return GetConsoleMode(handle_of(fd), &mode) != 0;
}
