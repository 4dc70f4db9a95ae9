// How many GDI objects the test process holds, for checks that a run
// leaves none behind.
#pragma once

#include <windows.h>

// Windows answers through GetGuiResources; Wine answers 0 there, so under
// Wine the objects are counted by asking for the type of every handle index
// (Wine takes a handle whose upper word is 0 for the object in that slot).
DWORD gdi_object_count();
