// Faults made to happen for real on the disk under a running txtfind: files
// and directories that cannot be read or vanish, a full disk under the copy
// file, a file past 4 GiB, and entries that are no files at all.
#include <fcntl.h>
#include <grp.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ftw.h>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/errors.h"
#include "cli/txtfind_run.h"
#include "disk/read_ahead.h"
#include "tests/support/scripted_machine.h"
#include "tests/support/temp_drive.h"

namespace {

constexpr uid_t nobody = 65534;

struct Outcome {
  int status = -1;
  std::vector<std::string> errors;
  std::vector<std::string> output;
};

int chownEntry(const char* path, const struct stat*, int, struct FTW*) {
  return lchown(path, nobody, nobody);
}

// Runs txtfind on `arguments` as the user nobody, in a child process when the
// tests run as root (whom permissions never stop), so that a permission
// refuses a read as it refuses any user's. `script` prepares the machine.
Outcome runAsUser(const TempDrive& drive, const std::vector<std::string>& arguments,
                  const std::function<void(ScriptedBackend&)>& script = {}) {
  auto runHere = [&] {
    ScriptedBackend& machine = installScriptedMachine(0);
    if (script) script(machine);
    Outcome outcome;
    outcome.status = runTxtfind(arguments);
    outcome.errors = machine.errors;
    outcome.output = machine.output;
    return outcome;
  };
  if (geteuid() != 0) return runHere();
  nftw(drive.root().c_str(), chownEntry, 16, FTW_PHYS);
  // The read-ahead threads of earlier runs must not be running at the fork,
  // where one of them could hold the lock the child then waits on for ever.
  endReadAhead();
  int channel[2];
  if (pipe(channel) != 0) return {};
  pid_t child = fork();
  if (child == 0) {
    close(channel[0]);
    if (setgroups(0, nullptr) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0) _exit(3);
    Outcome outcome = runHere();
    std::string report = std::to_string(outcome.status) + "\n";
    for (const std::string& e : outcome.errors) report += "E" + e + "\n";
    for (const std::string& o : outcome.output) report += "O" + o + "\n";
    if (write(channel[1], report.data(), report.size()) != ssize_t(report.size())) _exit(4);
    _exit(0);
  }
  close(channel[1]);
  std::string report;
  char buffer[4096];
  for (ssize_t got; (got = read(channel[0], buffer, sizeof buffer)) > 0;) report.append(buffer, size_t(got));
  close(channel[0]);
  int childStatus = 0;
  waitpid(child, &childStatus, 0);
  Outcome outcome;
  size_t start = 0;
  for (size_t end; (end = report.find('\n', start)) != std::string::npos; start = end + 1) {
    std::string line = report.substr(start, end - start);
    if (start == 0) outcome.status = std::stoi(line);
    else if (line[0] == 'E') outcome.errors.push_back(line.substr(1));
    else outcome.output.push_back(line.substr(1));
  }
  return outcome;
}

// Whether a child of this process can become the user nobody (a container
// may keep root from changing its user).
bool canBecomeNobody() {
  pid_t child = fork();
  if (child == 0) _exit(setgroups(0, nullptr) == 0 && setgid(nobody) == 0 && setuid(nobody) == 0 ? 0 : 1);
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class Faults : public ::testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() == 0 && !canBecomeNobody()) GTEST_SKIP() << "root here cannot become the user nobody";
    chmod(drive.root().c_str(), 0755);
  }
  TempDrive drive;
};

TEST_F(Faults, aFileThatCannotBeReadEndsTheSearchWithItsName) {
  drive.write("NOTES/A.TXT", "main street\r\n");
  drive.write("NOTES/B.TXT", "main road\r\n");
  chmod(drive.host("NOTES/B.TXT").c_str(), 0);
  for (const std::string place : {"C:\\NOTES\\B.TXT", "C:\\NOTES\\*.TXT"}) {
    Outcome outcome = runAsUser(drive, {place, "\"main\""});
    EXPECT_EQ(outcome.status, 2) << place;
    EXPECT_EQ(outcome.errors, std::vector<std::string>{"txtfind: C:\\NOTES\\B.TXT: Permission denied"}) << place;
  }
}

TEST_F(Faults, aSearchListTheHostRefusesIsNamedWithTheReasonNotCalledMissing) {
  drive.write("L/LOCKED.LST", "C:\\NOTES\\A.TXT\r\n");
  drive.write("NOTES/A.TXT", "main street\r\n");
  chmod(drive.host("L/LOCKED.LST").c_str(), 0);
  Outcome outcome = runAsUser(drive, {"-C:\\L\\LOCKED.LST", "\"main\""});
  EXPECT_EQ(outcome.status, 2);
  EXPECT_EQ(outcome.errors, std::vector<std::string>{"txtfind: C:\\L\\LOCKED.LST: Permission denied"});
  for (const std::string& line : outcome.output) EXPECT_EQ(line.find("DOES NOT EXIST"), std::string::npos) << line;
}

TEST_F(Faults, aStartDirectoryTheWalkMayNotReadLeavesNoListBehind) {
  drive.write("LOCKED/A.TXT", "main street\r\n");
  chmod(drive.host("LOCKED").c_str(), 0);
  Outcome outcome = runAsUser(drive, {"C:\\LOCKED\\*.TXT", "\"main\"", "-r", "//C:\\OUT.TXT"});
  chmod(drive.host("LOCKED").c_str(), 0755);
  EXPECT_EQ(outcome.status, 2);
  EXPECT_EQ(outcome.errors, std::vector<std::string>{"txtfind: C:\\LOCKED: Permission denied"});
  for (const char* list : {"DRCT$$$$.DAT", "DRCT$$$2.DAT", "DRCT$$$3.DAT"}) EXPECT_FALSE(drive.exists(list)) << list;
}

TEST_F(Faults, aFileRemovedBetweenTheListingAndItsOpeningIsPassedOver) {
  ReadAheadThreads none(0);  // opened at its turn: a file a thread read before is searched as it was read
  std::string lines;
  for (int i = 0; i < 200; ++i) lines += "a main line " + std::string(56, '.') + "\r\n";
  drive.write("NOTES/A.TXT", lines);
  drive.write("NOTES/B.TXT", "main road\r\n");
  drive.write("NOTES/C.TXT", "main square\r\n");
  Outcome outcome = runAsUser(drive, {"C:\\NOTES\\*.TXT", "\"main\""}, [this](ScriptedBackend& m) {
    m.runAt(1, [this] { unlink(drive.host("NOTES/B.TXT").c_str()); });
  });
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(fileHeaders(outcome.output), (std::vector<std::string>{"C:\\NOTES\\A.TXT", "C:\\NOTES\\C.TXT"}));
  EXPECT_TRUE(outcome.errors.empty()) << ::testing::PrintToString(outcome.errors);
}

// The tree of the walk tests, and the two faults a directory can meet.
void writeTree(const TempDrive& drive) {
  drive.write("DOCS/A.TXT", "main one\r\n");
  drive.write("DOCS/A1/C.TXT", "main two\r\n");
  drive.write("DOCS/A1/DEEP/D.TXT", "main three\r\n");
  drive.write("DOCS/B/E.TXT", "main four\r\n");
}

struct DirectoryFault {
  const char* what;
  void (*strike)(const TempDrive&, const std::string&);
  const char* named;  // what standard error says of the directory struck, "" for nothing
};

const DirectoryFault directoryFaults[] = {
    {"removed", [](const TempDrive& d, const std::string& dir) {
       nftw(d.host(dir).c_str(), [](const char* path, const struct stat*, int, struct FTW*) { return remove(path); },
            16, FTW_DEPTH | FTW_PHYS);
     },
     ""},
    {"made unreadable", [](const TempDrive& d, const std::string& dir) { chmod(d.host(dir).c_str(), 0); },
     "txtfind: C:\\DOCS\\A1\\DEEP: Permission denied"},
};

// A directory gone is left out without a word; one the host will not list
// is left out and named, as rg and grep name it.
TEST_F(Faults, aDirectoryRemovedOrMadeUnreadableWhileTheWalkRunsIsLeftOut) {
  for (const DirectoryFault& fault : directoryFaults) {
    writeTree(drive);
    // The walk looks for a request to end at each directory of the second
    // level; DEEP, a level below, is struck before anyone has listed it.
    Outcome outcome = runAsUser(drive, {"C:\\DOCS\\*.TXT", "\"main\"", "-r"}, [&](ScriptedBackend& m) {
      m.runAt(0, [&] { fault.strike(drive, "DOCS/A1/DEEP"); });
    });
    EXPECT_EQ(outcome.status, 0) << fault.what;
    const std::vector<std::string> named =
        *fault.named ? std::vector<std::string>{fault.named} : std::vector<std::string>{};
    EXPECT_EQ(outcome.errors, named) << fault.what;
    EXPECT_EQ(fileHeaders(outcome.output),
              (std::vector<std::string>{"C:\\DOCS\\A.TXT", "C:\\DOCS\\A1\\C.TXT", "C:\\DOCS\\B\\E.TXT"}))
        << fault.what;
    for (const char* list : {"DRCT$$$$.DAT", "DRCT$$$2.DAT", "DRCT$$$3.DAT"}) EXPECT_FALSE(drive.exists(list)) << list;
    chmod(drive.host("DOCS/A1/DEEP").c_str(), 0755);
  }
}

// A search that found nothing but left a directory out cannot say so with
// the status of "not found": it ends with 2, the directory named.
TEST_F(Faults, aSearchThatLeftADirectoryOutAndFoundNothingEndsWithStatus2) {
  writeTree(drive);
  chmod(drive.host("DOCS/A1/DEEP").c_str(), 0);
  Outcome outcome = runAsUser(drive, {"C:\\DOCS\\*.TXT", "\"zebra\"", "-r"});
  chmod(drive.host("DOCS/A1/DEEP").c_str(), 0755);
  EXPECT_EQ(outcome.status, 2);
  EXPECT_EQ(outcome.errors, std::vector<std::string>{"txtfind: C:\\DOCS\\A1\\DEEP: Permission denied"});
  EXPECT_EQ(fileHeaders(outcome.output),
            (std::vector<std::string>{"C:\\DOCS\\A.TXT", "C:\\DOCS\\A1\\C.TXT", "C:\\DOCS\\B\\E.TXT"}));
}

TEST_F(Faults, aListedDirectoryRemovedBeforeItsTurnIsThePathErrorOfTheSearch) {
  writeTree(drive);
  // Removed while the first place of the tree list, C:\DOCS\*.TXT, is
  // searched: what was read of it ahead is not used, since its names are gone.
  Outcome outcome = runAsUser(drive, {"C:\\DOCS\\*.TXT", "\"main\"", "-r"}, [&](ScriptedBackend& m) {
    m.runAt(1, [&] { directoryFaults[0].strike(drive, "DOCS/A1"); });
  });
  EXPECT_EQ(outcome.status, 2);
  EXPECT_EQ(fileHeaders(outcome.output), std::vector<std::string>{"C:\\DOCS\\A.TXT"});
  EXPECT_EQ(outcome.output.back(), "PATH NOT FOUND - PLEASE CHECK");
  EXPECT_TRUE(outcome.errors.empty()) << ::testing::PrintToString(outcome.errors);
  for (const char* list : {"DRCT$$$$.DAT", "DRCT$$$2.DAT", "DRCT$$$3.DAT"}) EXPECT_FALSE(drive.exists(list)) << list;
}

TEST_F(Faults, aCopyFileOnAFullDiskEndsTheRunAndKeepsEveryByteWrittenBeforeIt) {
  // A 64 KiB file system, which the copy file fills.
  drive.makeDirectory("SMALL");
  if (mount("txtfind-test", drive.host("SMALL").c_str(), "tmpfs", 0, "size=64k") != 0)
    GTEST_SKIP() << "no small file system can be mounted here: " << strerror(errno);
  std::string lines;
  for (int i = 0; i < 20000; ++i) lines += "a main line " + std::to_string(i) + std::string(50, '.') + "\r\n";
  drive.write("BIG.TXT", lines);
  drive.write("SMALL/OUT.TXT", "kept from before\r\n");
  drive.write("REF.TXT", "kept from before\r\n");
  drive.remap("D=" + drive.host("SMALL"));
  Outcome full = runAsUser(drive, {"C:\\BIG.TXT", "\"main\"", "//D:\\OUT.TXT"});
  std::string written = drive.read("SMALL/OUT.TXT");
  umount2(drive.host("SMALL").c_str(), MNT_DETACH);
  Outcome roomy = runAsUser(drive, {"C:\\BIG.TXT", "\"main\"", "//C:\\REF.TXT"});
  std::string reference = drive.read("REF.TXT");
  EXPECT_EQ(roomy.status, 0);
  EXPECT_EQ(full.status, 2);
  ASSERT_EQ(full.errors.size(), 1u);
  EXPECT_EQ(full.errors[0], "txtfind: D:\\OUT.TXT: No space left on device");
  // Everything up to the failure, from the first byte, is there.
  EXPECT_GT(written.size(), 60000u);
  EXPECT_LT(written.size(), reference.size());
  EXPECT_EQ(written, reference.substr(0, written.size()));
}

TEST_F(Faults, aTextNearTheEndOfAFilePast4GiBIsFoundWithItsRecord) {
  // Sparse: the file costs no disk. The text lies in the piece that starts
  // 4 GiB + 240 bytes in (pieces are 70 bytes from the start).
  const off_t pieceStart = (((off_t(1) << 32) + 500) / 70) * 70;
  const std::string tail = std::string(56, ' ') + "needle here" + std::string(3, ' ') + "and the end\r\n";
  {
    int fd = open(drive.host("HUGE.DAT").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(pwrite(fd, tail.data(), tail.size(), pieceStart), ssize_t(tail.size()));
    close(fd);
  }
  drive.write("SMALL.DAT", tail);
  Outcome huge = runAsUser(drive, {"C:\\HUGE.DAT", "\"NEEDLE\"", "//C:\\HUGE.OUT"});
  Outcome small = runAsUser(drive, {"C:\\SMALL.DAT", "\"NEEDLE\"", "//C:\\SMALL.OUT"});
  EXPECT_EQ(huge.status, 0);
  EXPECT_EQ(small.status, 0);
  std::string record = drive.read("HUGE.OUT");
  std::string expected = drive.read("SMALL.OUT");
  size_t name = expected.find("C:\\SMALL.DAT");
  ASSERT_NE(name, std::string::npos);
  expected.replace(name, 12, "C:\\HUGE.DAT");
  EXPECT_EQ(record, expected);
  EXPECT_NE(record.find("needle here"), std::string::npos);
  unlink(drive.host("HUGE.DAT").c_str());
}

TEST_F(Faults, aFifoOrADeviceIsNeverOpened) {
  drive.write("DEV/A.TXT", "main street\r\n");
  ASSERT_EQ(mkfifo(drive.host("DEV/PIPE.TXT").c_str(), 0644), 0);
  // A device that would give bytes without end; a link to one where no
  // device can be made.
  if (mknod(drive.host("DEV/ZERO.TXT").c_str(), S_IFCHR | 0644, makedev(1, 5)) != 0) {
    ASSERT_EQ(symlink("/dev/zero", drive.host("DEV/ZERO.TXT").c_str()), 0);
  }
  drive.write("DEV/L.LST", "C:\\DEV\\PIPE.TXT\r\nC:\\DEV\\ZERO.TXT\r\nC:\\DEV\\A.TXT\r\n");
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::vector<std::string> searched;
  } cases[] = {
      {{"C:\\DEV\\*.*", "\"main\""}, 0, {"C:\\DEV\\A.TXT", "C:\\DEV\\L.LST"}},
      {{"C:\\*.TXT", "\"main\"", "-r"}, 0, {"C:\\DEV\\A.TXT"}},
      {{"-C:\\DEV\\L.LST", "\"main\""}, 0, {"C:\\DEV\\A.TXT"}},
      {{"C:\\DEV\\PIPE.TXT", "\"main\""}, 2, {}},
      {{"C:\\DEV\\ZERO.TXT", "\"main\""}, 2, {}},
  };
  for (const Case& c : cases) {
    Outcome outcome = runAsUser(drive, c.arguments);
    EXPECT_EQ(outcome.status, c.status) << c.arguments[0];
    EXPECT_EQ(fileHeaders(outcome.output), c.searched) << c.arguments[0];
  }
}

}  // namespace

// Files read ahead hold their descriptors until their turn: under a low
// limit on descriptors, a directory of many files is still searched whole.
TEST(DescriptorLimit, aDirectoryOfManyFilesIsSearchedWithFewDescriptors) {
  TempDrive drive;
  constexpr int files = 1500;
  for (int i = 0; i < files; ++i) drive.write("D/F" + std::to_string(10000 + i) + ".TXT", "a main line\r\n");
  // The threads of earlier tests must not be running at the fork, where
  // one of them could hold the lock the child then waits on for ever.
  endReadAhead();
  pid_t child = fork();
  if (child == 0) {
    rlimit few{96, 96};
    if (setrlimit(RLIMIT_NOFILE, &few) != 0) _exit(3);
    installScriptedMachine(0);
    const int status = runTxtfind({"C:\\D\\*.TXT", "\"main\"", "//C:\\OUT.TXT"});
    _exit(status == 0 ? 0 : 10 + status);
  }
  int childStatus = 0;
  waitpid(child, &childStatus, 0);
  ASSERT_TRUE(WIFEXITED(childStatus));
  EXPECT_EQ(WEXITSTATUS(childStatus), 0);
  const std::string copy = drive.read("OUT.TXT");
  size_t headers = 0;
  for (size_t at = 0; (at = copy.find("FILE: C:\\D\\F", at)) != std::string::npos; ++at) ++headers;
  EXPECT_EQ(headers, size_t(files));
}

// A host that gives the program no thread at all (a limit on the user's
// processes) has it search on its own thread: the same report and copy file
// as with no thread asked for, where the failed start of one had ended the
// program with an uncaught exception and left the walk's lists behind.
TEST(ThreadLimit, aHostThatGivesNoThreadSearchesAllTheSame) {
  TempDrive drive;
  for (int i = 0; i < 40; ++i) drive.write("T/MANY/F" + std::to_string(i) + ".TXT", i % 7 ? "none\r\n" : "a main line\r\n");
  for (int i = 0; i < 6; ++i) drive.write("T/D" + std::to_string(i) + "/A.TXT", "main " + std::to_string(i) + "\r\n");
  drive.write("T/BIG.TXT", std::string(600000, 'x') + " main\r\n");
  const std::vector<std::string> search = {"C:\\T\\*.TXT", "\"main\"", "-r", "//C:\\LIMITED.TXT"};
  endReadAhead();
  if (geteuid() == 0) {
    if (!canBecomeNobody()) GTEST_SKIP() << "root here cannot become the user nobody";
    nftw(drive.root().c_str(), chownEntry, 16, FTW_PHYS);
  }
  pid_t child = fork();
  if (child == 0) {
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0)) _exit(3);
    rlimit one{1, 1};
    if (setrlimit(RLIMIT_NPROC, &one) != 0) _exit(4);
    setReadAheadThreads(4);
    installScriptedMachine(0);
    const int status = runTxtfind(search);
    _exit(status == 0 ? 0 : 10 + status);
  }
  int childStatus = 0;
  waitpid(child, &childStatus, 0);
  ASSERT_TRUE(WIFEXITED(childStatus)) << "ended by signal " << WTERMSIG(childStatus);
  EXPECT_EQ(WEXITSTATUS(childStatus), 0);
  setReadAheadThreads(0);
  installScriptedMachine(0);
  EXPECT_EQ(runTxtfind({"C:\\T\\*.TXT", "\"main\"", "-r", "//C:\\PLAIN.TXT"}), 0);
  setReadAheadThreads(-1);
  const std::string limited = drive.read("LIMITED.TXT");
  EXPECT_NE(limited.find("FILE: C:\\T\\MANY\\F35.TXT"), std::string::npos);
  EXPECT_EQ(limited, drive.read("PLAIN.TXT"));
  EXPECT_FALSE(drive.exists("DRCT$$$$.DAT"));
}

// A host that refuses the memory a search needs (here a list line of 20 MB
// under a limit on the address space) ends txtfind with its out-of-memory
// message and status 2, where the refusal had aborted it. Sanitizers map
// far more than any such limit allows: there the test has nothing to run.
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define TXTFIND_UNDER_A_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || defined(TXTFIND_UNDER_A_SANITIZER)
TEST(MemoryLimit, aSearchTheHostHasNoMemoryForSaysSoAndEnds) { GTEST_SKIP() << "under a sanitizer"; }
#else
namespace {

// Limits the address space of this process (a child) to what it takes now
// and `mib` MiB more; 0 when the host does not say or refuses.
int limitAddressSpace(rlim_t mib) {
  long pages = 0;
  if (FILE* statm = fopen("/proc/self/statm", "r")) {
    if (fscanf(statm, "%ld", &pages) != 1) pages = 0;
    fclose(statm);
  }
  if (pages <= 0) return 0;
  const rlim_t room = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + (mib << 20);
  rlimit limit{room, room};
  return setrlimit(RLIMIT_AS, &limit) == 0;
}

}  // namespace

TEST(MemoryLimit, aSearchTheHostHasNoMemoryForSaysSoAndEnds) {
  TempDrive drive;
  drive.write("L.LST", "C:\\" + std::string(20 << 20, 'A') + "\r\nC:\\X.TXT\r\n");
  drive.write("X.TXT", "main\r\n");
  endReadAhead();
  pid_t child = fork();
  if (child == 0) {
    if (!limitAddressSpace(48)) _exit(3);
    setReadAheadThreads(0);
    ScriptedBackend& machine = installScriptedMachine(0);
    const int status = runTxtfind({"-C:\\L.LST", "\"main\""});
    int said = 0;
    for (const std::string& line : machine.output) said |= line == "NOT ENOUGH MEMORY TO RUN";
    _exit(status != exitFailure ? 10 + status : said ? 0 : 5);
  }
  int childStatus = 0;
  waitpid(child, &childStatus, 0);
  ASSERT_TRUE(WIFEXITED(childStatus)) << "ended by signal " << WTERMSIG(childStatus);
  EXPECT_EQ(WEXITSTATUS(childStatus), 0);
}

// Under a limit on the address space that the search needs little of, the
// threads take little of it: a thread's stack and a heap of its own had
// taken 8 and 64 MiB each, and eleven threads left too little for the
// program's own allocations (here a list line of 20 MB, which needs less
// than 64 MiB with no thread), so the search ended as if the host had no
// memory for it.
TEST(MemoryLimit, threadsLeaveTheSearchTheRoomItNeeds) {
  TempDrive drive;
  for (int i = 0; i < 30; ++i)
    for (int j = 0; j < 4; ++j)
      drive.write("T/D" + std::to_string(i) + "/F" + std::to_string(j) + ".TXT", (i + j) % 5 ? "none\r\n" : "main\r\n");
  // The threads start with the first entries; the line of 20 MB, read
  // once they run, needs room of the program's own.
  std::string list;
  for (int i = 0; i < 300; ++i) list += "C:\\T\\D" + std::to_string(i % 30) + "\\*.TXT\r\n";
  drive.write("L.LST", list + "C:\\" + std::string(20 << 20, 'A') + "\r\nC:\\T\\D1\\F1.TXT\r\n");
  const std::vector<std::string> search = {"-C:\\L.LST", "\"main\"", "//C:\\OUT.TXT"};
  setReadAheadThreads(0);
  installScriptedMachine(0);
  const int plainStatus = runTxtfind(search);
  const std::string plain = drive.read("OUT.TXT");
  unlink(drive.host("OUT.TXT").c_str());
  endReadAhead();
  pid_t child = fork();
  if (child == 0) {
    if (!limitAddressSpace(64)) _exit(3);
    setReadAheadThreads(11);
    installScriptedMachine(0);
    _exit(10 + runTxtfind(search));
  }
  int childStatus = 0;
  waitpid(child, &childStatus, 0);
  setReadAheadThreads(-1);
  ASSERT_TRUE(WIFEXITED(childStatus)) << "ended by signal " << WTERMSIG(childStatus);
  EXPECT_EQ(WEXITSTATUS(childStatus), 10 + plainStatus);
  // (Compared whole, and not printed: it holds 300 entries' records.)
  EXPECT_TRUE(drive.read("OUT.TXT") == plain) << "the copy file is not the one made with no thread and no limit";
}
#endif
