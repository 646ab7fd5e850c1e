// The copy-file records. The header names the file case-folded and the text
// between double asterisks, with one blank after FOR in both programs.
#include "engine/copy_records.h"

#include "base/charset.h"
#include "disk/files.h"
#include "engine/match_scanner.h"
#include "settings/run_settings.h"

void openCopyFile(const std::string& name) {
  settings.options.copyFileName = name;
  settings.options.copyFileOpen = 1;
  openForAppending(copyFile, name);
}

std::string horizontalRule() { return std::string(50, '\xC4'); }

const std::string& recordedRule() {
  // In UTF-8 the copy file is one UTF-8 text: its rule is 50 of U+2500.
  static const std::string cp437 = horizontalRule();
  static const std::string utf8 = [] {
    std::string rule;
    for (int i = 0; i < 50; ++i) rule += "\xE2\x94\x80";
    return rule;
  }();
  return utf8Text() ? utf8 : cp437;
}

void writeFileHeaderRecord() {
  // Written once a file: the record's five lines go out in one append,
  // from their pieces as they stand (a search of 100,000 small files writes
  // 100,000).
  const std::string& rule = recordedRule();
  static std::string folded;
  foldCaseInto(settings.target.placeToSearch, folded);
  const std::string_view lineEnd("\r\n", 2);
  writeBytes(copyFile, {std::string_view("\0", 1), lineEnd, rule, lineEnd, "FILE: ", folded, lineEnd,
                        "SEARCHING FOR ** ", settings.options.searchText, " **", lineEnd, " ", lineEnd});
}

void writeReportRecord(const std::string& piece) { writeLine(copyFile, "--  ", piece); }

void writeNotFoundRecord() { writeLine(copyFile, settings.options.searchText, " --NOT FOUND"); }
