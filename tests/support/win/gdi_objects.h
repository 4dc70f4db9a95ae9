// How many GDI objects the test process holds, for checks that a run
// leaves none behind.
#pragma once

#include <windows.h>

DWORD gdi_object_count();
