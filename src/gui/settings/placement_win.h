// A window's remembered placement in the registry: read back only when it
// is a rectangle that lies at least partly on a monitor's work area now, and
// stored as the settings store writes it. GUI thread only.
#pragma once

#include "gui/settings/settings.h"

// The placement stored as the value `name`; false when there is none, it is
// garbage, or it lies on no work area (a monitor that has since gone would
// open the window where nobody can see it).
bool placement_read_stored(const char* name, Placement* placement);

void placement_store(const char* name, const Placement& placement);
