// Files dropped on a window, as the shell hands them over.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// A drop handle for WM_DROPFILES: a DROPFILES header, then the NUL-separated
// ANSI paths and a final NUL. The window that receives it frees it.
HDROP drop_files_new(const std::vector<std::string>& paths);
