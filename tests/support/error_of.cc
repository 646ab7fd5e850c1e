// The run-time error that an action raises.
#include "tests/support/error_of.h"

#include "base/errors.h"

int errorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const RunTimeError& error) {
    return error.number;
  }
  return 0;
}
