// SPDX-License-Identifier: GPL-3.0-or-later
#include "zip_archive.h"

#include <minizip/zip.h>

#include <algorithm>
#include <cstring>
#include <ctime>

namespace velk::web {

namespace {

// The zip as minizip writes it: into a growing vector, with seeks back to
// complete each file's header.
struct MemoryZip {
  std::vector<std::uint8_t> bytes;
  std::size_t at = 0;
};

voidpf open_memory(voidpf opaque, const char*, int) { return opaque; }

uLong read_memory(voidpf, voidpf stream, void* buffer, uLong size) {
  auto* zip = static_cast<MemoryZip*>(stream);
  const std::size_t got = std::min<std::size_t>(size, zip->bytes.size() - zip->at);
  std::memcpy(buffer, zip->bytes.data() + zip->at, got);
  zip->at += got;
  return static_cast<uLong>(got);
}

uLong write_memory(voidpf, voidpf stream, const void* buffer, uLong size) {
  auto* zip = static_cast<MemoryZip*>(stream);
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
  std::size_t base = 0;
  if (origin == ZLIB_FILEFUNC_SEEK_CUR) base = zip->at;
  if (origin == ZLIB_FILEFUNC_SEEK_END) base = zip->bytes.size();
  if (base + offset > zip->bytes.size()) return -1;
  zip->at = base + offset;
  return 0;
}

int close_memory(voidpf, voidpf) { return 0; }
int no_error(voidpf, voidpf) { return 0; }

}  // namespace

std::vector<std::uint8_t> zip_archive(const FileSet& files) {
  MemoryZip memory;
  zlib_filefunc_def functions{open_memory, read_memory,  write_memory, tell_memory,
                              seek_memory, close_memory, no_error,     &memory};
  zipFile zip = zipOpen2("velk3.zip", APPEND_STATUS_CREATE, nullptr, &functions);
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  zip_fileinfo info{};
  info.tmz_date = {local.tm_sec,  local.tm_min, local.tm_hour,
                   local.tm_mday, local.tm_mon, local.tm_year + 1900};
  for (const NamedFile& file : files.files) {
    zipOpenNewFileInZip(zip, file.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                        Z_BEST_COMPRESSION);
    zipWriteInFileInZip(zip, file.bytes.data(), static_cast<unsigned>(file.bytes.size()));
    zipCloseFileInZip(zip);
  }
  zipClose(zip, nullptr);
  return std::move(memory.bytes);
}

}  // namespace velk::web
