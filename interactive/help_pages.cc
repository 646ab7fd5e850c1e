// The four help pages of txtfindp and the driver that turns them. Each page
// is painted whole, so a page painted over itself looks the same.
#include "interactive/help_pages.h"

#include <span>
#include <string>

#include "machine/machine.h"
#include "machine/video.h"
#include "screen/boxes.h"

namespace {

// Every text stands on the light grey panel; only its foreground differs.
constexpr int panel = 7;
// Foreground numbers of PC text mode: 4 is red, 1 blue and 0 black. On the panel a heading thus
// gets the attribute 0x74, background 7 in the high half and foreground 4 in the low one.
constexpr int heading = 4;
constexpr int running = 1;
constexpr int highlight = 0;
constexpr int shadow = 4;
constexpr int mediumShade = 2;

// The dialogue goes on in green on black once a page is painted.
constexpr int dialogueForeground = 2;
// Together these make the attribute 0x02, which the tests expect after every page.
constexpr int dialogueBackground = 0;

// These bounds decide both which turns are allowed and which paging entries are drawn. Raising
// lastPage alone is not enough: drawHelpPageNumber would paint page 4 for the new number.
constexpr int firstPage = 1;
constexpr int lastPage = 4;

// waitForKey gives a key as a string: one character for a plain key, a NUL and a second character
// for an extended one such as PgUp.
const std::string keyEsc = "\x1B";
// The length 2 is needed because a string built from a bare literal would stop at the leading NUL
// and come out empty, so the key would never match.
const std::string keyPageUp("\0I", 2);
const std::string keyPageDown("\0Q", 2);

// One piece of text in one colour, placed by screen row and column, both counted from 1. Nothing
// wraps or clips it here, so each entry must fit the panel, whose last column is 75: a text of 65
// characters from column 10 ends at 74. Rows may go down to 19, since drawPage uses 20 and 21.
struct HelpText {
  int row;
  int column;
  int colour;
  const char* text;
};

// A word in another colour needs an entry of its own, so the columns have to be worked out by
// hand. On row 15 the heading fills columns 8 to 18, the "P" stands at 20 and the text goes on at
// 22. Rewording an entry means moving those that follow it on the row.
const HelpText page1Texts[] = {
    {3, 27, running, "** HELP MENU - TXTFINDP **"},
    {5, 8, heading, "TEXT:"},
    {5, 14, running, "TEXT MAY BE A STRING, WORD OR WORD FRAGMENT.  RESULT WILL"},
    {6, 10, running, "BE RETURNED AS 70-CHARACTER LINES CONTAINING THE HIGHLIGHTED"},
    {7, 10, running, "TEXT.  IT IS BEST TO KEEP SEARCH STRINGS SHORT: MANY WORD"},
    {8, 10, running, "PROCESSORS ADD FORMATTING AND \"HIGH BIT\" CHARACTERS TO THEIR"},
    {9, 10, running, "FILES, AND THESE CAN CONFUSE THE SEARCH.  MOST CONTROL CHARACTERS"},
    {10, 10, running, "ARE FILTERED OUT OF THE LINES SHOWN.  STRINGS INSIDE COMPRESSED"},
    {11, 10, running, "FILES, SUCH AS .ZIP OR .ARC FILES, CANNOT BE FOUND.  THE SEARCH"},
    {12, 10, running, "IS NOT CASE-SENSITIVE: UPPER AND LOWER CASE LETTERS ARE FOUND"},
    {13, 10, running, "ALIKE, WHICHEVER WAY THE TEXT IS TYPED."},
    {15, 8, heading, "PAUSE MODE:"},
    {15, 20, highlight, "P"},
    {15, 22, running, "- PAUSES THE DISPLAY AFTER EACH FULL SCREEN.  ANY"},
    {16, 10, running, "KEY ADVANCES PROGRAM."},
    {16, 32, highlight, "T"},
    {16, 34, running, "- PAUSES THE DISPLAY AFTER EACH TEXT"},
    {17, 10, running, "MATCH.  THIS MODE ALSO ALLOWS YOU TO SCROLL FORWARD AND BACKWARD"},
    {18, 10, running, "THROUGH FILES IN 5-LINE CHUNKS WITH THE BACKSPACE AND SPACEBAR"},
    {19, 10, running, "KEYS (AFTER EACH PAUSE)."},
    {19, 36, highlight, "N"},
    {19, 38, running, "- NO PAUSE."},
};

// The blanks inside some entries are part of the layout. On row 11 "SEARCH FILE" fills columns 10
// to 20, " or " 21 to 24, "/r" 25 and 26, and " parameter)." starts at 27, so the pieces join
// without a gap.
const HelpText page2Texts[] = {
    {4, 8, heading, "PLACE TO SEARCH:"},
    {4, 26, running, "THIS ENTRY MUST BE THE FULL PATH OF THE FILE OR"},
    {5, 10, running, "DIRECTORY TO BE SEARCHED.  WILDCARDS ARE ALLOWED AND OTHER DRIVES"},
    {6, 10, running, "MAY BE SEARCHED.  ALL FILES IN ROOT DIRECTORY, EXAMPLE: C:\\*.*"},
    {7, 10, running, "FILE DATA.MIX IN THE HOLD DIRECTORY, EXAMPLE: C:\\HOLD\\DATA.MIX"},
    {8, 10, running, "ONLY THE DIRECTORY OR FILE GIVEN IS SEARCHED.  ITS SUBDIRECTORIES"},
    {9, 10, running, "ARE NOT SEARCHED UNLESS THEY ARE ASKED FOR (SEE BELOW AND PAGE 3"},
    {10, 10, running, "ON THE USE OF A"},
    {11, 10, highlight, "SEARCH FILE"},
    {11, 21, running, " or "},
    {11, 25, highlight, "/r"},
    {11, 27, running, " parameter)."},
    {11, 40, highlight, "SEARCH FILES"},
    {11, 53, running, "ARE ASCII FILES WHICH"},
    {12, 10, running, "LIST THE FILES AND DIRECTORIES TO BE SEARCHED, EACH GIVEN BY ITS"},
    {13, 10, running, "FULL PATH, ONE ENTRY PER LINE: C:\\DOS\\*.*"},
    {14, 10, running, "A SEARCH FILE MAY HOLD AS MANY LINES AS YOU WISH; EACH ENTRY IS"},
    {15, 10, running, "SEARCHED IN TURN.  THE FILE MUST BE PREPARED AS PLAIN ASCII TEXT"},
    {16, 10, running, "(NOT IN A WORD PROCESSOR'S OWN FORMAT) AND MAY HAVE ANY VALID DOS"},
    {17, 10, running, "FILE NAME.  WHEN ASKED FOR THE PLACE TO SEARCH, A"},
    {18, 10, highlight, "SEARCH FILE"},
    {18, 22, running, "MAY BE USED IN PLACE OF A REGULAR FILE OR DIRECTORY"},
    {19, 10, running, "BUT MUST BE PRECEDED BY A HYPHEN, WITH FULL PATH: -C:\\SEARCH.DAT"},
};

// The "/r " of row 4 carries its own trailing blank: it fills columns 32 to 34, and the sentence
// goes on at 35.
const HelpText page3Texts[] = {
    {4, 8, heading, "PLACE TO SEARCH CONT. -"},
    {4, 32, highlight, "/r "},
    {4, 35, running, "MAY BE SPECIFIED AFTER FILENAME (WITH A"},
    {5, 10, running, "SPACE BETWEEN THEM).  THIS CAUSES EVERY SUBDIRECTORY BELOW THE"},
    {6, 10, running, "DIRECTORY GIVEN TO BE SEARCHED ALONG WITH IT.  THE PARA-"},
    {7, 10, running, "METER MAY ONLY BE USED WITH WILDCARDS: C:\\*.DOC /r.  THIS CAUSES"},
    {8, 10, running, "EVERY .DOC FILE ON THE WHOLE DISK, IN ALL ITS DIRECTORIES, TO BE"},
    {9, 10, running, "SEARCHED."},
    {11, 8, heading, "COPY FILE:"},
    {11, 20, running, "OUTPUT MAY BE DIRECTED TO A \"COPY FILE\" BY DESIGNATING"},
    {12, 10, running, "IT HERE.  IF THE FILE DOES NOT EXIST, IT WILL BE CREATED.  A FULL"},
    {13, 10, running, "PATH WITH DRIVE AND DIRECTORY IS REQUIRED (EXAMPLE: D:\\XX.)."},
    {14, 10, running, "OUTPUT IS ADDED TO THE END OF THE FILE EACH TIME IT IS USED.  YOU"},
    {15, 10, running, "MAY SPECIFY"},
    {15, 22, highlight, "N"},
    {15, 24, running, "FOR NONE."},
    {17, 8, heading, "NOTES:"},
    {17, 16, running, "ALL DIRECTORY AND FILE ENTRIES MUST BE SPECIFIED BY A FULL"},
    {18, 10, running, "PATH, DRIVE AND DIRECTORY (EXAMPLE: C:\\XX.).  ENTRIES WITHOUT A"},
    {19, 10, running, "FULL PATH SPECIFIED WILL RESULT IN A RUN-TIME ERROR."},
};

// Row 13 is the most divided: five entries follow one another from column 10, at 28, 32, 38 and
// 44, each starting right where the one before it ends. Changing the length of one shifts all
// those to its right.
const HelpText page4Texts[] = {
    {4, 8, heading, "SEARCH FILE EXAMPLE:"},
    {4, 30, running, "THIS SHORT FILE WILL SEARCH ALL .BAS FILES IN"},
    {5, 10, highlight, "C:\\DOS\\*.BAS"},
    {5, 30, running, "THE DOS DIRECTORY, ALL .DOC FILES IN THE"},
    {6, 10, highlight, "C:\\LETTERS\\*.DOC"},
    {6, 30, running, "LETTERS DIRECTORY, ALL FILES IN THE FEB"},
    {7, 10, highlight, "C:\\MEMO\\FEB\\*.*"},
    {7, 30, running, "DIRECTORY (UNDER MEMO) AND THE FILE NAMED"},
    {8, 10, highlight, "B:\\HARDWARE"},
    {8, 30, running, "HARDWARE IN ROOT OF B"},
    {8, 51, running, " DRIVE. USE IN"},
    {8, 65, heading, " PLACE TO"},
    {9, 30, heading, "SEARCH"},
    {9, 36, running, " WITH HYPHEN(-) e.g. -C:\\SEARCH.DAT"},
    {11, 8, heading, "COLOR SELECTION:"},
    {11, 25, running, "INFORMATION HEADER AND HIGHLIGHTED TEXT COLORS"},
    {12, 10, running, "ARE PREDETERMINED.  REPORTING LINE FRAGMENT COLORS MAY BE SE-"},
    {13, 10, running, "LECTED BY ENTERING"},
    {13, 28, highlight, " /C "},
    {13, 32, running, "IN THE"},
    {13, 38, heading, " TEXT "},
    {13, 44, running, "SELECTION AREA.  THIS BRINGS"},
    {14, 10, running, "YOU TO THE COLOR SELECTION MENU.  COLORS ARE REPRESENTED BY THE"},
    {15, 10, running, "FOLLOWING NUMBERS:"},
    {15, 30, highlight, "1 "},
    {15, 32, running, "- BLUE"},
    {16, 30, highlight, "2 "},
    {16, 32, running, "- GREEN"},
    {17, 30, highlight, "3 "},
    {17, 32, running, "- CYAN (DEFAULT)"},
    {18, 30, highlight, "4 "},
    {18, 32, running, "- RED"},
    {19, 30, highlight, "5 "},
    {19, 32, running, "- DOS WHITE"},
};

// Leaves the colour and the cursor where the text put them; drawPage sets the dialogue's colour
// again once all texts are written.
void writeAt(int row, int column, int colour, const std::string& text) {
  setColour(colour, panel);
  placeCursor(row, column);
  writeText(text);
}

// The panel, its separator and the paging entries of row 21: page 1 offers
// no page before it, the last page none after it.
void drawPage(int page, std::span<const HelpText> texts) {
  // The box comes first so that the separator, the paging entries and the texts land on top of it.
  // It spans rows 2 to 22 and columns 5 to 75.
  drawShadedBox(2, 5, 22, 75, mediumShade, panel, shadow);
  // 69 line characters of code page 437 from column 6 end at column 74, just inside the box's
  // edges at 5 and 75.
  writeAt(20, 6, highlight, std::string(69, '\xC4'));
  writeAt(21, 34, highlight, "ESC - CANCEL");
  // \x18 and \x19 are the up and down arrows of code page 437. Both conditions mirror the limits
  // in showHelp, so an entry is offered only where its key turns the page.
  if (page > firstPage) writeAt(21, 7, highlight, "\x18 PgUp - MORE");
  if (page < lastPage) writeAt(21, 61, highlight, "MORE - PgDn \x19");
  for (const HelpText& t : texts) writeAt(t.row, t.column, t.colour, t.text);
  // Has to come last, since every writeAt changes the colour. A clearScreen on the next turn then
  // fills the screen with green on black and not with the panel's colours.
  setColour(dialogueForeground, dialogueBackground);
}

// The default stands for page 4; showHelp keeps the number between firstPage and lastPage.
void drawHelpPageNumber(int page) {
  switch (page) {
    case 1: drawHelpPage1(); break;
    case 2: drawHelpPage2(); break;
    case 3: drawHelpPage3(); break;
    default: drawHelpPage4(); break;
  }
}

}  // namespace

// The number passed to drawPage only decides the paging entries, so it has to agree with the table
// beside it.
void drawHelpPage1() { drawPage(1, page1Texts); }

void drawHelpPage2() { drawPage(2, page2Texts); }

void drawHelpPage3() { drawPage(3, page3Texts); }

void drawHelpPage4() { drawPage(4, page4Texts); }

// Page 1 is painted without clearing first, so what the caller had outside the panel stays
// visible. Nothing is restored on return either: a caller that wants its own screen back must draw
// it again.
void showHelp() {
  int page = firstPage;
  for (;;) {
    drawHelpPageNumber(page);
    const std::string key = waitForKey();
    if (key == keyEsc) return;
    int next = page;
    // `next` starts as the current page, so a key that turns nothing, PgUp on page 1 included,
    // leaves it equal and the loop paints the same page again.
    if (key == keyPageUp && page > firstPage) next = page - 1;
    if (key == keyPageDown && page < lastPage) next = page + 1;
    // Only a turn clears; staying on a page paints it over itself.
    if (next != page) clearScreen();
    page = next;
  }
}
