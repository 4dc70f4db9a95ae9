#pragma once

#include "interp/tvapi.h"

// The one callback table handed to the interpreter.
extern DisplayCallbackTable g_display_callbacks;
