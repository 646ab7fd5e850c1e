// Where the walk of a tree found the directories whose host paths are not
// their DOS paths as spelled (a walk from C:\T over the host's "t"): the
// search of such a directory's place opens it where it was found, with no
// second look for its names, on the program's thread as on a read-ahead
// thread.
#pragma once

#include <string>
#include <string_view>

/// Where a directory lies: its host path, and the DOS path that a
/// resolution of it would give.
struct SpelledDirectory {
  std::string host;
  std::string dosFull;
};

/// With `on` 0 nothing is remembered and every name is resolved the full
/// way (the plain twin of this).
void setRememberHostSpellings(int on);

/// Remembers that the directory `dosDirectory` ("C:\T\A0\", a whole path as
/// a list names it, ending in "\") is the host's `host`, resolved as
/// `dosFull`. Only a directory whose host path is not its DOS path as
/// spelled (`asSpelled` 0) is kept, and no more than a bounded number.
void rememberDirectory(const std::string& dosDirectory, const std::string& dosFull, const std::string& host,
                       int asSpelled);

/// The directory remembered for `dosDirectory`, or none.
const SpelledDirectory* rememberedDirectory(std::string_view dosDirectory);

/// Forgets every directory (the drives were mapped again, or a walk starts).
void forgetDirectories();
