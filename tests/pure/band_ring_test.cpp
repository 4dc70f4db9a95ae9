#include "render/band_ring.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

constexpr int32_t SLOTS = BAND_RING_SLOTS;

TEST(BandRing, HelpersClaimTheLowestFreeBandsAndASlotWaitsForGdi) {
  BandRing ring = {};
  band_ring_open(&ring, 2 * SLOTS + 3);
  for (int32_t band = 0; band < SLOTS; ++band) EXPECT_EQ(band_ring_claim(&ring), band);
  EXPECT_EQ(band_ring_claim(&ring), BAND_NONE_YET);
  EXPECT_EQ(band_ring_take_turn(&ring, 0), BAND_BEING_MADE);
  band_ring_finish(&ring, 0);
  EXPECT_EQ(band_ring_take_turn(&ring, 0), BAND_MADE);
  EXPECT_EQ(band_ring_claim(&ring), BAND_NONE_YET) << "band 0 is still with GDI";
  band_ring_release(&ring, 0);
  EXPECT_EQ(band_ring_claim(&ring), SLOTS);
}

TEST(BandRing, ThePaintingThreadAloneMakesEveryBandInItsSlot) {
  BandRing ring = {};
  const int32_t bands = 3 * SLOTS + 1;
  band_ring_open(&ring, bands);
  for (int32_t band = 0; band < bands; ++band) {
    EXPECT_EQ(band_ring_take_turn(&ring, band), BAND_YOURS) << band;
    // The first call gave the band to this thread, so a second finds it in the making; it is then
    // released without a finish.
    EXPECT_EQ(band_ring_take_turn(&ring, band), BAND_BEING_MADE) << band;
    band_ring_release(&ring, band);
  }
  EXPECT_EQ(band_ring_claim(&ring), BAND_NONE_LEFT);
}

// A helper put aside in band 0 keeps its slot while the painting thread
// makes band 0, and every later band of that slot, elsewhere; the slot comes
// back for the band after the last of them when the helper is done.
TEST(BandRing, AnAbandonedSlotComesBackAfterTheLastBandMadeElsewhere) {
  BandRing ring = {};
  band_ring_open(&ring, 3 * SLOTS + 1);
  ASSERT_EQ(band_ring_claim(&ring), 0);
  EXPECT_TRUE(band_ring_abandon(&ring, 0));
  for (int32_t band = 1; band < 2 * SLOTS + 1; ++band) {
    if (band_ring_slot(band) == 0) {
      // The helper still holds slot 0, so this band is made outside the ring and has no slot to
      // release.
      EXPECT_EQ(band_ring_take_turn(&ring, band), BAND_ALONE) << band;
    } else {
      EXPECT_EQ(band_ring_take_turn(&ring, band), BAND_YOURS) << band;
      band_ring_release(&ring, band);
    }
  }
  // Bands 2 * SLOTS + 1 to 3 * SLOTS - 1 can still be claimed; 3 * SLOTS needs slot 0 and must
  // stop the loop.
  for (int32_t claimed = band_ring_claim(&ring); claimed >= 0; claimed = band_ring_claim(&ring)) {
    EXPECT_NE(band_ring_slot(claimed), 0) << claimed;
  }
  band_ring_finish(&ring, 0);
  EXPECT_EQ(band_ring_claim(&ring), 3 * SLOTS);
}

void make_nothing(const void*, int32_t, uint8_t*) {}

void must_not_yield() { ADD_FAILURE() << "the painting thread yielded"; }

// A helper that claimed band 0 and never finishes it: the painting thread
// waits for it, timed by the clock, and then makes the band in its own
// buffer. Only the least wait is checked, which no load can shorten; a
// count of pauses would give up sooner on a processor of short pauses.
TEST(BandRing, ThePaintingThreadTakesOverALateBandAfterItsWaitInTime) {
  BandRing ring = {};
  band_ring_open(&ring, SLOTS);
  for (int32_t band = 0; band < SLOTS; ++band) ASSERT_EQ(band_ring_claim(&ring), band);
  uint8_t buffers[BAND_BUFFER_COUNT] = {};
  BandWork work = {make_nothing, nullptr, {}, must_not_yield};
  for (int32_t i = 0; i < BAND_BUFFER_COUNT; ++i) work.buffers[i] = &buffers[i];
  bool in_slot = true;
  const auto start = std::chrono::steady_clock::now();
  const uint8_t* made = band_ring_wait_made(&ring, work, 0, &in_slot);
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_FALSE(in_slot);
  EXPECT_EQ(made, &buffers[BAND_OWN_BUFFER]);
  EXPECT_GE(std::chrono::duration_cast<std::chrono::microseconds>(waited).count(),
            BAND_WAIT_BEFORE_ABANDONING);
}

TEST(BandRing, AMadeBandCannotBeAbandoned) {
  BandRing ring = {};
  band_ring_open(&ring, 4);
  ASSERT_EQ(band_ring_claim(&ring), 0);
  band_ring_finish(&ring, 0);
  EXPECT_FALSE(band_ring_abandon(&ring, 0));
  EXPECT_EQ(band_ring_take_turn(&ring, 0), BAND_MADE);
}

TEST(BandRing, HelpersJoinOnlyAnOpenPaintAndItEndsWhenTheyHaveLeft) {
  BandRing ring = {};
  EXPECT_FALSE(band_ring_join(&ring)) << "a ring of zeros is closed";
  band_ring_open(&ring, 4);
  EXPECT_TRUE(band_ring_join(&ring));
  EXPECT_TRUE(band_ring_join(&ring));
  band_ring_close(&ring);
  EXPECT_FALSE(band_ring_join(&ring));
  EXPECT_FALSE(band_ring_helpers_gone(&ring));
  band_ring_leave(&ring);
  EXPECT_FALSE(band_ring_helpers_gone(&ring));
  band_ring_leave(&ring);
  EXPECT_TRUE(band_ring_helpers_gone(&ring));
}

// Paints of many bands made by racing helper threads and the painting
// thread: each band reaches "GDI" in order, holding its own bytes, from a
// buffer that nobody writes meanwhile. One helper a paint dawdles in band
// DAWDLING_BAND until the painting thread is well past it, so that bands are
// abandoned and their slot comes back while the others go on.
constexpr int32_t HELPERS = 3;
constexpr int32_t PAINTS = 40;
// Must be at least DAWDLING_BAND + 2 * SLOTS + 1, or the dawdling helper waits for a count that is
// not reached.
constexpr int32_t BANDS = 5 * SLOTS + 3;
constexpr int32_t BAND_BYTES = 256;
constexpr int32_t DAWDLING_BAND = 2;

struct Race {
  BandRing ring;
  std::vector<uint8_t> memory = std::vector<uint8_t>(BAND_BUFFER_COUNT * BAND_BYTES);
  // Threads now writing in each buffer; above 1 is an overlap, above 0 while the painting thread
  // reads is a band still changing.
  std::atomic<int32_t> writers[BAND_BUFFER_COUNT] = {};
  std::atomic<int32_t> handed{0};
  std::atomic<int32_t> paints_started{0};
  std::atomic<bool> over{false};
  std::atomic<int32_t> overlapping_writes{0};
};

// Making a band can fall to the painting thread too; if it dawdled, it would wait for its own
// progress for ever.
thread_local bool t_is_helper = false;

// Wraps at 256: byte 3 of band 2 is 17, of band 3 it is 24. As 7 is odd, bands less than 256 apart
// differ in every byte, so a stale buffer shows.
uint8_t band_byte(int32_t band, int32_t i) { return static_cast<uint8_t>(band * 7 + i); }

int32_t buffer_index(const Race& race, const uint8_t* buffer) {
  return static_cast<int32_t>((buffer - race.memory.data()) / BAND_BYTES);
}

void make_race_band(const void* context, int32_t band, uint8_t* buffer) {
  Race& race = *const_cast<Race*>(static_cast<const Race*>(context));
  std::atomic<int32_t>& writers = race.writers[buffer_index(race, buffer)];
  if (writers.fetch_add(1) != 0) ++race.overlapping_writes;
  for (int32_t i = 0; i < BAND_BYTES; ++i) {
    buffer[i] = band_byte(band, i);
    // Stops with one byte written, so the buffer is unfinished while the painting thread goes two
    // turns of the ring further.
    if (t_is_helper && band == DAWDLING_BAND && i == 0) {
      while (race.handed.load() < DAWDLING_BAND + 2 * SLOTS + 1) std::this_thread::yield();
    }
  }
  writers.fetch_sub(1);
}

void yield_thread() { std::this_thread::yield(); }

void help_in_every_paint(Race* race, const BandWork* work) {
  t_is_helper = true;
  for (int32_t seen = 0; !race->over.load();) {
    if (race->paints_started.load() == seen) {
      std::this_thread::yield();
      continue;
    }
    seen = race->paints_started.load();
    if (!band_ring_join(&race->ring)) continue;
    band_ring_help(&race->ring, *work);
    band_ring_leave(&race->ring);
  }
}

TEST(BandRing, EveryBandReachesGdiInOrderWithItsOwnBytesWhileHelpersRace) {
  Race race;
  BandWork work = {make_race_band, &race, {}, yield_thread};
  for (int32_t i = 0; i < BAND_BUFFER_COUNT; ++i) {
    work.buffers[i] = race.memory.data() + i * BAND_BYTES;
  }
  std::vector<std::thread> helpers;
  for (int32_t h = 0; h < HELPERS; ++h) helpers.emplace_back(help_in_every_paint, &race, &work);
  int32_t wrong_bands = 0;
  int32_t written_while_read = 0;
  for (int32_t paint = 0; paint < PAINTS; ++paint) {
    // Before the ring opens, or the last paint's count would let the dawdling helper through at
    // once.
    race.handed.store(0);
    band_ring_open(&race.ring, BANDS);
    // After the opening: a helper that saw the count first could find the ring closed and sit this
    // paint out.
    ++race.paints_started;
    for (int32_t band = 0; band < BANDS; ++band) {
      bool in_slot = false;
      const uint8_t* bits = band_ring_wait_made(&race.ring, work, band, &in_slot);
      EXPECT_EQ(buffer_index(race, bits), in_slot ? band_ring_slot(band) : BAND_OWN_BUFFER);
      if (race.writers[buffer_index(race, bits)].load() != 0) ++written_while_read;
      for (int32_t i = 0; i < BAND_BYTES; ++i) {
        if (bits[i] != band_byte(band, i)) {
          ++wrong_bands;
          break;
        }
      }
      // After the bytes are checked, since the slot may be written for a later band from here on.
      if (in_slot) band_ring_release(&race.ring, band);
      race.handed.store(band + 1);
    }
    // The next paint reuses the ring, the buffers and the counts, so it waits until the last
    // helper has left.
    band_ring_close(&race.ring);
    while (!band_ring_helpers_gone(&race.ring)) std::this_thread::yield();
  }
  race.over.store(true);
  for (std::thread& helper : helpers) helper.join();
  EXPECT_EQ(wrong_bands, 0);
  EXPECT_EQ(written_while_read, 0);
  EXPECT_EQ(race.overlapping_writes.load(), 0);
}

}  // namespace
