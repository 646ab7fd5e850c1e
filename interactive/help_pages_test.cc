// The help pages cell by cell, and the turning of pages by scripted keys,
// read from the screen as each key wait began.
#include "interactive/help_pages.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "machine/machine.h"
#include "machine/video.h"
#include "tests/support/scripted_machine.h"

namespace {

using namespace std::string_literals;

const std::string pageUp = "\0I"s;
const std::string pageDown = "\0Q"s;
const std::string esc = "\x1B";

constexpr int headingAttribute = 0x74;
constexpr int runningAttribute = 0x71;
constexpr int highlightAttribute = 0x70;
constexpr int fillAttribute = 0x07;
constexpr int shadowAttribute = 0x04;
constexpr char fill = '\xDB';
constexpr char shade = '\xB1';

void (*const painters[])() = {drawHelpPage1, drawHelpPage2, drawHelpPage3, drawHelpPage4};

// A whole row as it should stand: 80 characters and 80 attributes.
struct Row {
  std::string text = std::string(screenColumns, ' ');
  std::string attributes = std::string(screenColumns, '\x07');
  Row& put(int column, const std::string& s, int attribute) {
    text.replace(column - 1, s.size(), s);
    attributes.replace(column - 1, s.size(), std::string(s.size(), static_cast<char>(attribute)));
    return *this;
  }
};

// Row `row` of the empty panel with its frame and shadow, on a screen
// cleared grey on black.
Row panelRow(int row) {
  Row r;
  if (row >= 3 && row <= 23) r.put(3, std::string(2, shade), shadowAttribute);
  if (row == 2) r.put(5, "\xDA" + std::string(69, '\xC4') + "\xBF", highlightAttribute);
  if (row >= 3 && row <= 21)
    r.put(5, "\xB3", highlightAttribute).put(6, std::string(69, fill), fillAttribute).put(75, "\xB3", highlightAttribute);
  if (row == 22) r.put(5, "\xC0" + std::string(69, '\xC4') + "\xD9", highlightAttribute);
  if (row == 23) r.put(3, std::string(71, shade), shadowAttribute);
  return r;
}

void paintAlone(int page) {
  installScriptedMachine();
  clearScreen();
  painters[page - 1]();
}

void expectRow(int row, const Row& expected) {
  EXPECT_EQ(rowText(row), expected.text) << "row " << row;
  EXPECT_EQ(rowAttributes(row), expected.attributes) << "row " << row;
}

Cell cellOf(const VideoMemory& screen, int row, int column) {
  return screen.cells[(row - 1) * screenColumns + column - 1];
}

TEST(helpPages, everyPageHasThePanelAndItsSeparatorAndNothingOutside) {
  for (int page = 1; page <= 4; ++page) {
    SCOPED_TRACE(page);
    paintAlone(page);
    expectRow(1, Row{});
    expectRow(2, panelRow(2));
    expectRow(20, panelRow(20).put(6, std::string(69, '\xC4'), highlightAttribute));
    expectRow(22, panelRow(22));
    expectRow(23, panelRow(23));
    expectRow(24, Row{});
    expectRow(25, Row{});
    EXPECT_EQ(currentAttribute(), 0x02);
  }
}

TEST(helpPages, onlyPageOneHasATitleAndEachPageOffersOnlyTheTurnsItHas) {
  struct Case {
    int page, title, up, down;
  };
  for (const Case& c : {Case{1, 1, 0, 1}, Case{2, 0, 1, 1}, Case{3, 0, 1, 1}, Case{4, 0, 1, 0}}) {
    SCOPED_TRACE(c.page);
    paintAlone(c.page);
    Row title = panelRow(3);
    if (c.title) title.put(27, "** HELP MENU - TXTFINDP **", runningAttribute);
    expectRow(3, title);
    Row entries = panelRow(21).put(34, "ESC - CANCEL", highlightAttribute);
    if (c.up) entries.put(7, "\x18 PgUp - MORE", highlightAttribute);
    if (c.down) entries.put(61, "MORE - PgDn \x19", highlightAttribute);
    expectRow(21, entries);
  }
}

TEST(helpPages, rowsOfSeveralPiecesStandWhole) {
  struct Piece {
    int column;
    int attribute;
    std::string text;
  };
  struct Case {
    int page, row;
    std::vector<Piece> pieces;
  };
  const int h = headingAttribute, r = runningAttribute, b = highlightAttribute;
  const std::vector<Case> cases = {
      {1, 5, {{8, h, "TEXT:"}, {14, r, "TEXT MAY BE A STRING, WORD OR WORD FRAGMENT.  RESULT WILL"}}},
      {1, 15, {{8, h, "PAUSE MODE:"}, {20, b, "P"}, {22, r, "- PAUSES THE DISPLAY AFTER EACH FULL SCREEN.  ANY"}}},
      {1, 16, {{10, r, "KEY ADVANCES PROGRAM."}, {32, b, "T"}, {34, r, "- PAUSES THE DISPLAY AFTER EACH TEXT"}}},
      {1, 17, {{10, r, "MATCH.  THIS MODE ALSO ALLOWS YOU TO SCROLL FORWARD AND BACKWARD"}}},
      {1, 18, {{10, r, "THROUGH FILES IN 5-LINE CHUNKS WITH THE BACKSPACE AND SPACEBAR"}}},
      {1, 19, {{10, r, "KEYS (AFTER EACH PAUSE)."}, {36, b, "N"}, {38, r, "- NO PAUSE."}}},
      {2, 4, {{8, h, "PLACE TO SEARCH:"}, {26, r, "THIS ENTRY MUST BE THE FULL PATH OF THE FILE OR"}}},
      {2, 11, {{10, b, "SEARCH FILE"}, {21, r, " or "}, {25, b, "/r"}, {27, r, " parameter)."},
               {40, b, "SEARCH FILES"}, {53, r, "ARE ASCII FILES WHICH"}}},
      {2, 18, {{10, b, "SEARCH FILE"}, {22, r, "MAY BE USED IN PLACE OF A REGULAR FILE OR DIRECTORY"}}},
      {3, 4, {{8, h, "PLACE TO SEARCH CONT. -"}, {32, b, "/r "}, {35, r, "MAY BE SPECIFIED AFTER FILENAME (WITH A"}}},
      {3, 7, {{10, r, "METER MAY ONLY BE USED WITH WILDCARDS: C:\\*.DOC /r.  THIS CAUSES"}}},
      {3, 9, {{10, r, "SEARCHED."}}},
      {3, 11, {{8, h, "COPY FILE:"}, {20, r, "OUTPUT MAY BE DIRECTED TO A \"COPY FILE\" BY DESIGNATING"}}},
      {3, 15, {{10, r, "MAY SPECIFY"}, {22, b, "N"}, {24, r, "FOR NONE."}}},
      {3, 17, {{8, h, "NOTES:"}, {16, r, "ALL DIRECTORY AND FILE ENTRIES MUST BE SPECIFIED BY A FULL"}}},
      {3, 19, {{10, r, "FULL PATH SPECIFIED WILL RESULT IN A RUN-TIME ERROR."}}},
      {4, 4, {{8, h, "SEARCH FILE EXAMPLE:"}, {30, r, "THIS SHORT FILE WILL SEARCH ALL .BAS FILES IN"}}},
      {4, 8, {{10, b, "B:\\HARDWARE"}, {30, r, "HARDWARE IN ROOT OF B"}, {51, r, " DRIVE. USE IN"}, {65, h, " PLACE TO"}}},
      {4, 9, {{30, h, "SEARCH"}, {36, r, " WITH HYPHEN(-) e.g. -C:\\SEARCH.DAT"}}},
      {4, 11, {{8, h, "COLOR SELECTION:"}, {25, r, "INFORMATION HEADER AND HIGHLIGHTED TEXT COLORS"}}},
      {4, 12, {{10, r, "ARE PREDETERMINED.  REPORTING LINE FRAGMENT COLORS MAY BE SE-"}}},
      {4, 13, {{10, r, "LECTED BY ENTERING"}, {28, b, " /C "}, {32, r, "IN THE"}, {38, h, " TEXT "},
               {44, r, "SELECTION AREA.  THIS BRINGS"}}},
      {4, 14, {{10, r, "YOU TO THE COLOR SELECTION MENU.  COLORS ARE REPRESENTED BY THE"}}},
      {4, 15, {{10, r, "FOLLOWING NUMBERS:"}, {30, b, "1 "}, {32, r, "- BLUE"}}},
      {4, 16, {{30, b, "2 "}, {32, r, "- GREEN"}}},
      {4, 17, {{30, b, "3 "}, {32, r, "- CYAN (DEFAULT)"}}},
      {4, 18, {{30, b, "4 "}, {32, r, "- RED"}}},
      {4, 19, {{30, b, "5 "}, {32, r, "- DOS WHITE"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("page " + std::to_string(c.page));
    paintAlone(c.page);
    Row expected = panelRow(c.row);
    for (const Piece& p : c.pieces) expected.put(p.column, p.text, p.attribute);
    expectRow(c.row, expected);
  }
}

TEST(helpPages, runningLinesHoldTheirFixedWordsInTheRunningColour) {
  struct Case {
    int page, row;
    std::string words;
    int atEnd;
  };
  const std::vector<Case> cases = {
      {1, 8, "\"HIGH BIT\"", 0},
      {2, 6, "EXAMPLE: C:\\*.*", 1},
      {2, 7, "C:\\HOLD\\DATA.MIX", 0},
      {2, 13, "ONE ENTRY PER LINE: C:\\DOS\\*.*", 1},
      {2, 19, " -C:\\SEARCH.DAT", 1},
      {3, 6, "PARA-", 1},
      {3, 13, "D:\\XX.", 0},
      {3, 18, "C:\\XX.", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("page " + std::to_string(c.page) + " row " + std::to_string(c.row));
    paintAlone(c.page);
    // Through column 74: the last column inside the frame.
    std::string text = rowText(c.row).substr(0, 74);
    while (!text.empty() && text.back() == fill) text.pop_back();
    const size_t at = text.find(c.words);
    ASSERT_NE(at, std::string::npos) << text;
    if (c.atEnd) {
      EXPECT_EQ(at + c.words.size(), text.size()) << text;
    }
    const int column = static_cast<int>(at) + 1;
    EXPECT_EQ(attributesOf(c.row, column, column + static_cast<int>(c.words.size()) - 1),
              repeatedAttribute(runningAttribute, static_cast<int>(c.words.size())));
  }
}

TEST(helpPages, everyTextStaysInsideThePanelInItsColours) {
  for (int page = 1; page <= 4; ++page) {
    paintAlone(page);
    int written = 0;
    for (int row = 3; row <= 19; ++row) {
      const Row panel = panelRow(row);
      for (int column = 1; column <= screenColumns; ++column) {
        const Cell cell = cellAt(row, column);
        const Cell empty{static_cast<uint8_t>(panel.text[column - 1]), static_cast<uint8_t>(panel.attributes[column - 1])};
        if (column < 6 || column > 74) {
          EXPECT_EQ(cell, empty) << "page " << page << " row " << row << " column " << column;
        } else if (!(cell == empty)) {
          ++written;
          EXPECT_TRUE(cell.attribute == headingAttribute || cell.attribute == runningAttribute ||
                      cell.attribute == highlightAttribute)
              << "page " << page << " row " << row << " column " << column;
        }
      }
    }
    EXPECT_GT(written, 500) << "page " << page;
  }
}

// Marks a cell outside the panel as each key wait begins, once the screen
// has been recorded, so that the next recorded screen tells whether the
// screen was cleared in between.
class MarkingMachine : public ScriptedBackend {
 public:
  static constexpr Cell mark{'*', 0x4E};
  std::string waitKey() override {
    std::string key = ScriptedBackend::waitKey();
    pokeCell(1, 1, mark.character, mark.attribute);
    return key;
  }
};

// The four pages as painted alone.
std::vector<VideoMemory> pagesAlone() {
  std::vector<VideoMemory> pages;
  for (int page = 1; page <= 4; ++page) {
    paintAlone(page);
    pages.push_back(videoMemory());
  }
  return pages;
}

// The page whose panel and frame `screen` shows; 0 for none.
int pageOn(const VideoMemory& screen, const std::vector<VideoMemory>& pages) {
  for (int page = 1; page <= 4; ++page) {
    bool same = true;
    for (int row = 2; row <= 22; ++row)
      for (int column = 5; column <= 75; ++column)
        same = same && cellOf(screen, row, column) == cellOf(pages[page - 1], row, column);
    if (same) return page;
  }
  return 0;
}

TEST(helpPaging, eachKeyTurnsRepaintsOrLeavesAsItsPageAllows) {
  struct Turn {
    int from;
    std::string key;
    int shown;  // 0: the help is left
    int cleared;
  };
  std::vector<Turn> turns = {
      {1, pageUp, 1, 0}, {1, pageDown, 2, 1}, {1, esc, 0, 0},
      {2, pageUp, 1, 1}, {2, pageDown, 3, 1}, {2, esc, 0, 0},
      {3, pageUp, 2, 1}, {3, pageDown, 4, 1}, {3, esc, 0, 0},
      {4, pageUp, 3, 1}, {4, pageDown, 4, 0}, {4, esc, 0, 0},
  };
  for (int page = 1; page <= 4; ++page)
    for (const std::string& key : {"a"s, "\r"s, " "s, "\0H"s, "\0;"s}) turns.push_back({page, key, page, 0});

  const std::vector<VideoMemory> pages = pagesAlone();
  const Cell clearedCell{' ', 0x02};
  for (const Turn& t : turns) {
    SCOPED_TRACE("page " + std::to_string(t.from) + " key " + testing::PrintToString(t.key));
    installScriptedMachine();
    auto owned = std::make_unique<MarkingMachine>();
    MarkingMachine& machine = *owned;
    installBackend(std::move(owned));
    clearScreen();
    pokeCell(1, 1, MarkingMachine::mark.character, MarkingMachine::mark.attribute);
    for (int i = 1; i < t.from; ++i) machine.pressKey(pageDown);
    machine.pressKey(t.key);
    if (t.shown) machine.pressKey(esc);

    showHelp();

    const std::vector<VideoMemory>& screens = machine.screensAtKeyWaits;
    ASSERT_EQ(screens.size(), static_cast<size_t>(t.shown ? t.from + 1 : t.from));
    EXPECT_EQ(cellOf(screens[0], 1, 1), MarkingMachine::mark);
    EXPECT_EQ(pageOn(screens[t.from - 1], pages), t.from);
    if (t.shown) {
      EXPECT_EQ(pageOn(screens[t.from], pages), t.shown);
      EXPECT_EQ(cellOf(screens[t.from], 1, 1), t.cleared ? clearedCell : MarkingMachine::mark);
    }
    EXPECT_EQ(machine.keysLeft(), 0);
  }
}

TEST(helpPaging, escLeavesTheColourGreenOnBlackAndTheScreenAsItStands) {
  for (int page = 1; page <= 4; ++page) {
    SCOPED_TRACE(page);
    ScriptedBackend& machine = installScriptedMachine();
    clearScreen();
    for (int i = 1; i < page; ++i) machine.pressKey(pageDown);
    machine.pressKey(esc);
    setColour(14, 1);
    showHelp();
    EXPECT_EQ(currentAttribute(), 0x02);
    ASSERT_FALSE(machine.screensAtKeyWaits.empty());
    EXPECT_TRUE(videoMemory() == machine.screensAtKeyWaits.back());
  }
}

}  // namespace
