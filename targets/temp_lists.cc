// The temporary lists. Their names and formats are fixed, and every
// subdirectory search of every run on the same drive C uses the same three
// files: a lock (flock) on the tree list keeps a second run from overwriting
// the lists of a first, and what may be removed at an end is decided here,
// by the end, so that each end leaves exactly what it always left.
#include "targets/temp_lists.h"

#include "base/errors.h"
#include "disk/change_watch.h"
#include "disk/dir_search.h"
#include "disk/files.h"
#include "settings/run_settings.h"

namespace {

const char* const listNames[] = {"C:\\DRCT$$$$.DAT", "C:\\DRCT$$$2.DAT", "C:\\DRCT$$$3.DAT"};

const char* nameOf(TempList list) { return listNames[static_cast<int>(list)]; }

// What the tree list was when this run last wrote it, to know it again.
std::string writtenTreeList;

void removeAllThree() {
  for (const char* name : listNames) deleteIfPresent(name);
}

}  // namespace

std::string treeListName() { return nameOf(TempList::tree); }

void createTempList(int number, TempList list) { openForWriting(number, nameOf(list)); }

void readTempList(int number, TempList list) { openTextForReading(number, nameOf(list)); }

void copyNextLevelList() { copyFileContents(nameOf(TempList::nextLevel), nameOf(TempList::level)); }

void removeLevelLists() {
  deleteFile(nameOf(TempList::level));
  deleteFile(nameOf(TempList::nextLevel));
}

int lockTempLists() { return lockFile(nameOf(TempList::tree)); }

void noteTreeListWritten(int written) {
  writtenTreeList = written ? fileIdentity(nameOf(TempList::tree)) : "";
}

int treeListStillOurs() {
  return !writtenTreeList.empty() && fileIdentity(nameOf(TempList::tree)) == writtenTreeList;
}

void releaseTempLists() { unlockFile(); }

int tempListsOurs() {
  if (fileLocked()) return 1;
  // Lists that another search holds are left alone; any others are the
  // remains of an earlier run and may go.
  try {
    return findFirstEntry(nameOf(TempList::tree), 0).empty() ? 1 : lockTempLists();
  } catch (const RunTimeError&) {
    return 0;
  }
}

void cleanUpTempFiles() {
  closeFile(listFile);
  if (!tempListsOurs()) return;
  deleteIfPresent(nameOf(TempList::level));
  deleteIfPresent(nameOf(TempList::tree));
}

void tempListsAtEnd(ListsEnd end) {
  // (The tree is searched no more.)
  endChangeWatch();
  switch (end) {
    case ListsEnd::searchEnded:
      // The run holds the lock of the list it searched.
      closeFile(listFile);
      if (subdirMode()) deleteIfPresent(nameOf(TempList::tree));
      return;
    case ListsEnd::searchLeftAtPause:
      return;
    case ListsEnd::failureReported:
      if (subdirMode()) cleanUpTempFiles();
      return;
    case ListsEnd::quitAsked:
      cleanUpTempFiles();
      return;
    case ListsEnd::walkFailed:
      // The walk fails only once it holds the lock: nothing of it stays, and
      // a level list left behind would show as a file of C:\*.* -r.
      removeAllThree();
      return;
    case ListsEnd::runCutShort:
      if ((subdirMode() || settings.target.subdirListReady) && tempListsOurs()) removeAllThree();
      return;
  }
}
