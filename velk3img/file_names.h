// SPDX-License-Identifier: GPL-3.0-or-later
// File names as velk3img holds them, UTF-8 strings (as its command line
// gives them), and as the system takes them. On Linux the bytes pass as they
// are; on Windows, whose names are UTF-16, they are converted both ways, so
// that names with Cyrillic letters (or any other) work whatever the code
// page.
#ifndef VELK3IMG_FILE_NAMES_H_
#define VELK3IMG_FILE_NAMES_H_

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "files/file_identity.h"
#include "message.h"

namespace velk::img {

std::filesystem::path path_of(const std::string& name);
std::string name_of(const std::filesystem::path& path);

// std::fopen of the file that `name` names. A file opened for reading is
// noted as one the command reads (files_read).
std::FILE* open_file(const std::string& name, const char* mode);

// The bytes of the file that `name` names, when it is a file of at most
// `longest` bytes; nullopt with *error saying what is wrong otherwise: a
// folder, a device, a pipe or a socket is refused before anything of it is
// read (a pipe never holds the command up waiting for a writer), and a
// longer file with too_long(its length) before more than `longest` bytes
// of it are read. Noted as a file the command reads, as with open_file.
std::optional<std::string> read_input_file(const std::string& name, std::uintmax_t longest,
                                           std::optional<Message>* error,
                                           Message (*too_long)(std::uintmax_t));

// The files this run of velk3img has opened for reading, which none of its
// outputs may ever replace.
const std::vector<velk::FileIdentity>& files_read();

}  // namespace velk::img

#endif  // VELK3IMG_FILE_NAMES_H_
