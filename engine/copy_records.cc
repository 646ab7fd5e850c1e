// The copy-file records. The header names the file case-folded and the text
// between double asterisks, with one blank after FOR in both programs.
#include "engine/copy_records.h"

#include "dos/files.h"
#include "engine/match_scanner.h"
#include "engine/run_settings.h"

std::string horizontalRule() { return std::string(50, '\xC4'); }

void writeFileHeaderRecord() {
  writeLine(copyFile, std::string(1, '\0'));
  writeLine(copyFile, horizontalRule());
  writeLine(copyFile, "FILE: " + foldCase(settings.placeToSearch));
  writeLine(copyFile, "SEARCHING FOR ** " + settings.searchText + " **");
  writeLine(copyFile, " ");
}

void writeReportRecord(const std::string& piece) { writeLine(copyFile, "--  ", piece); }

void writeNotFoundRecord() { writeLine(copyFile, settings.searchText + " --NOT FOUND"); }
