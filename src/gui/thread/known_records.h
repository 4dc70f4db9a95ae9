// The records the GUI thread has been told about. Any process on the desktop
// can post the GUI thread a message with the number of an image message and
// any lParam, and a thread message carries no sender: the thread takes an
// lParam for a record only when it is in this set. The set is the GUI
// thread's alone, so it has no lock.
#pragma once

#include <cstdint>

struct DisplayImage;

struct KnownRecords {
  const DisplayImage** records;  // allocated; null while the set is empty
  int32_t count;
  int32_t capacity;
};

// Whether `message` is one of the six image messages.
bool is_image_message(uint32_t message);

// Whether the GUI thread is to handle the image message `message` about
// `record`, keeping the set up to date. An open message is handled when its
// `wparam` is `open_key` and the record is not yet known; it adds the record
// (and is not handled when memory for that is short). Any other message is
// handled when its record is known, and a close message removes it. `record`
// is compared, never read.
bool admit_image_message(KnownRecords* known, uint32_t message, uintptr_t wparam,
                         uintptr_t open_key, const DisplayImage* record);
