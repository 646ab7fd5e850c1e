// The directory search: find-first / find-next over a DOS pattern and an
// attribute mask, with the attributes that DOS gives host entries.
#pragma once

#include <cstdint>
#include <string>

constexpr uint8_t attrReadOnly = 0x01;
constexpr uint8_t attrHidden = 0x02;
constexpr uint8_t attrSystem = 0x04;
constexpr uint8_t attrVolume = 0x08;
constexpr uint8_t attrDirectory = 0x10;
constexpr uint8_t attrArchive = 0x20;

/// Whether DOS name `name` matches the pattern `pattern` (both without a path).
bool nameMatchesPattern(const std::string& name, const std::string& pattern);

/// The DOS attributes of the host entry at `hostPath` whose name is `hostName`.
uint8_t hostAttributes(const std::string& hostPath, const std::string& hostName);

/// Starts a new search: the first entry (name only) that matches `pattern`
/// under `mask`, or "" when none does. Raises 76 or 71 for a missing
/// directory or drive.
std::string findFirstEntry(const std::string& pattern, int mask);

/// The next entry of the search that findFirstEntry started, or "".
std::string findNextEntry();

/// The attributes of the entry that findFirstEntry or findNextEntry returned
/// last, as the search found them.
uint8_t lastEntryAttributes();

/// The host's identity (device and inode) of the directory that the last
/// findFirstEntry listed, so that a directory reached twice is known.
std::string searchedDirectoryIdentity();

/// The attributes of the entry `dosPath` found over mask 37h in a search of
/// its own (the listing in progress is not disturbed); 53 when nothing is
/// found, 76 or 71 for a missing directory or drive.
uint8_t attributesOfPath(const std::string& dosPath);
