// Helpers of the in-process tests: a scripted machine installed fresh, and
// the screen read back as text.
#pragma once

#include <string>
#include <vector>

#include "tests/support/scripted_backend.h"

/// The read-ahead on a set number of threads while it lives (0: none, as a
/// test of what the program does when a file changes under it needs: a file
/// read ahead is searched as it was read), as the host allows afterwards.
struct ReadAheadThreads {
  explicit ReadAheadThreads(int count);
  ~ReadAheadThreads();
  ReadAheadThreads(const ReadAheadThreads&) = delete;
  ReadAheadThreads& operator=(const ReadAheadThreads&) = delete;
};

/// Installs a fresh scripted machine (a screen unless `withScreen` is 0),
/// fresh run settings and no open files; returns the machine.
ScriptedBackend& installScriptedMachine(int withScreen = 1);

/// Row `row` of the screen as UTF-8 glyphs, trailing blanks removed.
std::string screenLine(int row);

/// Every row of the screen, as screenLine gives them.
std::vector<std::string> screenLines();

/// The attribute of every cell of row `row` from `first` to `last`, as one
/// string of bytes.
std::string attributesOf(int row, int first, int last);

/// A string of `count` copies of the attribute `attribute`.
std::string repeatedAttribute(int attribute, int count);

/// The names that the file headers among `lines` name ("FILE: C:\\A.TXT"
/// gives C:\\A.TXT), in order.
std::vector<std::string> fileHeaders(const std::vector<std::string>& lines);

/// The names that the file headers on `screen` name, from the top row down.
std::vector<std::string> fileHeaders(const VideoMemory& screen);

/// Types each of `answers` followed by ENTER, key by key, each key seen
/// only by a wait for a key (the answers of a dialogue).
void typeAnswers(ScriptedBackend& machine, const std::vector<std::string>& answers);

/// The keys typeAnswers types for `answers`.
int keysOf(const std::vector<std::string>& answers);

/// Runs txtfindp until it ends: its exit status, or -1 when it waited for a
/// key that the script does not hold.
int runTxtfindpScript();
