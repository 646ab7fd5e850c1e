// The shutdown of a run. It runs on every way out, a signal and a failure
// included: the copy file is written out, and txtfind's row 25 is blanked
// as at the end of every search, so nothing stale stays under the shell's
// prompt (txtfindp gives the terminal's earlier screen back instead).
#include "targets/program_run.h"

#include "base/errors.h"
#include "disk/files.h"
#include "disk/read_ahead.h"
#include "machine/machine.h"
#include "machine/video.h"
#include "screen/status_row.h"
#include "settings/run_settings.h"
#include "targets/recovery.h"
#include "targets/temp_lists.h"

namespace {

// The statuses above this are a signal's, or a reader of the report gone.
constexpr int lastOrdinaryStatus = 128;

}  // namespace

std::string versionLine(const std::string& program) { return program + " " + TXTFIND_VERSION; }

void shutDownRun(int& status) {
  // Each step is made whatever the one before it did: a host with no
  // memory left (run-time error 7 from any allocation) still gets its
  // lists removed and its terminal back.
  auto step = [&status](auto work) {
    try {
      work();
    } catch (const RunTimeError& error) {
      status = exitFailure;
      try {
        reportHostFailure(error);
      } catch (const RunTimeError&) {
      }
    }
  };
  step([] { closeAllFiles(); });
  step([&] {
    if (status > lastOrdinaryStatus) tempListsAtEnd(ListsEnd::runCutShort);
  });
  step([&] {
    if (!settings.interactive && backend().screenTakenOver()) clearStatusRow();
  });
  step([] { endReadAhead(); });
  step([] { releaseTempLists(); });
  step([] { finishPlainOutput(); });
  // What is left of a report through a pipe goes out here, where a host
  // that refuses it is still named.
  step([] { backend().flushVideo(); });
  backend().endSession();
}
