// The hand-over of a paint's bands between the helper threads that make
// them and the painting thread that hands them to GDI in order, through a
// ring of BAND_RING_SLOTS band buffers: band k is made in slot
// k % BAND_RING_SLOTS. Each slot is one atomic word, the band it is at and
// that band's phase, so a band changes hands without a call into the system;
// waiting is left to the threads that use the ring.
//
// A slot is free for its band once GDI has had the band before it. A helper
// claims the lowest free band and marks it made; the painting thread hands
// a made band to GDI and frees the slot for the band after. The painting
// thread never has to wait for a helper that the system has put aside in
// the middle of a band: it abandons the band to make it in a buffer of its
// own, and the slot comes back to the ring when the helper is done with it.
#pragma once

#include <atomic>
#include <cstdint>

enum : int32_t {
  BAND_RING_SLOTS = 8,
  // What band_ring_claim answers when it has no band to give.
  BAND_NONE_YET = -1,   // the free slots' bands are still with GDI or late helpers
  BAND_NONE_LEFT = -2,  // every band of the paint is claimed
};

// The painting thread's turn at its next band, as band_ring_take_turn gives it.
enum BandTurn : int32_t {
  BAND_MADE,        // made in its slot: hand it to GDI, then band_ring_release it
  BAND_YOURS,       // claimed for the caller in its slot: make it, hand it, release it
  BAND_BEING_MADE,  // a helper is making it: look again later, or abandon it
  BAND_ALONE,       // its slot is with a late helper: make it elsewhere; nothing to release
};

// The slots are apart, on cache lines of their own, so that a helper's
// write does not take a line from under a thread that reads another slot.
struct alignas(64) BandSlotState {
  std::atomic<int32_t> word;  // 4 x band + phase
};

struct BandRing {
  int32_t band_count;
  BandSlotState slots[BAND_RING_SLOTS];
  // The helpers in the paint, with a flag set while more may join; a ring
  // of zeros is closed.
  alignas(64) std::atomic<int32_t> helpers;
};

// Starts a paint of `band_count` bands, open to helpers. No thread may be
// in the ring's previous paint.
void band_ring_open(BandRing* ring, int32_t band_count);

// A helper joins the paint: false once the paint is closed, and the helper
// is then not in it. A helper in the paint may claim bands until it leaves.
bool band_ring_join(BandRing* ring);
void band_ring_leave(BandRing* ring);

// Lets no more helpers join; the paint is over for them when
// band_ring_helpers_gone answers true.
void band_ring_close(BandRing* ring);
bool band_ring_helpers_gone(const BandRing* ring);

inline int32_t band_ring_slot(int32_t band) { return band % BAND_RING_SLOTS; }

// Helpers (and the painting thread while it waits): the lowest band whose
// slot is free, now the caller's to make in its slot, or BAND_NONE_YET or
// BAND_NONE_LEFT.
int32_t band_ring_claim(BandRing* ring);
// The caller is done with the claimed band's slot: the band is made, or, if
// it was abandoned meanwhile, the slot is the ring's again.
void band_ring_finish(BandRing* ring, int32_t band);

// The painting thread, band by band in order.
BandTurn band_ring_take_turn(BandRing* ring, int32_t band);
// Takes over a band that a helper is making: true when the caller is now to
// make it elsewhere, false when the band was made meanwhile.
bool band_ring_abandon(BandRing* ring, int32_t band);
// GDI has had the band from its slot: the slot is free for the band after.
void band_ring_release(BandRing* ring, int32_t band);

enum : int32_t {
  BAND_OWN_BUFFER = BAND_RING_SLOTS,  // the painting thread's, for the bands it makes alone
  BAND_BUFFER_COUNT,
};

// Makes band `band` of the paint described by `context` in `buffer`.
typedef void (*BandMaker)(const void* context, int32_t band, uint8_t* buffer);

// What the threads of a paint make its bands with.
struct BandWork {
  BandMaker make;
  const void* context;
  uint8_t* buffers[BAND_BUFFER_COUNT];  // the ring's slots, then the painting thread's own
  void (*yield)();                      // gives the processor to another thread
};

// A helper's part of the paint: claims and makes bands until none is left,
// spinning a little and then yielding while the free slots wait for GDI.
void band_ring_help(BandRing* ring, const BandWork& work);

// The painting thread does not yield while it waits for a band: once it has
// waited this long without a band to make, about as long as the slowest
// band takes to make, the helper making the band is taken to have been put
// aside, and the painting thread makes the band itself at once.
enum : int32_t { BAND_WAIT_BEFORE_ABANDONING = 40 };  // microseconds

// The painting thread's next band, made: by a helper, or by the caller,
// which makes other bands while it waits and takes over a band whose
// helper is late. `*in_slot` tells whether the rows are in the band's slot,
// to be released once GDI has had them.
const uint8_t* band_ring_wait_made(BandRing* ring, const BandWork& work, int32_t band,
                                   bool* in_slot);
