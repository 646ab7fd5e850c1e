// The hook run before every wait of the machine.
#include "base/wait_hook.h"

namespace {

void (*beforeWait)(int) = nullptr;

}  // namespace

void setBeforeWait(void (*hook)(int forKey)) { beforeWait = hook; }

void runBeforeWait(int forKey) {
  if (beforeWait) beforeWait(forKey);
}
