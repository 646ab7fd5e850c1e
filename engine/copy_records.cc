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
  // Written once a file: the record's five lines go out in one append of
  // three parts, the lines before and after the file's name made once for
  // the rule and the text (a search of 100,000 small files writes 100,000,
  // and thirteen parts each were 4% of the program's instructions).
  static std::string before, after, rule, text;
  const std::string& recorded = recordedRule();
  if (rule != recorded || text != settings.options.searchText) {
    rule = recorded;
    text = settings.options.searchText;
    before.assign(1, '\0');
    before += "\r\n" + rule + "\r\nFILE: ";
    after = "\r\nSEARCHING FOR ** " + text + " **\r\n \r\n";
  }
  static std::string folded;
  foldCaseInto(settings.target.placeToSearch, folded);
  writeBytes(copyFile, {before, folded, after});
}

void writeReportRecord(const std::string& piece) { writeLine(copyFile, "--  ", piece); }

void writeNotFoundRecord() { writeLine(copyFile, settings.options.searchText, " --NOT FOUND"); }
