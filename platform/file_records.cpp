/*
 * Keeps open files in one shared table that turns 16-bit numbers into host handles, with slot 0
 * left unused so that number 0 can mean no file. Opening joins the spec into a path, opens the
 * handle and enters it in the table; reading and sizing look the handle up, and closing takes it
 * out before closing it. The mutex guards the table itself, not the file work done with a handle
 * after the lookup.
 */
#include "platform/file_records.h"

#include <array>
#include <cstring>
#include <mutex>

#include "host/kernel/errors.h"
#include "host/kernel/files.h"
#include "host/kernel/handles.h"

namespace orvandel {
namespace {

// Host handles are wider than 16 bits, so open files get numbers from this
// table instead: number n names slot n.
constexpr size_t kFileNumbers = 0x10000;

struct FileNumberTable {
  std::mutex mutex;
  std::array<host::HANDLE, kFileNumbers> handles{};
  size_t next = 1;

  // The search starts behind the number given last, so a closed number is not reused until the
  // count comes round: after 65535 it wraps to 1, skipping 0. The loop tries each of the 65535
  // usable slots once and answers 0 when all are taken.
  FileNumber Add(host::HANDLE h) {
    std::lock_guard lock(mutex);
    for (size_t tries = 1; tries < kFileNumbers; ++tries) {
      size_t n = next;
      next = next + 1 < kFileNumbers ? next + 1 : 1;
      if (!handles[n]) {
        handles[n] = h;
        return static_cast<FileNumber>(n);
      }
    }
    return 0;
  }
  host::HANDLE Get(FileNumber n) {
    std::lock_guard lock(mutex);
    return handles[n];
  }
  // Reads and empties the slot under one lock, so of two closes racing on one number only one gets
  // the handle.
  host::HANDLE Take(FileNumber n) {
    std::lock_guard lock(mutex);
    host::HANDLE h = handles[n];
    handles[n] = 0;
    return h;
  }
};

FileNumberTable& Numbers() {
  static FileNumberTable table;
  return table;
}

// A failed call that left no error code still gives a nonzero answer, since 0 would be read as
// success.
int32_t LastError() {
  host::DWORD e = host::GetLastError();
  return e ? static_cast<int32_t>(e) : static_cast<int32_t>(host::ERROR_INVALID_FUNCTION);
}

size_t BoundedLength(const char* text, size_t limit) {
  size_t n = 0;
  while (n < limit && text[n]) ++n;
  return n;
}

}  // namespace

bool MakeFilePath(char* out, size_t outSize, const FileSpec& spec) {
  if (!out || outSize == 0) return false;
  size_t folder = BoundedLength(spec.folder, kFileSpecFieldLimit);
  size_t name = BoundedLength(spec.name, kFileSpecFieldLimit);
  if (folder + name + 1 > outSize) {
    out[0] = 0;
    return false;
  }
  std::memcpy(out, spec.folder, folder);
  std::memcpy(out + folder, spec.name, name);
  out[folder + name] = 0;
  return true;
}

int32_t OpenFileRecord(const FileSpec& spec, FileNumber* file, uint32_t access) {
  if (file) *file = 0;
  char path[2 * kFileSpecFieldLimit + 1];
  // The buffer holds 258 + 258 + 1 = 517 bytes, the longest path the field limits allow, so the
  // join always fits here.
  MakeFilePath(path, sizeof path, spec);
  bool write = (access & host::GENERIC_WRITE) != 0;
  // A reader lets others write the file meanwhile; a writer lets others only read, so opening for
  // writing fails while another handle has write access.
  host::DWORD share = write ? host::FILE_SHARE_READ : host::FILE_SHARE_READ | host::FILE_SHARE_WRITE;
  host::DWORD flags = host::FILE_ATTRIBUTE_NORMAL | host::FILE_FLAG_SEQUENTIAL_SCAN;
  if (write) flags |= host::FILE_FLAG_WRITE_THROUGH;
  host::HANDLE h = host::CreateFile(path, access, share, nullptr, host::OPEN_EXISTING, flags, 0);
  if (h == host::INVALID_HANDLE_VALUE) return LastError();
  FileNumber n = Numbers().Add(h);
  if (!n) {
    host::CloseHandle(h);
    return ERR_TOO_MANY_FILES;
  }
  if (file) *file = n;
  return 0;
}

int32_t OpenFileReadWrite(const FileSpec& spec, FileNumber* file) {
  return OpenFileRecord(spec, file, host::GENERIC_READ | host::GENERIC_WRITE);
}

int32_t ReadFileAt(ReadRequest& request) {
  request.bytesRead = 0;
  auto clearRest = [&] {
    if (request.buffer && request.count > request.bytesRead)
      std::memset(request.buffer + request.bytesRead, 0, request.count - request.bytesRead);
  };
  host::HANDLE h = request.file ? Numbers().Get(request.file) : 0;
  if (!h) {
    clearRest();
    return ERR_FILE_NOT_FOUND;
  }
  // The offset is unsigned: pass the high half explicitly so offsets past
  // 2 GiB are not taken as negative.
  host::LONG high = 0;
  // 0xFFFFFFFF is both the failure mark and a valid low half of a position, so the last error is
  // cleared first and then decides which it is.
  host::SetLastError(host::ERROR_SUCCESS);
  if (host::SetFilePointer(h, static_cast<host::LONG>(request.offset), &high, host::FILE_BEGIN) ==
          host::INVALID_SET_FILE_POINTER &&
      host::GetLastError() != host::ERROR_SUCCESS) {
    int32_t error = LastError();
    clearRest();
    return error;
  }
  host::DWORD got = 0;
  if (!host::ReadFile(h, request.buffer, request.count, &got, nullptr)) {
    int32_t error = LastError();
    request.bytesRead = got;
    clearRest();
    return error;
  }
  request.bytesRead = got;
  // Reading 100 bytes where 40 are left gives bytesRead 40, zeroes bytes 40 to 99 and still
  // answers 0.
  clearRest();
  return 0;
}

int32_t CloseFileRecord(FileNumber file) {
  // The number is free again even when CloseHandle then fails.
  host::HANDLE h = file ? Numbers().Take(file) : 0;
  if (!h) return ERR_FILE_NOT_FOUND;
  return host::CloseHandle(h) ? 0 : LastError();
}

int32_t GetFileRecordSize(FileNumber file, uint32_t* size) {
  if (size) *size = 0;
  if (!file) return 0;
  host::HANDLE h = Numbers().Get(file);
  if (!h) return ERR_FILE_NOT_FOUND;
  host::SetLastError(host::ERROR_SUCCESS);
  host::DWORD high = 0;
  host::DWORD low = host::GetFileSize(h, &high);
  if (low == host::INVALID_FILE_SIZE && host::GetLastError() != host::ERROR_SUCCESS) return LastError();
  // A size of 4 GiB or more cannot be read into 32 bits: its low half
  // would pass for the size of a small file.
  if (high != 0) return static_cast<int32_t>(host::ERROR_FILE_TOO_LARGE);
  if (size) *size = low;
  return 0;
}

host::HANDLE FileRecordHandle(FileNumber file) { return file ? Numbers().Get(file) : 0; }

}  // namespace orvandel
