// txtfindp's dialogue fed arbitrary keys, pass after pass, on a fresh drive;
// the input's bytes are keys as pressFuzzKeys reads them.
#include <string>

#include "fuzz/support/fuzz_machine.h"
#include "interactive/txtfindp_run.h"
#include "tests/support/scripted_machine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  inBothCharsets([&] {
    std::unique_ptr<TempDrive> drive = makeFuzzDrive();
    ScriptedBackend& machine = installScriptedMachine(1);
    pressFuzzKeys(machine, std::string(reinterpret_cast<const char*>(data), size));
    try {
      runTxtfindp();
    } catch (const ScriptExhausted&) {
    }
  });
  return 0;
}
