// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/output_file.h"

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "files/stop_guard.h"
#include "files/temporary_files.h"

namespace velk {
namespace {

namespace sys = file_system;

// Whether `name` can take a new file: nothing there, a regular file or a
// link this process may replace, and none of the inputs. The name is
// looked at once; *found is what stands there.
bool replaceable(DiskInterface& disk, const std::string& name, std::span<const FileIdentity> inputs,
                 sys::Entry* found) {
  *found = disk.look_at(name);
  if (is_one_of(found->identity, inputs)) return false;
  return disk.may_replace(name, *found);
}

// One output's steps in the commit, so that they can be undone.
struct Placement {
  OutputFile* output;
  DiskInterface* disk;
  std::string earlier;  // where the earlier file was moved aside, or empty
  bool placed = false;  // the new file has the name
};

// Puts every name back as it was, in reverse: a new file placed goes back
// to its temporary (which the run then removes), an earlier file back to
// its name.
void undo(const std::vector<Placement>& steps) {
  for (auto step = steps.rbegin(); step != steps.rend(); ++step) {
    if (step->placed) (void)step->disk->move(step->output->name(), step->output->temporary());
    if (!step->earlier.empty()) (void)step->disk->move(step->earlier, step->output->name());
  }
}

// Makes the names in each folder where the commit moved anything durable.
void flush_folders(const std::vector<Placement>& steps) {
  std::vector<std::string> folders;
  for (const Placement& step : steps) {
    const std::string folder = sys::folder_of(step.output->name());
    if (std::find(folders.begin(), folders.end(), folder) == folders.end()) {
      folders.push_back(folder);
      step.disk->flush_folder(folder);
    }
  }
}

}  // namespace

bool OutputFile::create(const std::string& name, DiskInterface& disk,
                        std::span<const FileIdentity> inputs) {
  discard();
  sys::Entry earlier;
  if (!replaceable(disk, name, inputs, &earlier)) return false;
  // Made and put in the stop handler's table together.
  StopsHeld stops;
  std::string made;
  int fd = -1;
  for (int attempt = 0; attempt < 4 && fd < 0; ++attempt) {
    made = temporary_path(name, ".tmp");
    fd = disk.create_new(made, earlier);
    if (fd < 0 && errno != EEXIST) return false;
    if (fd < 0) draw_new_token();  // someone has made this run's name: draw another
  }
  if (fd < 0) return false;
  disk_ = &disk;
  name_ = name;
  temporary_ = made;
  made_ = disk.identity_of(fd);
  fd_ = fd;
  failed_ = false;
  written_ = false;
  registered_ = disk.register_temporary(temporary_);
  return true;
}

bool OutputFile::reopen() {
  if (!pending()) return false;
  (void)close();
  fd_ = disk_->open_emptied(temporary_);
  failed_ = false;
  if (fd_ >= 0 && !(disk_->identity_of(fd_) == made_)) {
    // Not the file this run made: someone put another in its place.
    (void)disk_->close_file(fd_);
    fd_ = -1;
  }
  return fd_ >= 0;
}

void OutputFile::write(std::span<const std::uint8_t> bytes) {
  while (!bytes.empty() && !failed_) {
    const long n = disk_->write_some(fd_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      failed_ = true;
      break;
    }
    bytes = bytes.subspan(static_cast<std::size_t>(n));
    written_ = true;
  }
}

bool OutputFile::close() {
  if (fd_ < 0) return true;
  if (written_ && !disk_->flush_to_disk(fd_)) failed_ = true;  // nothing written: nothing to flush
  written_ = false;
  if (!disk_->close_file(fd_)) failed_ = true;
  fd_ = -1;
  return !failed_;
}

void OutputFile::discard() {
  (void)close();
  if (!pending()) return;
  StopsHeld stops;
  disk_->remove_entry(temporary_);
  disk_->unregister_temporary(registered_);
  registered_ = -1;
  temporary_.clear();
}

bool OutputFile::replaceable_now(std::span<const FileIdentity> inputs) const {
  sys::Entry found;
  return pending() && disk_->look_at(temporary_).identity == made_ &&
         replaceable(*disk_, name_, inputs, &found);
}

const OutputFile* commit_all(std::span<OutputFile* const> outputs,
                             std::span<const FileIdentity> inputs) {
  const auto unready = std::find_if(outputs.begin(), outputs.end(), [&](OutputFile* output) {
    return !output->close() || !output->replaceable_now(inputs);
  });
  if (unready != outputs.end()) return *unready;
  const OutputFile* failed = nullptr;
  {
    StopsHeld stops;
    std::vector<Placement> steps;
    // The earlier files aside: a name that cannot be moved (held open by
    // another program, another user's) shows before any new file is in place.
    for (OutputFile* output : outputs) {
      DiskInterface& disk = *output->disk_;
      steps.push_back({output, &disk, {}, false});
      if (disk.look_at(output->name()).kind == sys::EntryKind::absent) continue;
      const std::string earlier = temporary_path(output->name(), ".old");
      if (!disk.move(output->name(), earlier)) {
        failed = output;
        break;
      }
      steps.back().earlier = earlier;
    }
    for (Placement& step : steps) {
      if (failed != nullptr) break;
      step.disk->unhide(step.output->temporary());
      if (!step.disk->move(step.output->temporary(), step.output->name())) {
        failed = step.output;
        break;
      }
      step.placed = true;
    }
    if (failed != nullptr) {
      undo(steps);
    } else {
      for (Placement& step : steps) {
        if (!step.earlier.empty()) step.disk->remove_entry(step.earlier);
        step.disk->unregister_temporary(step.output->registered_);
        step.output->registered_ = -1;
        step.output->temporary_.clear();
      }
    }
    flush_folders(steps);
  }
  return failed;
}

}  // namespace velk
