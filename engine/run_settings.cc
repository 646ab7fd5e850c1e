// The one instance of the run settings.
#include "engine/run_settings.h"

RunSettings settings;
