// The store of a device's kept pages. The open callback makes it for an
// ordinary window's record (never a trace window's) and the page callback
// adds each completed page, both on the interpreter's thread; the GUI thread
// reads it to show a kept page and frees it with the record. The store's own
// lock guards its list between the two threads: the interpreter's thread
// holds it only to add or drop a page, never while it copies rows, the
// GUI thread only to find a page and map a view of it, and the store's
// preparer thread only to take what it is asked and to place a spare.
//
// Each page's rows are in a file of the user's temporary folder that Windows
// deletes when its last handle closes, so no file outlives the process, even
// one that is killed; the file is mapped only while a window shows the page
// (and, a spare's, from its making until the preparer unmaps it once filled),
// so kept pages cost the disk and the page cache, not committed memory.
#pragma once

#include <cstdint>

#include "image/page.h"
#include "render/kept_pages.h"

struct KeptPages;

// A store that keeps at most `limit` pages; null when `limit` is 0 (nothing
// is kept) or memory is short.
KeptPages* kept_pages_new(int32_t limit);
// Stops the preparer, waiting for a spare it is making, and closes the
// spare's and every kept page's file; a view of one that a window still
// shows stays readable until it is released.
void kept_pages_free(KeptPages* store);

// The bytes that the next page's copy will take, as a size call leaves the
// record: the store's preparer thread makes a spare file of them ahead,
// sized, mapped and touched, so that the page call's copy is a memcpy into
// it. A spare counts toward the temporary volume's reserve like a page, and
// is made only when one more page fits beside it.
void kept_pages_expect(KeptPages* store, const Page& page);
// Whether a spare of the expected bytes is ready, so that the next page call
// of that size copies into it.
bool kept_pages_ready(KeptPages* store);

// How the page call's copy was made, if it was.
enum KeptCopy : int32_t {
  KEPT_COPY_NONE,
  KEPT_COPY_SPARE,
  KEPT_COPY_WRITTEN,
};

// Counts the record's page call and keeps a copy of the page as the
// interpreter completed it, dropping the oldest pages first to stay within
// the count and the temporary volume's reserve. The copy goes into the spare
// when one of the page's bytes is ready, else it is written to a new file:
// the page call never waits for the preparer. A page that cannot be kept is
// not: the record and the pages kept before are left as they are.
KeptCopy kept_pages_keep(KeptPages* store, const Page& page);

// How many page calls the store has counted, which is the newest page's
// number.
uint32_t kept_pages_completed(KeptPages* store);
// The number of the newest kept page before `number`, or of the oldest kept
// page after it; 0 when there is none.
uint32_t kept_pages_before(KeptPages* store, uint32_t number);
uint32_t kept_pages_after(KeptPages* store, uint32_t number);

// Maps a view of kept page `number` into `shown`, releasing the view it
// held; false, with `shown` left as it was, when the page is not kept (any
// more) or cannot be mapped.
bool kept_pages_show(KeptPages* store, uint32_t number, ShownPage* shown);
// Unmaps a view that kept_pages_show made; an empty one is left alone.
void shown_page_release(ShownPage* shown);
