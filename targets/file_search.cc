// Searching one named file. A failed open goes to the recovery (txtfind
// ends at once on a host's refusal, in openSearchFile): a file gone since it
// was listed is passed over, and a directory gone from its path is the path
// error that the recovery reports or passes over. txtfindp passes a failed
// read over too. The route then goes on with its next file, and the file is
// never searched through a number that is not open.
#include "targets/file_search.h"

#include "dos/errors.h"
#include "dos/files.h"
#include "engine/run_settings.h"
#include "engine/search_driver.h"
#include "targets/recovery.h"

void searchNamedFile(const std::string& path) {
  try {
    openSearchFile(path);
  } catch (const RunTimeError& error) {
    closeFile(searchFile);
    recoverFromError(error);
    settings.matchFound = 0;
    return;
  }
  try {
    settings.placeToSearch = path;
    settings.copyMark = 0;
    searchOneFile();
  } catch (const RunTimeError& error) {
    if (!settings.interactive) throw;
    closeFile(searchFile);
    recoverFromError(error);
  }
  closeFile(searchFile);
  settings.matchFound = 0;
}
