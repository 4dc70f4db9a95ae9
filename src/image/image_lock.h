// The image lock: the record's mutex, guarding the bitmap and its
// description. The interpreter's thread takes it from a presize call until
// the size call and from a preclose call for good; the GUI thread takes it
// around everything that reads the bitmap.
#pragma once

#include "image/display_image.h"

// Gives a new record its lock, free: a mutex that no thread holds. Its
// handle is closed with the record.
void image_lock_create(DisplayImage* image);

// For the display callbacks: waits at most two minutes; the outcome is not
// examined, as the interpreter goes on in any case.
void image_lock_take(DisplayImage* image);
void image_lock_release(DisplayImage* image);

// For the GUI thread: returns true when the lock is held (or the record has
// no working mutex, which guards nothing), false when the device is closing
// or the wait ran out. On false the bitmap must not be read and nothing is to
// be released.
bool image_lock_take_for_reading(DisplayImage* image);
