// Searching one named file. txtfindp passes a failed open or read over,
// and both programs pass over a file that has gone since it was listed: the
// route goes on with its next file, and the file is never searched through a
// number that is not open.
#include "targets/file_search.h"

#include "dos/errors.h"
#include "dos/files.h"
#include "engine/run_settings.h"
#include "engine/search_driver.h"
#include "targets/recovery.h"

void searchNamedFile(const std::string& path) {
  try {
    openSearchFile(path);
    settings.placeToSearch = path;
    settings.copyMark = 0;
    searchOneFile();
  } catch (const RunTimeError& error) {
    if (!settings.interactive && error.number != errorFileNotFound) throw;
    closeFile(searchFile);
    recoverFromError(error);
  }
  closeFile(searchFile);
  settings.matchFound = 0;
}
