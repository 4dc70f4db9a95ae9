// The store of a device's kept pages. The open callback makes it for an
// ordinary window's record (never a trace window's) and the page callback
// adds each completed page, both on the interpreter's thread; the GUI thread
// reads it to show a kept page and frees it with the record. The store's own
// lock guards its list between the two threads: the interpreter's thread
// holds it only to add or drop a page, never while it copies rows, and the
// GUI thread only to find a page and map a view of it.
//
// Each page's rows are in a file of the user's temporary folder that Windows
// deletes when its last handle closes, so no file outlives the process, even
// one that is killed; the file is mapped only while a window shows the page,
// so kept pages cost the disk and the page cache, not committed memory.
#pragma once

#include <cstdint>

#include "image/page.h"
#include "render/kept_pages.h"

struct KeptPages;

// A store that keeps at most `limit` pages; null when `limit` is 0 (nothing
// is kept) or memory is short.
KeptPages* kept_pages_new(int32_t limit);
// Closes every kept page's file; a view of one that a window still shows
// stays readable until it is released.
void kept_pages_free(KeptPages* store);

// Counts the record's page call and keeps a copy of the page as the
// interpreter completed it, dropping the oldest pages first to stay within
// the count and the temporary volume's reserve. A page that cannot be kept is
// not: the record and the pages kept before are left as they are.
void kept_pages_keep(KeptPages* store, const Page& page);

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
