// The interpreter library TVRLDLL64.dll: its eight exported functions and the
// table of display callbacks that it calls for every display device.
// Shared by the program and by the project's stand-in library.
#pragma once

#include <cstdint>

#ifdef _WIN32
#ifdef TVAPI_BUILDING_LIBRARY
#define TVAPI __declspec(dllexport)
#else
#define TVAPI __declspec(dllimport)
#endif
#else
#define TVAPI
#endif

// Results the program tells apart.
enum : int32_t {
  TVAPI_OK = 0,
  TVAPI_FATAL = -100,
  TVAPI_QUIT = -101,
  TVAPI_NEED_INPUT = -102,
  TVAPI_INFO = -110,
};

typedef int (*DisplayDeviceCall)(void* handle, void* device);
typedef int (*DisplaySizeCall)(void* handle, void* device, int32_t width, int32_t height,
                               int32_t raster, uint32_t format, uint8_t* bitmap);
typedef int (*DisplaySeparationCall)(void* handle, void* device, int component, const char* name,
                                     uint16_t cyan, uint16_t magenta, uint16_t yellow,
                                     uint16_t black);

// Handed to the library by address; the slots the program leaves empty are
// kept as plain pointers, as nothing here ever calls them.
struct DisplayCallbackTable {
  int32_t size;
  int32_t version_major;
  int32_t version_minor;
  int32_t alignment;
  DisplayDeviceCall open;
  DisplayDeviceCall preclose;
  DisplayDeviceCall close;
  DisplayDeviceCall presize;
  DisplaySizeCall size_call;
  DisplayDeviceCall sync;
  DisplayDeviceCall page;
  DisplayDeviceCall update;
  void* memalloc;
  void* memfree;
  DisplaySeparationCall separation;
  void* band_height;
  void* rectangle_request;
};

static_assert(sizeof(DisplayCallbackTable) == 120, "the library expects a 120-byte table");

enum : int32_t {
  DISPLAY_TABLE_SIZE = 120,
  DISPLAY_VERSION_MAJOR = 3,
  DISPLAY_VERSION_MINOR = 0,
};

extern "C" {
TVAPI int32_t tvapi_new_instance(void** instance, void* caller_handle);
TVAPI int32_t tvapi_delete_instance(void* instance);
TVAPI int32_t tvapi_set_display_callback(void* instance, DisplayCallbackTable* table);
TVAPI int32_t tvapi_init_with_args(void* instance, int32_t argc, char** argv);
TVAPI int32_t tvapi_run_string_begin(void* instance, int32_t user_errors, int32_t* exit_code);
TVAPI int32_t tvapi_run_string_continue(void* instance, const char* text, uint32_t length,
                                        int32_t user_errors, int32_t* exit_code);
TVAPI int32_t tvapi_run_string_end(void* instance, int32_t user_errors, int32_t* exit_code);
TVAPI int32_t tvapi_exit(void* instance);
}
