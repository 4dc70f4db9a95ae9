#include "image/image_lock.h"

#include <windows.h>

namespace {

// The GUI thread waits in slices so that it notices a closing device at once
// instead of sitting out the interpreter's never-released lock.
constexpr DWORD READING_WAIT_SLICE_MS = 20;

bool has_mutex(const DisplayImage* image) {
  return image->mutex != IMAGE_NO_MUTEX && image->mutex != nullptr;
}

}  // namespace

void image_lock_create(DisplayImage* image) {
  image->mutex = CreateMutexA(nullptr, FALSE, nullptr);
}

void image_lock_take(DisplayImage* image) {
  if (image->mutex != IMAGE_NO_MUTEX) WaitForSingleObject(image->mutex, IMAGE_LOCK_TIMEOUT_MS);
}

void image_lock_release(DisplayImage* image) {
  if (image->mutex != IMAGE_NO_MUTEX) ReleaseMutex(image->mutex);
}

bool image_lock_take_for_reading(DisplayImage* image) {
  if (image->closing) return false;
  if (!has_mutex(image)) return true;
  for (DWORD waited = 0; waited < IMAGE_LOCK_TIMEOUT_MS; waited += READING_WAIT_SLICE_MS) {
    const DWORD outcome = WaitForSingleObject(image->mutex, READING_WAIT_SLICE_MS);
    if (outcome == WAIT_OBJECT_0 || outcome == WAIT_ABANDONED) {
      if (!image->closing) return true;
      ReleaseMutex(image->mutex);
      return false;
    }
    if (outcome != WAIT_TIMEOUT || image->closing) return false;
  }
  return false;
}
