// The usage box and the two argument messages of txtfind. They are written
// as console lines where the cursor stands, so they scroll like any output.
#include "cli/usage.h"

#include "base/errors.h"
#include "engine/match_scanner.h"
#include "machine/video.h"
#include "settings/run_settings.h"
#include "targets/temp_lists.h"

namespace {

// Builds the usage box as strings of one fixed width in code page 437, and writes it or one of two
// refusals before ending the program. usageLines only returns the box, so its layout can be
// checked without ending anything, and showUsage writes it with the line from charsetLine below.
// The three functions that write do not return, so whatever must be done first has to stand before
// endProgram. The width of 71 includes both borders.
constexpr int boxWidth = 71;

// `column` counts from 1 with the left border in column 1. For column 31 the border is followed by
// 29 blanks, and the text starts in the 31st cell.
std::string boxLine(int column, const std::string& text) {
  std::string line = "\xB3";
  // Column 1 stands for an empty line. Without this test column - 2 would be -1, which as a string
  // length is a huge number.
  if (column > 1) line += std::string(column - 2, ' ') + text;
  // This pads a short text and also cuts a long one without notice: from column 2 there is room
  // for 69 characters.
  line.resize(boxWidth - 1, ' ');
  return line + "\xB3";
}

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

}  // namespace

std::string charsetLine() {
  // The text is 80 characters, a full screen row, so a longer one would need a second row.
  return "Set TXTFIND_CHARSET=utf-8 to search, show and record UTF-8 text (default cp437).";
}

std::vector<std::string> usageLines() {
  const std::string rule(boxWidth - 2, '\xC4');
  std::vector<std::string> lines;
  lines.push_back("\xDA" + rule + "\xBF");
  lines.push_back(boxLine(1, ""));
  lines.push_back(boxLine(31, "TXTFIND.EXE"));
  lines.push_back(boxLine(23, "for DOS and for Linux terminals"));
  lines.push_back(boxLine(2, " FORMAT:"));
  lines.push_back(boxLine(2, " TXTFIND [-]FILENAME(path) [-r] " + quoted("TEXT") +
                                 " [-12345] [-(t)p] [(/)/d:xx]"));
  lines.push_back(boxLine(1, ""));
  lines.push_back(boxLine(2, " Text may be word or phrase or letters and MUST BE IN QUOTATION"));
  lines.push_back(boxLine(2, " MARKS.  This program is CASE INSENSITIVE.  TXTFIND.EXE will "));
  lines.push_back(boxLine(2, " search ANY file, ANY format, for text.  TXTFIND.EXE will display"));
  lines.push_back(boxLine(2, " the text, even if it is part of a larger phrase.  FILENAME (FULL"));
  lines.push_back(boxLine(2, " PATH of file to be searched) MUST come after TXTFIND. Output"));
  lines.push_back(boxLine(2, " may be directed to a file by specifying /(full path): /d:\\xx.  You"));
  lines.push_back(boxLine(2, " may turn off the screen display while directing output to a file by"));
  // This text fills all 69 cells, and one more character would be cut. The tests find it by its
  // place in the list, so a line added above it moves their numbers.
  lines.push_back(boxLine(2, " using two //'s: //d:\\xx. -(t)p pauses display every page/text match."));
  lines.push_back(boxLine(2, " -12345 (text color): -1(wht-def) -2(green) -3(blue) -4(red) -5(cyan)"));
  lines.push_back(boxLine(2, " DOS wild cards (*.*) ARE NOW ALLOWED for your convenience. You may"));
  lines.push_back(boxLine(2, " specify a searchfile (file of directories and files to be searched)"));
  lines.push_back(boxLine(2, " in place of FILENAME: (USE HYPHEN) TXTFIND -c:\\search.dat " +
                                 quoted("anytext") + "."));
  lines.push_back(boxLine(2, " -r causes subdirectories below specified directory to be searched."));
  lines.push_back(boxLine(2, " EXAMPLE: TXTFIND c:\\dos\\*.bas -r " + quoted("anytext") + " //d:\\hold"));
  lines.push_back(boxLine(2, " EXAMPLE: TXTFIND -c:\\hold\\search.dat " + quoted("anytext") +
                                 " -4 -p /c:\\data"));
  lines.push_back("\xC0" + rule + "\xD9");
  return lines;
}

void showUsage(int asked) {
  for (const std::string& line : usageLines()) writeLineText(line);
  writeLineText(charsetLine());
  // `asked` changes only the status: 0 when help was asked for, 2 when the command line was
  // refused. What is written is the same.
  endProgram(asked ? exitFound : exitFailure);
}

void reportPlaceNotFound() {
  // The place is shown in capitals however it was typed: c:\notes\x.txt is reported as
  // C:\NOTES\X.TXT.
  writeLineCharacters(foldCase(settings.target.placeToSearch) + " DOES NOT EXIST OR IS NOT A FILE");
  endProgram(exitFailure);
}

void reportTextMissing() {
  writeLineText("YOU MUST ENTER A TEXT PHRASE FOR THE PROGRAM TO SEARCH FOR AND/OR");
  writeLineText("THE PHRASE MUST BE IN QUOTATION MARKS.");
  // The lists must be dealt with here, since endProgram does not come back.
  tempListsAtEnd(ListsEnd::quitAsked);
  endProgram(exitFailure);
}
