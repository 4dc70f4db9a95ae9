// The stand-in interpreter library's exported functions.
#include <windows.h>

#include <cstdint>
#include <cstdio>

#include "interp/tvapi.h"
#include "session.h"
#include "test_hooks.h"

namespace {

// The library has one instance; the handle of every display call is its
// address.
Session g_session;

}  // namespace

extern "C" {

TVAPI int32_t tvapi_new_instance(void** instance, void*) {
  call_log("new_instance");
  // The result is fetched before anything is started, so a negative one leaves both g_session and
  // the caller's pointer as they were.
  const int32_t result = injected_result("new_instance", 0);
  if (result >= 0) {
    session_start(&g_session, nullptr, &g_session);
    *instance = &g_session;
  }
  return result;
}

TVAPI int32_t tvapi_delete_instance(void*) {
  call_log("delete_instance");
  return injected_result("delete_instance", 0);
}

TVAPI int32_t tvapi_set_display_callback(void* instance, DisplayCallbackTable* table) {
  call_log("set_display_callback size=%d version=%d.%d", table->size, table->version_major,
           table->version_minor);
  // The pointer is stored and the table is not copied, so it has to stay alive for as long as the
  // session may call through it.
  static_cast<Session*>(instance)->host.callbacks = table;
  return injected_result("set_display_callback", 0);
}

TVAPI int32_t tvapi_init_with_args(void* instance, int32_t argc, char** argv) {
  call_log("init_with_args argc=%d", argc);
  call_log("console_output_cp %u", GetConsoleOutputCP());
  for (int32_t i = 0; i < argc; ++i) call_log("arg %d %s", i, argv[i]);
  // The run's own result is logged before injected_result is consulted, so the log shows it even
  // if another value is returned.
  const int32_t result = session_run(static_cast<Session*>(instance), argc, argv, stdin);
  call_log("result init_with_args %d", result);
  return injected_result("init_with_args", result);
}

TVAPI int32_t tvapi_run_string_begin(void*, int32_t, int32_t* exit_code) {
  call_log("run_string_begin");
  *exit_code = 0;
  return injected_result("run_string_begin", 0);
}

TVAPI int32_t tvapi_run_string_continue(void*, const char* text, uint32_t length, int32_t,
                                        int32_t* exit_code) {
  // The bytes as hexadecimal pairs, so a test sees control characters exactly.
  static const char digits[] = "0123456789abcdef";
  // A shown byte takes two digits and a separator, and the last separator becomes the terminator,
  // so 64 bytes fill 192 characters. The empty initial value is what a length of 0 logs.
  char hex[3 * 64 + 1] = "";
  uint32_t shown = length < 64 ? length : 64;
  for (uint32_t i = 0; i < shown; ++i) {
    // The cast keeps a character above 127 from becoming a negative index into the digits where
    // char is signed.
    const uint8_t byte = static_cast<uint8_t>(text[i]);
    hex[3 * i] = digits[byte >> 4];
    hex[3 * i + 1] = digits[byte & 15];
    hex[3 * i + 2] = i + 1 < shown ? ' ' : '\0';
  }
  call_log("run_string_continue length=%u bytes=%s", length, hex);
  *exit_code = 0;
  return injected_result("run_string_continue", 0);
}

TVAPI int32_t tvapi_run_string_end(void*, int32_t, int32_t* exit_code) {
  call_log("run_string_end");
  *exit_code = 0;
  return injected_result("run_string_end", 0);
}

TVAPI int32_t tvapi_exit(void* instance) {
  call_log("exit");
  // The session is finished before the result is chosen, so an injected failure does not leave it
  // open.
  session_finish(static_cast<Session*>(instance));
  return injected_result("exit", 0);
}
}
