// The records of the copy file: CR LF lines, only ever appended.
#pragma once

#include <string>

/// Opens `name` as the copy file, for appending (a missing file is created),
/// with `copyFileName` and `copyFileOpen` set first; a failure raises its
/// run-time error.
void openCopyFile(const std::string& name);

/// The 50 horizontal-line bytes that open a file header and a missing entry.
std::string horizontalRule();

/// The rule as the copy file records it: horizontalRule in code page 437,
/// 50 of "─" in UTF-8.
const std::string& recordedRule();

/// Appends the five lines of the file header of `placeToSearch`.
void writeFileHeaderRecord();

/// Appends a report or context record: two hyphens, two blanks, the piece.
void writeReportRecord(const std::string& piece);

/// Appends the not-found record of the current file.
void writeNotFoundRecord();
