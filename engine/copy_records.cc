// The copy-file records. The header names the file case-folded and the text
// between double asterisks, with one blank after FOR in both programs.
#include "engine/copy_records.h"

#include "disk/files.h"
#include "engine/match_scanner.h"
#include "settings/run_settings.h"

void openCopyFile(const std::string& name) {
  settings.options.copyFileName = name;
  settings.options.copyFileOpen = 1;
  openForAppending(copyFile, name);
}

std::string horizontalRule() { return std::string(50, '\xC4'); }

void writeFileHeaderRecord() {
  // Written once a file: the record's five lines go out in one append,
  // from their pieces as they stand (a search of 100,000 small files writes
  // 100,000).
  static const std::string rule = horizontalRule();
  static std::string folded;
  foldCaseInto(settings.target.placeToSearch, folded);
  const std::string_view lineEnd("\r\n", 2);
  writeBytes(copyFile, {std::string_view("\0", 1), lineEnd, rule, lineEnd, "FILE: ", folded, lineEnd,
                        "SEARCHING FOR ** ", settings.options.searchText, " **", lineEnd, " ", lineEnd});
}

void writeReportRecord(const std::string& piece) { writeLine(copyFile, "--  ", piece); }

void writeNotFoundRecord() { writeLine(copyFile, settings.options.searchText, " --NOT FOUND"); }
