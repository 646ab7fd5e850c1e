// txtfind's main flow. Every check ends the program with its message. The
// order of the checks is fixed and each sees only what the earlier ones left:
// a place is refused before the text is looked at, and the colour is set only
// after the copy file is open, so a command line always gets the same message.
#include "cli/txtfind_run.h"

#include "base/charset.h"
#include "base/errors.h"
#include "cli/command_line.h"
#include "cli/usage.h"
#include "disk/drives.h"
#include "engine/copy_records.h"
#include "engine/match_scanner.h"
#include "machine/machine.h"
#include "machine/video.h"
#include "settings/run_settings.h"
#include "targets/places.h"
#include "targets/program_run.h"
#include "targets/recovery.h"
#include "targets/search_place.h"
#include "targets/tree_list.h"

namespace {

[[noreturn]] void refuse(const std::string& message) {
  writeLineCharacters(message);
  endProgram(exitFailure);
}

// The search text as the command line gives it: between its first two
// quotation marks (npos where one is missing), folded, with the first
// character between them that code page 437 lacks (null for none).
struct TypedText {
  size_t open = std::string::npos;
  size_t close = std::string::npos;
  const LackingCharacter* lacking = nullptr;
  std::string text;
};

TypedText typedText(const std::string& tail, const std::vector<LackingCharacter>& lacking) {
  TypedText typed;
  typed.open = tail.find('"');
  if (typed.open == std::string::npos) return typed;
  typed.close = tail.find('"', typed.open + 1);
  if (typed.close == std::string::npos) return typed;
  for (const LackingCharacter& c : lacking)
    if (c.position > typed.open && c.position < typed.close) {
      typed.lacking = &c;
      break;
    }
  typed.text = foldCase(tail.substr(typed.open + 1, typed.close - typed.open - 1));
  return typed;
}

// With the screen off, the threads look for the text in the files of each
// directory as the walk lists it, so that the search takes each clean file
// at its turn with nothing read or opened: the text is taken for them
// before the walk, and its checks are made after it as ever (a text that
// they refuse leaves no look).
void lookWhileWalking(const std::string& tail, const std::vector<LackingCharacter>& lacking) {
  if (slashCount(tail) != 2) return;
  const TypedText typed = typedText(tail, lacking);
  if (typed.close == std::string::npos || typed.lacking) return;
  settings.options.searchText = typed.text;
  startLookingAhead();
  settings.target.walkLooksAtFiles = aheadLookInForce() != 0;
}

void takeSubdirectorySwitch(const std::string& tail, const std::vector<LackingCharacter>& lacking) {
  if (!holdsAny(tail, {" -R", " -r"})) return;
  SubdirectoryPlace place = subdirectoryPlace(settings.target.placeToSearch);
  if (!place.honoured) return;
  // Without a "\" the directory part has a negative length: an illegal
  // function call, which ends the program without a message on the screen.
  if (!place.hasBase)
    raiseError(errorIllegalFunction,
               settings.target.placeToSearch +
                   ": a place searched with its subdirectories needs a \"\\\" before its file spec");
  settings.target.route = Route::subdirectories;
  settings.target.subdirBase = place.base;
  settings.target.subdirSpec = place.spec;
  if (textLength(settings.target.subdirSpec) < 3) refuse(settings.target.subdirSpec + " INVALID EXTENSION");
  if (slashCount(tail) < 2) {
    writeLineText("READING DISK...ONE MOMENT PLEASE");
    updateScreen();
  }
  lookWhileWalking(tail, lacking);
  buildDirectoryList();
  takeTreeListAsPlace();
}

void takeSearchText(const std::string& tail, const std::vector<LackingCharacter>& lacking) {
  const TypedText typed = typedText(tail, lacking);
  if (typed.open == std::string::npos) reportTextMissing();
  // One quotation mark: the text has no end, an illegal function call that
  // ends the program without a message on the screen.
  if (typed.close == std::string::npos)
    raiseError(errorIllegalFunction, "the search text has no closing quotation mark (\")");
  // Files are searched for code page 437 bytes: a character the code page
  // lacks can match nothing, and leaving it out would search for another text.
  if (typed.lacking) {
    backend().writeErrorLine("txtfind: the search text holds \"" + typed.lacking->utf8 +
                             "\", a character that code page 437 lacks");
    endProgram(exitFailure);
  }
  settings.options.searchText = typed.text;
}

void takeCopyFile(const std::string& tail, int slashSkip) {
  size_t s = tail.find('/');
  if (s == std::string::npos) return;
  size_t from = s + 1 + slashSkip;
  size_t e = tail.find(' ', s);
  if (e != std::string::npos && e < from) raiseError(errorIllegalFunction);
  std::string name =
      from >= tail.size() ? "" : tail.substr(from, e == std::string::npos ? std::string::npos : e - from);
  if (!name.empty() && (name.back() == '\\' || name.back() == ':')) raiseError(errorPathNotFound);
  if (name.empty()) raiseError(errorBadFileName, "no copy file name follows the \"/\"");
  openCopyFile(name);
}

}  // namespace

void txtfindMainFlow(const std::string& tail, const std::string& place,
                     const std::vector<LackingCharacter>& lacking) {
  if (tail.empty()) showUsage();
  settings.target.startDirectory = currentDirectory();
  settings.target.placeToSearch = place;
  if (settings.target.placeToSearch.find(':') == std::string::npos)
    refuse("YOU MUST HAVE A COMPLETE FILE (PATH) NAME: C:\\..");
  takeSubdirectorySwitch(tail, lacking);
  if (!subdirMode()) settings.target.route = routeOf(settings.target.placeToSearch);
  if (!listMode() && !placeNamesAFile(settings.target.placeToSearch)) reportPlaceNotFound();
  char last = settings.target.placeToSearch.back();
  if (last == ':' || last == '\\') reportPlaceNotFound();
  takeSearchText(tail, lacking);
  if (holdsAny(tail, {" -p", " -P"})) settings.options.pausePage = 1;
  if (holdsAny(tail, {" -tp", " -TP", " -tP", " -Tp"})) {
    settings.options.pauseMatch = 1;
    settings.options.pausePage = 0;
  }
  int slashSkip = 0;
  int slashes = slashCount(tail);
  if (slashes == 2) {
    settings.options.screenOff = 1;
    settings.options.pauseMatch = 0;
    settings.options.pausePage = 0;
    slashSkip = 1;
  } else if (slashes > 2) {
    refuse("TOO MANY /'S (TWO MAXIMUM)");
  }
  takeCopyFile(tail, slashSkip);
  settings.options.reportColour = colourOption(tail);
  setColour(settings.options.reportColour, 0);
  // A run that pauses needs its pages whole; one that does not shows the
  // screen's bottom rows on as few as 10.
  setRowsNeeded(settings.options.pausePage || settings.options.pauseMatch ? 24 : 10);
  if (!settings.options.screenOff) clearScreen();
  searchPlace();
}

int runTxtfind(const std::vector<std::string>& arguments) {
  settings = RunSettings{};
  int status = exitFailure;
  {
    // The shutdown may still meet a failure (the report's last write
    // refused): it sets the status before the status is returned.
    RunShutdown shutdown{status};
    try {
      try {
        // The two words every Unix tool knows; no DOS place starts with "--".
        if (!arguments.empty() && arguments[0] == "--help") showUsage(1);
        if (!arguments.empty() && arguments[0] == "--version") {
          writeLineText(versionLine("txtfind"));
          endProgram(exitFound);
        }
        std::vector<LackingCharacter> lacking;
        std::string tail = commandTail(arguments, &lacking);
        txtfindMainFlow(tail, placeOf(arguments, tail), lacking);
      } catch (const RunTimeError& error) {
        recoverFromError(error);
        // Passed over with nothing left to go on with: the failed step was
        // the one the run needed.
        reportHostFailure(error);
        endProgram(exitFailure);
      }
    } catch (const ProgramEnd& end) {
      status = end.status;
    } catch (const RunTimeError&) {
      status = exitFailure;  // an error inside the recovery stops the program
    }
  }
  return status;
}
