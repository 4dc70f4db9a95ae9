/*
 * Keeps the set as an unordered array that doubles when it is full and is freed when its last
 * record leaves. Each admission looks the record up once from the front, and that position decides
 * both the answer and the change to the set.
 */
#include "gui/thread/known_records.h"

#include <cstdlib>

#include "image/display_image.h"

namespace {

constexpr int32_t FIRST_CAPACITY = 8;
constexpr int32_t NOT_KNOWN = -1;

int32_t position_of(const KnownRecords* known, const DisplayImage* record) {
  for (int32_t position = 0; position < known->count; ++position) {
    if (known->records[position] == record) return position;
  }
  return NOT_KNOWN;
}

bool add_record(KnownRecords* known, const DisplayImage* record) {
  if (known->count == known->capacity) {
    // An empty set starts at 8, then grows to 16, 32 and so on.
    const int32_t capacity = known->capacity == 0 ? FIRST_CAPACITY : known->capacity * 2;
    void* grown = realloc(known->records, static_cast<size_t>(capacity) * sizeof *known->records);
    // A failed realloc leaves the old block allocated and still in place, so the set stays as it
    // was.
    if (grown == nullptr) return false;
    known->records = static_cast<const DisplayImage**>(grown);
    known->capacity = capacity;
  }
  known->records[known->count++] = record;
  return true;
}

// The last record takes the place of the one removed; an empty set gives its
// memory back.
void remove_record_at(KnownRecords* known, int32_t position) {
  known->records[position] = known->records[--known->count];
  if (known->count > 0) return;
  free(known->records);
  *known = {};
}

}  // namespace

bool is_image_message(uint32_t message) {
  // This holds only while the image messages are numbered without gaps from open to update.
  return message >= IMAGE_MSG_OPEN && message <= IMAGE_MSG_UPDATE;
}

bool admit_image_message(KnownRecords* known, uint32_t message, uintptr_t wparam,
                         uintptr_t open_key, const DisplayImage* record) {
  const int32_t position = position_of(known, record);
  if (message == IMAGE_MSG_OPEN) {
    // Adding comes last, so a wrong key or a known record leaves the set unchanged.
    return wparam == open_key && position == NOT_KNOWN && add_record(known, record);
  }
  if (position == NOT_KNOWN) return false;
  if (message == IMAGE_MSG_CLOSE) remove_record_at(known, position);
  return true;
}
