// The copy-file records. The header names the file case-folded and the text
// between double asterisks, with one blank after FOR in both programs.
#include "engine/copy_records.h"

#include "dos/files.h"
#include "engine/match_scanner.h"
#include "engine/run_settings.h"

std::string horizontalRule() { return std::string(50, '\xC4'); }

void writeFileHeaderRecord() {
  // Written once a file: the pieces go out as they stand, with no line
  // put together first (a search of 100,000 small files writes 100,000).
  static const std::string rule = horizontalRule();
  static std::string folded;
  writeLine(copyFile, std::string_view("\0", 1));
  writeLine(copyFile, rule);
  foldCaseInto(settings.placeToSearch, folded);
  writeLine(copyFile, "FILE: ", folded);
  writeLine(copyFile, "SEARCHING FOR ** ", settings.searchText, " **");
  writeLine(copyFile, " ");
}

void writeReportRecord(const std::string& piece) { writeLine(copyFile, "--  ", piece); }

void writeNotFoundRecord() { writeLine(copyFile, settings.searchText, " --NOT FOUND"); }
