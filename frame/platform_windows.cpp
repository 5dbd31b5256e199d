// The reads and writes go to the handles themselves, past the C runtime's
// descriptors, so that their errors are the system's own codes: the runtime
// maps several of them to one errno value and drops the rest.
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "frame/platform.h"

namespace {

HANDLE handle_of(int fd) {
  return reinterpret_cast<HANDLE>(_get_osfhandle(fd));
}

FileId handle_file_id(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION info;
  if (handle == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(handle, &info)) return {};
  bool directory = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  DWORD type = GetFileType(handle);
  return {.found = true,
          .regular = !directory && type == FILE_TYPE_DISK,
          .fifo = type == FILE_TYPE_PIPE,
          .device = info.dwVolumeSerialNumber,
          .node = std::uint64_t{info.nFileIndexHigh} << 32 | info.nFileIndexLow};
}

DWORD chunk(std::size_t n) {
  return n < INT_MAX ? static_cast<DWORD>(n) : DWORD{INT_MAX};
}

int last_error() {
  return static_cast<int>(GetLastError());
}

}  // namespace

FileId named_file_id(const char* name) {
  // No access asked for: the attributes can be read even when the file is open
  // elsewhere or may not be read; directories need backup semantics.
  HANDLE handle = CreateFileA(name, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  FileId id = handle_file_id(handle);
  if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  return id;
}

FileId descriptor_file_id(int fd) {
  return handle_file_id(handle_of(fd));
}

FileId standard_input_id() {
  return descriptor_file_id(kStandardInput);
}

// The C runtime starts the standard streams in text mode, which would turn
// every line feed of the console text into CR LF; the frame reads standard
// input by its own text-mode rule, so all three carry bytes unchanged, as on
// POSIX systems, and both systems print the same bytes.
// A standard stream that has no handle gets the null device, so that no file
// the run opens takes its descriptor. There is no broken-pipe signal to hold.
bool prepare_standard_streams() {
  for (int fd : {kStandardInput, kStandardOutput, kStandardError}) {
    if (_get_osfhandle(fd) == -1 || _get_osfhandle(fd) == -2) {
      int null = _open("NUL", _O_RDWR | _O_BINARY);
      if (null < 0) return false;
      if (null != fd) {
        bool moved = _dup2(null, fd) == 0;
        _close(null);
        if (!moved) return false;
      }
    }
    _setmode(fd, _O_BINARY);
  }
  return true;
}

int open_for_reading(const char* name) {
  int fd = _open(name, _O_RDONLY | _O_BINARY | _O_NOINHERIT);
  if (fd < 0) return -1;
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(handle_of(fd), &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
    return fd;
  _close(fd);
  return -1;
}

int open_for_writing(const char* name) {
  return _open(name, _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY | _O_NOINHERIT,
               _S_IREAD | _S_IWRITE);
}

int close_descriptor(int fd) {
  if (_close(fd) == 0) return 0;
  return _doserrno != 0 ? static_cast<int>(_doserrno) : ERROR_INVALID_HANDLE;
}

int open_temporary_file(int& error) {
  char directory[MAX_PATH + 1], path[MAX_PATH];
  DWORD length = GetTempPathA(sizeof directory, directory);
  if (length == 0 || length > sizeof directory) {
    error = length == 0 ? last_error() : ERROR_BUFFER_OVERFLOW;
    return -1;
  }
  if (GetTempFileNameA(directory, "txt", 0, path) == 0) {
    error = last_error();
    return -1;
  }
  HANDLE handle = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    error = last_error();
    DeleteFileA(path);
    return -1;
  }
  int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDWR | _O_BINARY);
  if (fd < 0) {
    error = ERROR_TOO_MANY_OPEN_FILES;
    CloseHandle(handle);
  }
  return fd;
}

int rewind_file(int fd) {
  LARGE_INTEGER start{};
  return SetFilePointerEx(handle_of(fd), start, nullptr, FILE_BEGIN) ? 0 : last_error();
}

long read_bytes(int fd, char* to, std::size_t n, int& error) {
  DWORD got = 0;
  if (ReadFile(handle_of(fd), to, chunk(n), &got, nullptr)) return static_cast<long>(got);
  // A pipe whose writer has closed it is at its end.
  DWORD code = GetLastError();
  if (code == ERROR_BROKEN_PIPE || code == ERROR_HANDLE_EOF) return 0;
  error = static_cast<int>(code);
  return -1;
}

long write_bytes(int fd, const char* from, std::size_t n, int& error) {
  DWORD put = 0;
  if (WriteFile(handle_of(fd), from, chunk(n), &put, nullptr)) return static_cast<long>(put);
  error = last_error();
  return -1;
}

bool set_binary_output() {
  return _setmode(kStandardOutput, _O_BINARY) != -1;
}

// The system's message for the code, without the line end it comes with.
const char* error_text(int error) {
  static char text[512];
  DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                           static_cast<DWORD>(error), 0, text, sizeof text, nullptr);
  while (n > 0 && (text[n - 1] == '\n' || text[n - 1] == '\r' || text[n - 1] == ' ')) --n;
  if (n == 0) return std::snprintf(text, sizeof text, "Error %d", error) > 0 ? text : "Error";
  text[n] = '\0';
  return text;
}

// A pipe whose reader has closed its end: ERROR_NO_DATA, or
// ERROR_PIPE_NOT_CONNECTED or ERROR_BROKEN_PIPE once the reader has gone
// altogether (Wine gives the second for every pipe without a reader).
bool is_broken_pipe(int error) {
  return error == ERROR_NO_DATA || error == ERROR_PIPE_NOT_CONNECTED || error == ERROR_BROKEN_PIPE;
}

void pass_broken_pipe() {}

// Here '/' begins a switch, as it always has; a path from the root begins
// with a drive or a '\', or holds a further '/'.
bool slash_may_begin_path() {
  return false;
}

// After the last '\' or '/', or after the colon of a drive letter: D:a.b
// names a.b in the current directory of drive D.
const char* last_path_component(const char* name) {
  const char* start = name;
  char letter = static_cast<char>(name[0] | 0x20);
  if (letter >= 'a' && letter <= 'z' && name[1] == ':') start = name + 2;
  for (const char* p = start; *p != '\0'; ++p)
    if (*p == '\\' || *p == '/') start = p + 1;
  return start;
}

const char* find_last_byte(const char* bytes, char wanted, std::size_t n) {
  while (n > 0)
    if (bytes[--n] == wanted) return bytes + n;
  return nullptr;
}

void put_console_bytes(const char* text, std::size_t n, std::FILE* console) {
  std::fwrite(text, 1, n, console);
}
