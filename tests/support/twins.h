// A whole run of a program made twice on the same files: once the plain way
// (no read-ahead thread, every piece on its own) and once the fast way
// (read-ahead threads, runs of clean pieces), with everything it shows and
// records kept for comparison.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "machine/video.h"
#include "tests/support/scripted_backend.h"
#include "tests/support/temp_drive.h"

/// What one run showed and left: its status, the screen at every wait and
/// at the end, its plain and error lines, and every file of the drive.
struct RunRecord {
  int status = 0;
  std::vector<VideoMemory> keyWaits;
  std::vector<VideoMemory> tickWaits;
  VideoMemory last;
  std::vector<std::string> output;
  std::vector<std::string> errors;
  std::map<std::string, std::string> files;  ///< relative host path to bytes ("<dir>" for a directory)
};

/// One run to make both ways: the files it starts from, the script of its
/// keys and of the changes made to the files while it runs, and the run.
struct TwinRun {
  std::string name;
  int withScreen = 1;
  std::function<void(const TempDrive&)> files;
  std::function<void(ScriptedBackend&, const TempDrive&)> script;
  std::function<int()> run;  ///< runTxtfind(...) or a txtfindp run; -1 when the script ran out
  /// For a run that changes a file while it is searched: the same script
  /// without the change. A file is read once, and one read ahead before the
  /// change is searched as it was, so the fast way may show either run.
  std::function<void(ScriptedBackend&, const TempDrive&)> unchanged;
  std::vector<std::string> changedFiles;  ///< what the change writes (relative host paths)
  int utf8 = 0;  ///< made in UTF-8 (base/charset)
};

/// "" when `fast` agrees with the plain way of `twin` (or, for a twin that
/// changes a file, with the plain way of the run without the change), else
/// where it differs from the plain run.
std::string differenceFromPlain(const TwinRun& twin, const RunRecord& fast);

/// Makes `twin` on a fresh drive, the plain way (`fast` 0) or the fast way
/// (`fast` 1, on `threads` read-ahead threads, with descriptor tables as by
/// default, or with `ownDescriptors` 0 sharing the program's).
RunRecord makeRun(const TwinRun& twin, int fast, int threads = 4, int ownDescriptors = 1);

/// "" when the two records agree byte for byte, else where they first differ.
std::string firstDifference(const RunRecord& plain, const RunRecord& fast);
