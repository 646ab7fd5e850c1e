// The help pages against their pictures, and the turning of pages by scripted keys,
// read from the screen as each key wait began.
#include "interactive/help_pages.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "machine/machine.h"
#include "machine/video.h"
#include "tests/support/scripted_machine.h"
#include "tests/support/screen_picture.h"

namespace {

using namespace std::string_literals;

// The s suffix makes a string of the literal's full length, so the leading NUL is kept.
const std::string pageUp = "\0I"s;
const std::string pageDown = "\0Q"s;
const std::string esc = "\x1B";

// In page order from index 0, so page 1 is painters[0].
void (*const painters[])() = {drawHelpPage1, drawHelpPage2, drawHelpPage3, drawHelpPage4};

// A new machine and a cleared screen keep anything of the page painted before out of the picture.
void paintAlone(int page) {
  installScriptedMachine();
  clearScreen();
  painters[page - 1]();
}

Cell cellOf(const VideoMemory& screen, int row, int column) {
  return screen.cells[(row - 1) * screenColumns + column - 1];
}

TEST(helpPages, eachPageIsItsPictureAndLeavesTheColourGreenOnBlack) {
  for (int page = 1; page <= 4; ++page) {
    paintAlone(page);
    EXPECT_EQ(differenceFromPicture(videoMemory(), "help_page_" + std::to_string(page)), "") << page;
    EXPECT_EQ(currentAttribute(), 0x02) << page;
  }
}

// Marks a cell outside the panel as each key wait begins, once the screen
// has been recorded, so that the next recorded screen tells whether the
// screen was cleared in between.
class MarkingMachine : public ScriptedBackend {
 public:
  // Row 1, column 1 lies outside the panel, which begins at row 2 and column 5. Painting a page
  // therefore leaves the mark alone, and only clearing the screen removes it.
  static constexpr Cell mark{'*', 0x4E};
  std::string waitKey() override {
    // The base class has to come first: it records the screen. Marking before that would put the
    // mark into every record and hide whether the screen had been cleared.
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
    // Keeps a copy, since the next round paints over the same video memory.
    pages.push_back(videoMemory());
  }
  return pages;
}

// The page whose panel and frame `screen` shows; 0 for none.
int pageOn(const VideoMemory& screen, const std::vector<VideoMemory>& pages) {
  for (int page = 1; page <= 4; ++page) {
    bool same = true;
    // Only the panel's own area is compared, so the mark in the corner cannot spoil the match.
    for (int row = 2; row <= 22; ++row)
      for (int column = 5; column <= 75; ++column)
        same = same && cellOf(screen, row, column) == cellOf(pages[page - 1], row, column);
    if (same) return page;
  }
  return 0;
}

TEST(helpPaging, eachKeyTurnsRepaintsOrLeavesAsItsPageAllows) {
  // One key pressed on page `from`. `shown` is the page seen at the next wait, and `cleared` tells
  // whether the screen was wiped on the way there.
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
  // "\0H" and "\0;" begin with a NUL like the paging keys but are neither of them, so they must
  // only repaint. With these 4 x 5 turns the list holds 32.
  for (int page = 1; page <= 4; ++page)
    for (const std::string& key : {"a"s, "\r"s, " "s, "\0H"s, "\0;"s}) turns.push_back({page, key, page, 0});

  const std::vector<VideoMemory> pages = pagesAlone();
  const Cell clearedCell{' ', 0x02};
  for (const Turn& t : turns) {
    SCOPED_TRACE("page " + std::to_string(t.from) + " key " + testing::PrintToString(t.key));
    installScriptedMachine();
    auto owned = std::make_unique<MarkingMachine>();
    // The reference is taken before the pointer is moved into installBackend, after which `owned`
    // is empty.
    MarkingMachine& machine = *owned;
    installBackend(std::move(owned));
    clearScreen();
    // Placed before the help opens, so the first recorded screen shows whether opening it cleared
    // anything.
    pokeCell(1, 1, MarkingMachine::mark.character, MarkingMachine::mark.attribute);
    for (int i = 1; i < t.from; ++i) machine.pressKey(pageDown);
    machine.pressKey(t.key);
    // Unless the key itself left the help, an ESC is needed to end showHelp.
    if (t.shown) machine.pressKey(esc);

    showHelp();

    const std::vector<VideoMemory>& screens = machine.screensAtKeyWaits;
    // One screen for each key: from page 3, PgUp takes two PgDn, the PgUp and an ESC, so four
    // screens. When the key is ESC itself there are only `from` of them.
    ASSERT_EQ(screens.size(), static_cast<size_t>(t.shown ? t.from + 1 : t.from));
    EXPECT_EQ(cellOf(screens[0], 1, 1), MarkingMachine::mark);
    EXPECT_EQ(pageOn(screens[t.from - 1], pages), t.from);
    if (t.shown) {
      EXPECT_EQ(pageOn(screens[t.from], pages), t.shown);
      EXPECT_EQ(cellOf(screens[t.from], 1, 1), t.cleared ? clearedCell : MarkingMachine::mark);
    }
    // Nothing left over means that the help ended at the ESC meant for it and not at an earlier
    // key.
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
    // A colour unlike the expected one, so that 0x02 afterwards can only come from showHelp.
    setColour(14, 1);
    showHelp();
    EXPECT_EQ(currentAttribute(), 0x02);
    ASSERT_FALSE(machine.screensAtKeyWaits.empty());
    // The screen after the return must equal the one recorded at the last wait, the one ESC
    // answered.
    EXPECT_TRUE(videoMemory() == machine.screensAtKeyWaits.back());
  }
}

}  // namespace
