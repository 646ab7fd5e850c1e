// The run-time error that an action raises, for tests of failures.
#pragma once

#include <functional>

/// The number of the run-time error that `action` raises, or 0 when none.
int errorOf(const std::function<void()>& action);
