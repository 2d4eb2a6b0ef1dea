// SPDX-License-Identifier: GPL-3.0-or-later
// The hidden files a run keeps beside its outputs until they take their
// names: ".velk3ris-TOKEN-NAME.tmp" for a new file being written, and
// ".velk3ris-TOKEN-NAME.old" for an earlier file moved aside while the new
// ones take their names. TOKEN is 16 hexadecimal digits drawn at random
// once per run, so no two runs (not even two with the same process number
// in two containers sharing a folder) ever choose the same name, and
// nobody can create a run's names before it does.
//
// The table of a run's temporaries is what its stop handler removes: fixed
// buffers and flags, nothing it would have to allocate or lock. The system
// disk puts the temporaries in it (system_disk.h).
#ifndef VELK_FILES_TEMPORARY_FILES_H_
#define VELK_FILES_TEMPORARY_FILES_H_

#include <string>

#include "files/disk_interface.h"

namespace velk {

// "FOLDER.velk3ris-TOKEN-NAME" and the ending (".tmp" or ".old") for
// `path`, which is FOLDER and NAME.
std::string temporary_path(const std::string& path, const char* ending);

// Fresh random digits for this run's names, after a name was found taken.
void draw_new_token();

// Puts a path in the table the stop handler reads; -1 when the table is
// full or the path too long (it is then not removed on a stop).
int register_temporary(const std::string& path);
void unregister_temporary(int index);

// Removes every path in the table. For the stop handlers: safe in a signal
// handler, and on Windows first waits for a change under way to be whole.
void remove_temporaries_on_stop();

// Removes the temporaries of earlier runs in `folder` (with its separator;
// empty for the current one) on `disk`. Only to be called while holding the folder's
// lock: every run holds it while it has temporaries, so every other run's
// are dead. An earlier file moved aside by a run that died before putting
// it back is put back when its name is free, and removed otherwise.
void sweep_temporaries(DiskInterface& disk, const std::string& folder);

}  // namespace velk

#endif  // VELK_FILES_TEMPORARY_FILES_H_
