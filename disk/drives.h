// Drives and paths: DOS drive letters mapped onto host directories, each
// drive with its own current directory, and DOS paths resolved to host paths.
#pragma once

#include <string>
#include <string_view>

// The name rules that every resolution below follows (cleanedName).
#include "disk/dos_names.h"

/// Maps the drives from `mapping` ("C=/srv/dos;D=/media/usb", letters in either
/// case, empty entries skipped); an empty mapping maps C: to
/// `hostCurrentDirectory`. Then chooses the current drive and directory: the
/// mapped drive and directory that hold `hostCurrentDirectory` (the deepest
/// mapping wins), or C:\ when none does. Returns "" or, for a malformed
/// mapping (an entry without "=", a letter that is not one, no directory, a
/// letter twice), what is wrong with it; then no drive is mapped.
std::string mapDrives(const std::string& mapping, const std::string& hostCurrentDirectory);

/// Maps the drives from TXTFIND_DRIVES and the host's current directory;
/// returns "" or a line naming the variable and what is wrong with it.
std::string mapDrivesFromEnvironment();

/// The current drive and directory, as "C:\WORK" or "C:\" at a root.
std::string currentDirectory();

/// Makes `dosPath` (which may name a drive) that drive's current directory,
/// as DOS CHDIR does; the current drive does not change. Raises 76 for a
/// directory that does not exist, 71 for a drive that is not ready.
void changeDirectory(const std::string& dosPath);

/// A DOS path resolved on the host.
struct HostPath {
  std::string host;     ///< full host path of the entry (may not exist)
  std::string dosFull;  ///< full DOS path, "C:\DOCS\A.TXT"
  bool exists = false;  ///< the entry exists on the host
  bool checked = true;  ///< 0: the last name was taken as spelled, not looked up
};

/// Resolves `dosPath` ("\" separates; "." and ".." never climb above the
/// root; names found case-insensitively, exact spelling first). Every
/// directory on the way must exist: raises 76 when one does not, 71 when the
/// drive is not mapped or its directory is missing. The last component need
/// not exist; a path ending in "\" names the directory itself.
HostPath resolvePath(const std::string& dosPath);

/// resolvePath without a look at the last name: it is taken as spelled (its
/// host form), `checked` is false, and whoever opens it finds out whether it
/// is there (and, if not, resolves the path the full way). Into `path`,
/// whose strings keep their room (the open of every file of a tree).
void resolvePathUnchecked(const std::string& dosPath, HostPath& path);

/// The host directory of `dosPath` (its part before the last "\", or before
/// the name after "X:") as the names are spelled, without a look at the
/// host; the last component goes to `lastComponent`. "" for a drive that is
/// not mapped. What a read-ahead thread may open; the program itself resolves.
std::string hostDirectoryAsSpelled(const std::string& dosPath, std::string& lastComponent);

/// hostDirectoryAsSpelled by the names alone, whatever the walk found.
std::string hostDirectoryByItsNames(const std::string& dosPath, std::string& lastComponent);

/// Whether `host` is the host directory that the DOS directory
/// `dosDirectory` ("C:\T\A0\") names as its names are spelled.
int hostSpellsAsItsNames(const std::string& dosDirectory, const std::string& host);

/// Splits `dosPath` at its last "\" (or after "X:" when it has none) into the
/// directory it names and the last component; the directory is resolved as
/// by resolvePath (with `checked` 0, as by resolvePathUnchecked). Used by the
/// directory search.
HostPath resolveDirectoryOf(const std::string& dosPath, std::string& lastComponent, int checked = 1);
