// SPDX-License-Identifier: GPL-3.0-or-later
#include "zip_archive.h"

#include <minizip/zip.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <optional>

namespace velk::web {

namespace {

// The zip as minizip writes it: into a growing vector, with seeks back to
// complete each file's header.
struct MemoryZip {
  std::vector<std::uint8_t> bytes;
  // Stays between 0 and the size of bytes: seek_memory refuses to go past the end, and writes grow
  // the vector first. read_memory's subtraction relies on this.
  std::size_t at = 0;
};

// The opaque pointer is zip_archive's MemoryZip, handed back as the stream that the other
// callbacks receive. The file name and mode play no part.
voidpf open_memory(voidpf opaque, const char*, int) { return opaque; }

uLong read_memory(voidpf, voidpf stream, void* buffer, uLong size) {
  auto* zip = static_cast<MemoryZip*>(stream);
  // A read near the end is cut short: with 100 bytes and at 96, asking for 10 gives 4.
  const std::size_t got = std::min<std::size_t>(size, zip->bytes.size() - zip->at);
  std::memcpy(buffer, zip->bytes.data() + zip->at, got);
  zip->at += got;
  return static_cast<uLong>(got);
}

uLong write_memory(voidpf, voidpf stream, const void* buffer, uLong size) {
  auto* zip = static_cast<MemoryZip*>(stream);
  // Grows only for what passes the end, so a header can be completed in place: with 100 bytes,
  // writing 12 at 14 keeps the size, writing 12 at 96 makes it 108.
  if (zip->at + size > zip->bytes.size()) zip->bytes.resize(zip->at + size);
  std::memcpy(zip->bytes.data() + zip->at, buffer, size);
  zip->at += size;
  return size;
}

long tell_memory(voidpf, voidpf stream) {
  return static_cast<long>(static_cast<MemoryZip*>(stream)->at);
}

long seek_memory(voidpf, voidpf stream, uLong offset, int origin) {
  auto* zip = static_cast<MemoryZip*>(stream);
  // Stays 0 for a seek from the start.
  std::size_t base = 0;
  if (origin == ZLIB_FILEFUNC_SEEK_CUR) base = zip->at;
  if (origin == ZLIB_FILEFUNC_SEEK_END) base = zip->bytes.size();
  // The end itself is allowed, as that is where appending goes on.
  if (base + offset > zip->bytes.size()) return -1;
  zip->at = base + offset;
  return 0;
}

// Frees nothing: zip_archive owns the bytes and still needs them after zipClose.
int close_memory(voidpf, voidpf) { return 0; }
int no_error(voidpf, voidpf) { return 0; }

// The date of a file in the zip, in the fields minizip has (int in some of
// its versions, unsigned in others).
tm_zip zip_date(const std::tm& local) {
  tm_zip date{};
  using Field = decltype(date.tm_sec);
  date.tm_sec = static_cast<Field>(local.tm_sec);
  date.tm_min = static_cast<Field>(local.tm_min);
  date.tm_hour = static_cast<Field>(local.tm_hour);
  date.tm_mday = static_cast<Field>(local.tm_mday);
  date.tm_mon = static_cast<Field>(local.tm_mon);
  // std::tm counts years from 1900, minizip takes the full year: 125 becomes 2025. Months count
  // from 0 in both.
  date.tm_year = static_cast<Field>(local.tm_year + 1900);
  return date;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> zip_archive(const FileSet& files) {
  MemoryZip memory;
  zlib_filefunc_def functions{open_memory, read_memory,  write_memory, tell_memory,
                              seek_memory, close_memory, no_error,     &memory};
  zipFile zip = zipOpen2("velk3.zip", APPEND_STATUS_CREATE, nullptr, &functions);
  if (zip == nullptr) return std::nullopt;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  zip_fileinfo info{};
  info.tmz_date = zip_date(local);
  bool written = true;
  for (const NamedFile& file : files.files) {
    // After one failure, the && skips minizip for the remaining files.
    written = written &&
              zipOpenNewFileInZip(zip, file.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                  Z_DEFLATED, Z_BEST_COMPRESSION) == ZIP_OK &&
              zipWriteInFileInZip(zip, file.bytes.data(),
                                  static_cast<unsigned>(file.bytes.size())) == ZIP_OK &&
              zipCloseFileInZip(zip) == ZIP_OK;
  }
  // Closed in any case, so that minizip frees what it holds.
  written = zipClose(zip, nullptr) == ZIP_OK && written;
  if (!written) return std::nullopt;
  // Taken only after zipClose, which writes the zip's central directory.
  return std::move(memory.bytes);
}

}  // namespace velk::web
