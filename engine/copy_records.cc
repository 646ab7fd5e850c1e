// The copy-file records. The header names the file case-folded and the text
// between double asterisks, with one blank after FOR in both programs.
#include "engine/copy_records.h"

#include "disk/files.h"
#include "engine/match_scanner.h"
#include "engine/run_settings.h"

std::string horizontalRule() { return std::string(50, '\xC4'); }

void writeFileHeaderRecord() {
  // Written once a file: the record's five lines go out in one append,
  // from their pieces as they stand (a search of 100,000 small files writes
  // 100,000).
  static const std::string rule = horizontalRule();
  static std::string folded;
  foldCaseInto(settings.placeToSearch, folded);
  const std::string_view lineEnd("\r\n", 2);
  writeBytes(copyFile, {std::string_view("\0", 1), lineEnd, rule, lineEnd, "FILE: ", folded, lineEnd,
                        "SEARCHING FOR ** ", settings.searchText, " **", lineEnd, " ", lineEnd});
}

void writeReportRecord(const std::string& piece) { writeLine(copyFile, "--  ", piece); }

void writeNotFoundRecord() { writeLine(copyFile, settings.searchText, " --NOT FOUND"); }
