// SPDX-License-Identifier: GPL-3.0-or-later
// An output in this process, on the system's disk in a scratch folder: it
// stays a temporary until committed, replaces only the name it was given (a
// link there, never what the link leads to), never an input, and leaves
// nothing when discarded; a set of outputs takes its names all together or
// not at all.
#include "files/output_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "files/folder_lock.h"
#include "files/input_file.h"
#include "files/system_disk.h"
#include "support/program_run.h"

namespace velk {
namespace {

namespace fs = std::filesystem;
using test::ScratchFolder;
using test::snapshot_differences;

// The path of `name` in the folder, as the files classes take it.
std::string at(const ScratchFolder& folder, const std::string& name) {
  return (folder / name).string();
}

// The folder with its separator, as the folder's lock takes it.
std::string folder_of(const ScratchFolder& folder) { return folder.path().string() + "/"; }

std::vector<std::uint8_t> bytes_of(const std::string& text) {
  return std::vector<std::uint8_t>(text.begin(), text.end());
}

// commit_all returns the output that could not take its name, or nullptr when the whole set did.
// No inputs are passed here, so a test about protecting inputs has to call commit_all itself.
bool commit_one(OutputFile& out) {
  OutputFile* const one[] = {&out};
  return commit_all(one) == nullptr;
}

TEST(OutputFile, StaysAHiddenTemporaryUntilCommitted) {
  ScratchFolder folder;
  folder.write("velk3.bin", "earlier");
  SystemDisk disk;
  OutputFile out;
  ASSERT_TRUE(out.create(at(folder, "velk3.bin"), disk));
  out.write(bytes_of("new bytes"));
  // Closed before the temporary is read by its path, so that the check below sees all the bytes.
  ASSERT_TRUE(out.close());
  EXPECT_EQ(folder.read("velk3.bin"), "earlier");
  EXPECT_EQ(folder.read(out.temporary()), "new bytes");
  // Taken before the commit, while the temporary still exists under this name.
  const fs::path temporary = out.temporary();
  // A rename cannot cross file systems, so the temporary has to lie in the same folder as the name
  // it will take.
  EXPECT_EQ(temporary.parent_path(), folder.path()) << "not beside its output";
  EXPECT_TRUE(temporary.filename().string().starts_with(".velk3ris-")) << out.temporary();
  ASSERT_TRUE(commit_one(out));
  EXPECT_EQ(folder.read("velk3.bin"), "new bytes");
  EXPECT_EQ(folder.files().size(), 1u) << "a temporary is still there";
}

TEST(OutputFile, ADiscardedOutputLeavesNothing) {
  ScratchFolder folder;
  SystemDisk disk;
  {
    // The inner block ends the output's life before the folder is looked at; its destructor is
    // what must remove the temporary.
    OutputFile out;
    ASSERT_TRUE(out.create(at(folder, "G010DS11.bin"), disk));
    out.write(bytes_of("half"));
    // Destroyed without commit, as when a stop unwinds the run.
  }
  EXPECT_TRUE(folder.snapshot().empty());
}

TEST(OutputFile, ReopenEmptiesTheTemporaryButNotAFilePutInItsPlace) {
  ScratchFolder folder;
  SystemDisk disk;
  OutputFile out;
  ASSERT_TRUE(out.create(at(folder, "velk3.bin"), disk));
  out.write(bytes_of("first"));
  ASSERT_TRUE(out.close());
  ASSERT_TRUE(out.reopen());
  // Shorter than "first" on purpose: if reopen() did not empty the temporary, the committed file
  // would read "2ndst".
  out.write(bytes_of("2nd"));
  // Committed without a close() after the last write, so commit_all has to cope with an output
  // that is still open.
  ASSERT_TRUE(commit_one(out));
  EXPECT_EQ(folder.read("velk3.bin"), "2nd");

  OutputFile other;
  ASSERT_TRUE(other.create(at(folder, "velk3.bin"), disk));
  ASSERT_TRUE(other.close());
  // The closed temporary is swapped for a link to another file. A reopen that followed the link
  // would empty notes.txt, so it must fail and leave those bytes alone.
  fs::remove(folder / other.temporary());
  fs::create_directory(folder / "elsewhere");
  folder.write("elsewhere/notes.txt", "someone's notes");
  fs::create_symlink("elsewhere/notes.txt", folder / other.temporary());
  EXPECT_FALSE(other.reopen());
  EXPECT_EQ(folder.read("elsewhere/notes.txt"), "someone's notes");
}

TEST(OutputFile, TwoOutputsGetTemporariesOfTheirOwnEvenWithTheSameName) {
  ScratchFolder folder;
  SystemDisk disk;
  OutputFile first, second;
  ASSERT_TRUE(first.create(at(folder, "velk3.bin"), disk));
  // A name of this run's made by someone else beforehand is passed over.
  const std::string planted = first.temporary();
  // Frees the temporary's name so that a foreign file can be put there. The name was copied first,
  // as the output gives it up here.
  first.discard();
  folder.write(planted, "not the program's");
  ASSERT_TRUE(second.create(at(folder, "velk3.bin"), disk));
  EXPECT_NE(second.temporary(), planted);
  EXPECT_EQ(folder.read(planted), "not the program's");
}

// What stands under an output's name decides whether it can be made, and
// what a committed output leaves: the new file under the name, and
// everything a link there led to as it was.
struct NameCase {
  const char* title;
  // A plain function pointer, which the lambdas below can convert to because they capture nothing.
  // It runs after the folder "elsewhere" exists, so its links can lead there.
  void (*prepare)(const ScratchFolder&);
  // What create() must return; a refusal has to come at that point, before anything is written.
  bool can_be_made;
};
// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// NameCase.
void PrintTo(const NameCase& c, std::ostream* os) { *os << c.title; }

class OutputName : public ::testing::TestWithParam<NameCase> {};

TEST_P(OutputName, IsReplacedItselfOrRefused) {
  const NameCase& c = GetParam();
  ScratchFolder folder;
  fs::create_directory(folder / "elsewhere");
  folder.write("elsewhere/notes.txt", "someone's notes");
  c.prepare(folder);
  // Not const, because the entry for out.bin is erased below before the comparison.
  auto before = folder.snapshot();
  SystemDisk disk;
  OutputFile out;
  ASSERT_EQ(out.create(at(folder, "out.bin"), disk), c.can_be_made);
  if (!c.can_be_made) {
    // This also shows that a refused create() leaves no temporary behind.
    EXPECT_EQ(snapshot_differences(before, folder.snapshot()), "")
        << "a refused output changed the folder";
    return;
  }
  out.write(bytes_of("new"));
  ASSERT_TRUE(commit_one(out));
  auto after = folder.snapshot();
  // The "file:" prefix shows that a regular file now stands under the name, not the link that was
  // there.
  EXPECT_EQ(after["out.bin"], "file:new");
  after.erase("out.bin");
  // Only out.bin may differ, so it is taken out of both sides; the temporary, or a change to
  // notes.txt, would still show. Where nothing stood under the name, this erase does nothing.
  before.erase("out.bin");
  EXPECT_EQ(snapshot_differences(before, after), "") << "more than the name changed";
}

// A rename replaces a link itself without resolving it, so even a loop or a link to a folder can
// be replaced. Had the output been written through the name, /dev/full would fail each write and
// the loop could not be opened. A real folder cannot be replaced by renaming a file onto it. A
// fifo could be, so its refusal is a rule of create() and not of the system.
INSTANTIATE_TEST_SUITE_P(
    Cases, OutputName,
    ::testing::Values(
        NameCase{"Nothing", [](const ScratchFolder&) {}, true},
        NameCase{"AFile", [](const ScratchFolder& f) { f.write("out.bin", "x"); }, true},
        NameCase{"ALinkToAFileElsewhere",
                 [](const ScratchFolder& f) {
                   fs::create_symlink("elsewhere/notes.txt", f / "out.bin");
                 },
                 true},
        NameCase{"ADanglingLinkOutOfTheFolder",
                 [](const ScratchFolder& f) {
                   fs::create_symlink("elsewhere/new/.bashrc", f / "out.bin");
                 },
                 true},
        NameCase{"ALinkToADevice",
                 [](const ScratchFolder& f) { fs::create_symlink("/dev/full", f / "out.bin"); },
                 true},
        NameCase{"ALinkLoop",
                 [](const ScratchFolder& f) { fs::create_symlink("out.bin", f / "out.bin"); },
                 true},
        NameCase{"ALinkToAFolder",
                 [](const ScratchFolder& f) { fs::create_symlink("elsewhere", f / "out.bin"); },
                 true},
        NameCase{"AFolder", [](const ScratchFolder& f) { fs::create_directory(f / "out.bin"); },
                 false},
        NameCase{"AFifo", [](const ScratchFolder& f) { ::mkfifo((f / "out.bin").c_str(), 0644); },
                 false}),
    [](const auto& info) { return std::string(info.param.title); });

TEST(OutputFile, NeverReplacesAnInputByAnyName) {
  ScratchFolder folder;
  folder.write("G512DS1.bin", "the source chip image");
  // Two names for one file: comparing paths would not see that G512DS11.bin is the input, so the
  // check has to go by the file's identity.
  fs::create_hard_link(folder / "G512DS1.bin", folder / "G512DS11.bin");
  const auto before = folder.snapshot();
  SystemDisk disk;
  InputFile source;
  ASSERT_TRUE(source.open(at(folder, "G512DS1.bin").c_str(), disk));
  const FileIdentity inputs[] = {source.identity()};
  OutputFile out;
  EXPECT_FALSE(out.create(at(folder, "G512DS11.bin"), disk, inputs)) << "a hard link to an input";
  EXPECT_EQ(snapshot_differences(before, folder.snapshot()), "");

  // Made while the name was free, then the name became the input's.
  fs::remove(folder / "G512DS11.bin");
  ASSERT_TRUE(out.create(at(folder, "G512DS11.bin"), disk, inputs));
  fs::create_hard_link(folder / "G512DS1.bin", folder / "G512DS11.bin");
  OutputFile* const one[] = {&out};
  // The inputs are given to the commit again because what stands under the name may have changed
  // since create(). The result is the output that was stopped, not just a failure.
  EXPECT_EQ(commit_all(one, inputs), &out);
  EXPECT_EQ(folder.read("G512DS1.bin"), "the source chip image");
}

TEST(OutputFile, AReplacedFileKeepsItsPermissionsButNeverSetId) {
  ScratchFolder folder;
  folder.write("velk3.bin", "earlier");
  // Mode 0640 with both set-id bits added.
  fs::permissions(folder / "velk3.bin", fs::perms::owner_read | fs::perms::owner_write |
                                            fs::perms::group_read | fs::perms::set_uid |
                                            fs::perms::set_gid);
  SystemDisk disk;
  OutputFile out;
  ASSERT_TRUE(out.create(at(folder, "velk3.bin"), disk));
  ASSERT_TRUE(commit_one(out));
  // perms::mask covers the set-id bits as well as the read, write and execute ones, so equality
  // proves that 0640 was kept and both set-id bits were dropped.
  EXPECT_EQ(fs::status(folder / "velk3.bin").permissions() & fs::perms::mask,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// A set of three, each name in turn made unreplaceable after creation, with
// and without earlier files: all keep their old files (or stay free).
class CommitAll : public ::testing::TestWithParam<std::tuple<int, bool>> {};

TEST_P(CommitAll, RenamesNothingIfANameWasTakenMeanwhile) {
  const auto [taken, earlier] = GetParam();
  const char* const names[] = {"G512DS11.bin", "G512DS22.bin", "velk3.bin"};
  ScratchFolder folder;
  if (earlier) {
    for (const char* name : names) folder.write(name, std::string("earlier ") + name);
  }
  SystemDisk disk;
  OutputFile outputs[3];
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(outputs[i].create(at(folder, names[i]), disk));
    outputs[i].write(bytes_of("new"));
  }
  // A folder under the name makes the rename impossible. When there was no earlier file, remove()
  // finds nothing and simply returns false.
  fs::remove(folder / names[taken]);
  fs::create_directory(folder / names[taken]);
  // Taken with the three temporaries in place, so the comparison below also demands that a failed
  // commit leaves them there, for the outputs themselves to remove later.
  const auto before = folder.snapshot();
  OutputFile* const all[] = {&outputs[0], &outputs[1], &outputs[2]};
  // With taken = 2 the first two names could be replaced without trouble, so renaming one by one
  // and stopping at the failure would leave a mixed set; the snapshot would show that.
  EXPECT_EQ(commit_all(all), &outputs[taken]);
  EXPECT_EQ(snapshot_differences(before, folder.snapshot()), "");
}

// Three positions, each with and without earlier files: six runs.
INSTANTIATE_TEST_SUITE_P(EachName, CommitAll,
                         ::testing::Combine(::testing::Values(0, 1, 2), ::testing::Bool()));

TEST(FolderLock, OneHolderAtATimeAndNothingLeftBehind) {
  ScratchFolder folder;
  SystemDisk disk;
  FolderLock first;
  ASSERT_TRUE(first.take(folder_of(folder), disk, 0));
  EXPECT_TRUE(first.held());
  FolderLock second;
  // Both locks are in one process, so the lock must also exclude a second holder there; a POSIX
  // record lock, which belongs to the process, would let it in.
  EXPECT_FALSE(second.take(folder_of(folder), disk, 100))
      << "a second holder while the first holds it";
  first.release();
  EXPECT_TRUE(folder.snapshot().empty()) << "the lock file stayed";
  // The same object that was refused before: a failed take() must leave it fit for another try.
  EXPECT_TRUE(second.take(folder_of(folder), disk, 0));
  second.release();
  EXPECT_TRUE(folder.snapshot().empty());
}

TEST(FolderLock, SweepsDeadRunsTemporariesAndPutsBackAFileMovedAside) {
  ScratchFolder folder;
  folder.write(".velk3ris-0123456789abcdef-velk3.bin.tmp", "cut short");
  // There is no G512DS11.bin in the folder, so this is the only copy of the earlier image and has
  // to return to its own name. For G512DS22.bin below a file is in place, so its .old copy is
  // removed instead.
  folder.write(".velk3ris-0123456789abcdef-G512DS11.bin.old", "the earlier image");
  folder.write(".velk3ris-0123456789abcdef-G512DS22.bin.old", "an earlier image, superseded");
  folder.write("G512DS22.bin", "the image in place");
  // Has the prefix but neither the sixteen hex digits nor a .tmp or .old ending, so the sweep must
  // not take it for a leftover.
  folder.write(".velk3ris-notes.txt", "not the program's");
  SystemDisk disk;
  FolderLock lock;
  ASSERT_TRUE(lock.take(folder_of(folder), disk, 0));
  lock.release();
  // The folder's complete contents, so a lock file left after release() would fail the comparison
  // too.
  const std::map<std::string, std::string> expected = {
      {".velk3ris-notes.txt", "file:not the program's"},
      {"G512DS11.bin", "file:the earlier image"},
      {"G512DS22.bin", "file:the image in place"}};
  EXPECT_EQ(snapshot_differences(expected, folder.snapshot()), "");
}

}  // namespace
}  // namespace velk
