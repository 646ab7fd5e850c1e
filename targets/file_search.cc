// Searching one named file. A failed open goes to the recovery where the
// recovery has something to say (a path not found, reported); a file that a
// check accepted and that then cannot be opened or read is never passed over
// in silence, for the search would end as if the text were not there:
// txtfind names it on standard error and ends, txtfindp names it in the
// report area at its turn and goes on. A file of a listing gone since its
// listing is passed over. The file is never searched through a number that
// is not open.
#include "targets/file_search.h"

#include "disk/files.h"
#include "engine/copy_records.h"
#include "engine/match_scanner.h"
#include "engine/search_driver.h"
#include "machine/video.h"
#include "settings/run_settings.h"
#include "targets/recovery.h"
#include "targets/search_end.h"

namespace {

// Whether the recovery passes `error` over without a word.
int passedOverSilently(const RunTimeError& error) {
  if (isPathError(error.number))
    return settings.target.ignorePathErrors && (settings.interactive || !subdirMode());
  return error.number == errorFileNotFound || settings.interactive;
}

// The host's reason in a failure's detail ("C:\A.TXT: Permission denied").
std::string hostReason(const RunTimeError& error) {
  size_t colon = error.detail.rfind(": ");
  return colon == std::string::npos ? error.detail : error.detail.substr(colon + 2);
}

}  // namespace

void reportUnreadableFile(const std::string& path, const RunTimeError& error) {
  RunTimeError named = error;
  if (named.detail.empty()) named.detail = path;
  reportHostFailure(named);
  if (!settings.interactive) endProgram(exitFailure);
  setColour(settings.options.reportColour, 0);
  writeLineText(horizontalRule());
  pagePauseInRoute();
  writeLineCharacters(unreadableFileLine(path, error));
  pagePauseInRoute();
}

namespace {

void passOverFailedOpen(const std::string& path, const RunTimeError& error, int checked) {
  if (!checked && error.number == errorFileNotFound) return;  // gone since its listing
  if (checked && passedOverSilently(error)) reportUnreadableFile(path, error);
  else if (isPathError(error.number) || error.number == errorOutOfMemory) recoverFromError(error);
  else reportUnreadableFile(path, error);
}

}  // namespace

std::string unreadableFileLine(const std::string& path, const RunTimeError& error) {
  std::string reason = hostReason(error);
  return foldCase(path) + " CANNOT BE READ" + (reason.empty() ? "" : " (" + foldCase(reason) + ")");
}

void searchNamedFile(const std::string& path, int checked) {
  // With the screen off, a file that a thread read whole and found clean
  // needs no open: nothing but its records and its keys remain to be done
  // (a tenth of the program's own work in a tree search was the open and
  // the close of such files).
  int64_t clean = 0;
  try {
    // (Its look resolves the path as the open would, and fails as it would.)
    if (settings.options.screenOff) clean = keptCleanFileLength(path, aheadLookInForce());
    if (!clean) openForReading(searchFile, path);
  } catch (const RunTimeError& error) {
    closeFile(searchFile);
    passOverFailedOpen(path, error, checked);
    settings.scan.matchFound = 0;
    return;
  }
  try {
    settings.target.placeToSearch = path;
    settings.scan.copyMark = 0;
    const SearchEnd stop = clean ? searchCleanFile(path, clean) : searchOneFile();
    if (stop != SearchEnd::finished) endSearch(stop);
  } catch (const RunTimeError& error) {
    // A failure of the searched file itself, not of the copy file.
    const std::string name = fileName(searchFile);
    const int ofThisFile = !name.empty() && error.detail.compare(0, name.size() + 2, name + ": ") == 0;
    closeFile(searchFile);
    if (!settings.interactive || !ofThisFile) recoverFromError(error);
    if (ofThisFile || !settings.interactive) reportUnreadableFile(path, error);
  }
  closeFile(searchFile);
  settings.scan.matchFound = 0;
}
