#include "render/band_ring.h"

#include <immintrin.h>

#include <chrono>

namespace {

// A band changes hands within microseconds, so a helper with no free slot
// spins first; on a loaded machine it soon gives its processor away.
constexpr int32_t SPINS_BEFORE_YIELDING = 200;
// A pause lasts from some ten to some hundred and fifty cycles, by
// processor: the painting thread's wait is timed by the clock, read every
// so many pauses, a fraction of a microsecond apart.
constexpr int32_t PAUSES_BETWEEN_CLOCK_READS = 16;

constexpr int32_t BAND_RING_OPEN = 1 << 30;

// A slot's word is the band it is at and what is happening to that band.
enum : int32_t {
  PHASE_FREE = 0,       // the band is for the first thread to claim it
  PHASE_CLAIMED = 1,    // a thread is making the band in the slot
  PHASE_MADE = 2,       // the band is in the slot for GDI
  PHASE_ABANDONED = 3,  // a late helper still writes the slot; the band is made elsewhere
  PHASE_BITS = 2,
  PHASE_MASK = 3,
};

int32_t slot_word(int32_t band, int32_t phase) { return band << PHASE_BITS | phase; }
int32_t band_of(int32_t word) { return word >> PHASE_BITS; }
int32_t phase_of(int32_t word) { return word & PHASE_MASK; }

void wait_a_moment(const BandWork& work, int32_t* spins) {
  if (++*spins < SPINS_BEFORE_YIELDING) {
    _mm_pause();
  } else {
    work.yield();
  }
}

// The painting thread's wait in one idle spell: it begins at the first
// pause after the thread last had a band to make.
struct IdleSpell {
  int32_t pauses;  // 0 before the spell begins
  std::chrono::steady_clock::time_point give_up_at;
};

// Pauses once; true, without pausing, once the spell has lasted
// BAND_WAIT_BEFORE_ABANDONING.
bool pause_unless_waited_out(IdleSpell* spell) {
  typedef std::chrono::steady_clock Clock;
  if (spell->pauses++ == 0) {
    spell->give_up_at = Clock::now() + std::chrono::microseconds(BAND_WAIT_BEFORE_ABANDONING);
  } else if (spell->pauses % PAUSES_BETWEEN_CLOCK_READS == 0 && Clock::now() >= spell->give_up_at) {
    return true;
  }
  _mm_pause();
  return false;
}

uint8_t* make_band(const BandWork& work, int32_t band, int32_t buffer) {
  work.make(work.context, band, work.buffers[buffer]);
  return work.buffers[buffer];
}

void make_claimed_band(BandRing* ring, const BandWork& work, int32_t band) {
  make_band(work, band, band_ring_slot(band));
  band_ring_finish(ring, band);
}

std::atomic<int32_t>& slot_of(BandRing* ring, int32_t band) {
  return ring->slots[band_ring_slot(band)].word;
}

// The next band that the slot of `word` will be free for.
int32_t next_free_band(int32_t word) {
  return phase_of(word) == PHASE_FREE ? band_of(word) : band_of(word) + BAND_RING_SLOTS;
}

}  // namespace

void band_ring_open(BandRing* ring, int32_t band_count) {
  ring->band_count = band_count;
  for (int32_t slot = 0; slot < BAND_RING_SLOTS; ++slot) {
    ring->slots[slot].word.store(slot_word(slot, PHASE_FREE), std::memory_order_relaxed);
  }
  // Publishes the count and the slots to the helpers that join.
  ring->helpers.store(BAND_RING_OPEN, std::memory_order_release);
}

bool band_ring_join(BandRing* ring) {
  int32_t helpers = ring->helpers.load(std::memory_order_relaxed);
  while ((helpers & BAND_RING_OPEN) != 0) {
    if (ring->helpers.compare_exchange_weak(helpers, helpers + 1, std::memory_order_acquire,
                                            std::memory_order_relaxed)) {
      return true;
    }
  }
  return false;
}

void band_ring_leave(BandRing* ring) {
  // Whatever the helper did in the paint comes before the paint's end.
  ring->helpers.fetch_sub(1, std::memory_order_release);
}

void band_ring_close(BandRing* ring) {
  ring->helpers.fetch_and(~BAND_RING_OPEN, std::memory_order_relaxed);
}

bool band_ring_helpers_gone(const BandRing* ring) {
  return ring->helpers.load(std::memory_order_acquire) == 0;
}

int32_t band_ring_claim(BandRing* ring) {
  for (;;) {
    int32_t lowest = BAND_NONE_YET;
    bool more_to_come = false;
    for (const BandSlotState& slot : ring->slots) {
      // Acquires GDI's reading of the slot's last band, or a late helper's
      // writing.
      const int32_t word = slot.word.load(std::memory_order_acquire);
      const int32_t next = next_free_band(word);
      if (next >= ring->band_count) continue;
      more_to_come = true;
      if (phase_of(word) == PHASE_FREE && (lowest < 0 || next < lowest)) lowest = next;
    }
    if (!more_to_come) return BAND_NONE_LEFT;
    if (lowest < 0) return BAND_NONE_YET;
    int32_t expected = slot_word(lowest, PHASE_FREE);
    if (slot_of(ring, lowest)
            .compare_exchange_strong(expected, slot_word(lowest, PHASE_CLAIMED),
                                     std::memory_order_acquire)) {
      return lowest;
    }
  }
}

void band_ring_finish(BandRing* ring, int32_t band) {
  std::atomic<int32_t>& slot = slot_of(ring, band);
  int32_t word = slot_word(band, PHASE_CLAIMED);
  if (slot.compare_exchange_strong(word, slot_word(band, PHASE_MADE), std::memory_order_release)) {
    return;
  }
  // Abandoned, perhaps band after band while this one was late: the slot is
  // free for the band after the last one made elsewhere.
  while (!slot.compare_exchange_weak(word, slot_word(next_free_band(word), PHASE_FREE),
                                     std::memory_order_release)) {
  }
}

BandTurn band_ring_take_turn(BandRing* ring, int32_t band) {
  std::atomic<int32_t>& slot = slot_of(ring, band);
  int32_t word = slot.load(std::memory_order_acquire);
  for (;;) {
    if (band_of(word) != band) {
      // The slot is still at an earlier band, abandoned to a late helper:
      // this band is made elsewhere too, and the helper frees the slot for
      // the one after.
      if (slot.compare_exchange_weak(word, slot_word(band, PHASE_ABANDONED),
                                     std::memory_order_acquire)) {
        return BAND_ALONE;
      }
    } else if (phase_of(word) == PHASE_FREE) {
      if (slot.compare_exchange_weak(word, slot_word(band, PHASE_CLAIMED),
                                     std::memory_order_acquire)) {
        return BAND_YOURS;
      }
    } else {
      return phase_of(word) == PHASE_MADE ? BAND_MADE : BAND_BEING_MADE;
    }
  }
}

bool band_ring_abandon(BandRing* ring, int32_t band) {
  int32_t word = slot_word(band, PHASE_CLAIMED);
  return slot_of(ring, band)
      .compare_exchange_strong(word, slot_word(band, PHASE_ABANDONED), std::memory_order_relaxed);
}

void band_ring_release(BandRing* ring, int32_t band) {
  slot_of(ring, band)
      .store(slot_word(band + BAND_RING_SLOTS, PHASE_FREE), std::memory_order_release);
}

void band_ring_help(BandRing* ring, const BandWork& work) {
  for (int32_t spins = 0;;) {
    const int32_t band = band_ring_claim(ring);
    if (band == BAND_NONE_LEFT) return;
    if (band == BAND_NONE_YET) {
      wait_a_moment(work, &spins);
    } else {
      make_claimed_band(ring, work, band);
      spins = 0;
    }
  }
}

const uint8_t* band_ring_wait_made(BandRing* ring, const BandWork& work, int32_t band,
                                   bool* in_slot) {
  *in_slot = true;
  IdleSpell spell = {0, {}};
  for (;;) {
    switch (band_ring_take_turn(ring, band)) {
      case BAND_MADE:
        return work.buffers[band_ring_slot(band)];
      case BAND_YOURS:
        return make_band(work, band, band_ring_slot(band));
      case BAND_ALONE:
        *in_slot = false;
        return make_band(work, band, BAND_OWN_BUFFER);
      case BAND_BEING_MADE:
        break;
    }
    const int32_t other = band_ring_claim(ring);
    if (other >= 0) {
      make_claimed_band(ring, work, other);
      spell.pauses = 0;
    } else if (pause_unless_waited_out(&spell) && band_ring_abandon(ring, band)) {
      *in_slot = false;
      return make_band(work, band, BAND_OWN_BUFFER);
    }
  }
}
