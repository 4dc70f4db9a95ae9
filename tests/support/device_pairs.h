#pragma once

// Handles and devices of display callbacks are only compared, never followed,
// so any distinct addresses serve as the pairs of a test.
inline char g_device_pair_storage[4];
inline void* const HANDLE_A = &g_device_pair_storage[0];
inline void* const HANDLE_B = &g_device_pair_storage[1];
inline void* const DEVICE_1 = &g_device_pair_storage[2];
inline void* const DEVICE_2 = &g_device_pair_storage[3];
