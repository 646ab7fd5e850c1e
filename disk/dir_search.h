// The directory search: find-first / find-next over a DOS pattern and an
// attribute mask, with the attributes that DOS gives host entries.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "disk/read_ahead.h"
#include <vector>

constexpr uint8_t attrReadOnly = 0x01;
constexpr uint8_t attrHidden = 0x02;
constexpr uint8_t attrSystem = 0x04;
constexpr uint8_t attrVolume = 0x08;
constexpr uint8_t attrDirectory = 0x10;
constexpr uint8_t attrArchive = 0x20;

/// Whether DOS name `name` matches the pattern `pattern` (both without a path).
bool nameMatchesPattern(std::string_view name, std::string_view pattern);

/// The DOS attributes of the host entry at `hostPath` whose name is `hostName`.
uint8_t hostAttributes(const std::string& hostPath, const std::string& hostName);

/// Starts a new search: the first entry (name only) that matches `pattern`
/// under `mask`, or "" when none does. Raises 76 or 71 for a missing
/// directory or drive.
std::string findFirstEntry(const std::string& pattern, int mask);

/// The next entry of the search that findFirstEntry started, or "".
std::string findNextEntry();

/// The file at `hostPath` when the directory search has it open for reading
/// (a look at its attributes, or a read-ahead thread, opened it): 1 and
/// `file` filled (its descriptor is the caller's from now on); 0 otherwise.
int takeOpenedFile(const std::string& hostPath, AheadFile& file);

/// Has the directory of the place `place` (a wildcard in one directory, as a
/// search list names it) listed and its matching files read ahead, for a
/// search that will come to it.
void readAheadPlace(const std::string& place);

/// Has the directory of `listing` ("C:\\DOCS\\*.*") listed ahead, with the
/// attributes of the directories in it, for a walk that will list it.
void readAheadSubdirectories(const std::string& listing);

/// The names of the entries of the directory `directory` ("C:\\DOCS" or
/// "C:\\DOCS\\") whose attributes are exactly 10h (a directory that is not
/// hidden, system, read-only or archive), in the order the directory search
/// returns them; `identity` is set to the host's identity (device and inode)
/// of the directory, so that one reached twice is known. Raises 76 or 71 for
/// a missing directory or drive.
std::vector<std::string> plainSubdirectories(const std::string& directory, std::string& identity);

/// The attributes of the entry `dosPath` found over mask 37h in a search of
/// its own (the listing in progress is not disturbed); 53 when nothing is
/// found, 76 or 71 for a missing directory or drive.
uint8_t attributesOfPath(const std::string& dosPath);
