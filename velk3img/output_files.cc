// SPDX-License-Identifier: GPL-3.0-or-later
#include "output_files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>

#include "file_names.h"
#include "files/file_system.h"
#include "files/folder_lock.h"
#include "files/output_file.h"
#include "files/stop_guard.h"
#include "files/system_disk.h"
#include "files/temporary_files.h"

namespace velk::img {
namespace {

namespace fs = std::filesystem;

// Why `name` cannot be written, as it is seen (or as the system says it).
Particular reason(DiskInterface& disk, const std::string& name, int error_number) {
  const fs::path folder = path_of(name).parent_path();
  std::error_code ec;
  if (!folder.empty() && !fs::is_directory(folder, ec)) {
    return Particular(message<MessageId::no_folder_for_it>(name_of(folder)));
  }
  const file_system::Entry entry = disk.look_at(name);
  if (is_one_of(entry.identity, files_read())) {
    return Particular(message<MessageId::file_this_command_reads>());
  }
  if (entry.kind == file_system::EntryKind::other) {
    return Particular(message<MessageId::something_else_stands_there>());
  }
  return Particular(std::strerror(error_number));
}

Message unwritable(const std::string& name, Particular why) {
  return about(name, message<MessageId::cannot_be_written>(std::move(why)));
}

Message unremovable(const std::string& name, Particular why) {
  return about(name, message<MessageId::cannot_be_removed>(std::move(why)));
}

}  // namespace

bool write_files(const std::vector<std::pair<std::string, std::string>>& files,
                 std::optional<Message>* error, const std::vector<std::string>& removed) {
  SystemDisk disk;  // before the locks and the outputs, which keep to it
  // Each folder written in is locked, in one order, for the whole write.
  std::vector<std::string> folders(files.size());
  std::transform(files.begin(), files.end(), folders.begin(),
                 [](const auto& file) { return file_system::folder_of(file.first); });
  std::sort(folders.begin(), folders.end());
  folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
  std::vector<std::unique_ptr<FolderLock>> locks;
  for (const std::string& folder : folders) {
    locks.push_back(std::make_unique<FolderLock>());
    errno = 0;
    if (!locks.back()->take(folder, disk)) {
      const int why = errno;
      const auto first = std::find_if(files.begin(), files.end(), [&](const auto& file) {
        return file_system::folder_of(file.first) == folder;
      });
      *error = unwritable(first->first,
                          locks.back()->busy()
                              ? Particular(message<MessageId::another_program_writes_there>())
                              : reason(disk, first->first, why));
      return false;
    }
  }
  std::vector<std::unique_ptr<OutputFile>> outputs;
  for (const auto& [name, bytes] : files) {
    outputs.push_back(std::make_unique<OutputFile>());
    OutputFile& out = *outputs.back();
    errno = 0;
    if (!out.create(name, disk, files_read())) {
      *error = unwritable(name, reason(disk, name, errno));
      return false;
    }
    out.write({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
    if (!out.close()) {
      *error = unwritable(name, reason(disk, name, errno));
      return false;
    }
  }
  // The files to go are moved aside before the new ones take their names,
  // and put back should those not; they are removed once all have. (Should
  // the run be stopped meanwhile, the next run in the folder puts them back
  // where their names are free: temporary_files.h.)
  std::vector<std::pair<std::string, std::string>> aside;  // name, where it went
  auto put_back = [&] {
    const StopsHeld stops;
    for (auto moved = aside.rbegin(); moved != aside.rend(); ++moved) {
      (void)disk.move(moved->second, moved->first);
    }
  };
  bool refused = false;
  {
    const StopsHeld stops;
    for (const std::string& name : removed) {
      const file_system::Entry entry = disk.look_at(name);
      if (entry.kind == file_system::EntryKind::absent) continue;
      errno = 0;
      const std::string earlier = temporary_path(name, ".old");
      if (is_one_of(entry.identity, files_read()) || entry.kind == file_system::EntryKind::other ||
          !disk.may_replace(name, entry) || !disk.move(name, earlier)) {
        *error = unremovable(name, reason(disk, name, errno));
        refused = true;
        break;
      }
      aside.emplace_back(name, earlier);
    }
  }
  if (refused) {
    put_back();
    return false;
  }
  std::vector<OutputFile*> all(outputs.size());
  std::transform(outputs.begin(), outputs.end(), all.begin(),
                 [](const auto& out) { return out.get(); });
  errno = 0;
  if (const OutputFile* failed = commit_all(all, files_read())) {
    const int why = errno;
    const std::string name(failed->name());
    *error = unwritable(name, reason(disk, name, why));
    put_back();
    return false;
  }
  const StopsHeld stops;
  for (const auto& moved : aside) disk.remove_entry(moved.second);
  return true;
}

}  // namespace velk::img
