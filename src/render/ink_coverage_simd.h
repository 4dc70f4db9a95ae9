// Tally functions written once for both vector widths, over the traits of
// convert_simd.h, as the row functions of convert_row_simd.h are: each SIMD
// file defines SIMD_TARGET as its own before including this header, once.
// The blocks hold their sums in narrow lanes, which they empty into the
// tally before the lanes could overflow; a narrower level finishes each row.
// The order of pixels within a register does not matter to a sum, a maximum
// or a count, so AVX2's lanes need no reordering here.
#pragma once

#ifndef SIMD_TARGET
#error "define SIMD_TARGET before including render/ink_coverage_simd.h"
#endif

#include <cstring>

#include "image/ink.h"
#include "image/layout.h"
#include "render/convert_simd.h"
#include "render/ink_coverage_kernels.h"
#include "render/pixel_decode.h"

namespace {

// Where a block loop's tail goes: SSSE3's to the plain loops, AVX2's to
// SSSE3's functions, which leave less of it to the plain loops.
template <typename V>
const InkTallyKernels* ink_tail_kernels();

template <>
inline const InkTallyKernels* ink_tail_kernels<Vec128>() {
  return &g_plain_ink_tallies;
}

template <>
inline const InkTallyKernels* ink_tail_kernels<Vec256>() {
  return &g_ssse3_ink_tallies;
}

// The lanes of a register, in memory.
template <typename V, typename Lane>
struct Lanes {
  static constexpr int32_t COUNT = V::BYTES / static_cast<int32_t>(sizeof(Lane));
  Lane lane[COUNT];
};

template <typename V, typename Lane>
SIMD_TARGET inline Lanes<V, Lane> lanes_of(typename V::Vec value) {
  Lanes<V, Lane> lanes;
  V::store(reinterpret_cast<uint8_t*>(lanes.lane), value);
  return lanes;
}

template <typename V, typename Lane>
SIMD_TARGET inline uint64_t lane_sum(typename V::Vec value) {
  const Lanes<V, Lane> lanes = lanes_of<V, Lane>(value);
  uint64_t sum = 0;
  for (int32_t i = 0; i < lanes.COUNT; ++i) sum += lanes.lane[i];
  return sum;
}

template <typename V, typename Lane>
SIMD_TARGET inline uint32_t lane_most(typename V::Vec value) {
  const Lanes<V, Lane> lanes = lanes_of<V, Lane>(value);
  uint32_t most = 0;
  for (int32_t i = 0; i < lanes.COUNT; ++i) most = lanes.lane[i] > most ? lanes.lane[i] : most;
  return most;
}

// Adds word lane i of `sums` to ink i mod `inks`: the words of unpacked
// pixels of `inks` bytes.
template <typename V>
SIMD_TARGET inline void add_ink_words(typename V::Vec sums, int32_t inks, InkTally* tally) {
  const Lanes<V, uint16_t> lanes = lanes_of<V, uint16_t>(sums);
  for (int32_t i = 0; i < lanes.COUNT; ++i) tally->tints[i % inks] += lanes.lane[i];
}

inline void note_most(uint32_t total, InkTally* tally) {
  if (total > tally->most_ink) tally->most_ink = total;
}

// The words of both registers' bytes, summed lane by lane.
template <typename V>
SIMD_TARGET inline typename V::Vec byte_words(typename V::Vec first, typename V::Vec second) {
  const typename V::Vec zero = V::zero();
  return V::add16(V::add16(V::unpack_low8(first, zero), V::unpack_high8(first, zero)),
                  V::add16(V::unpack_low8(second, zero), V::unpack_high8(second, zero)));
}

// A block is two registers of pixels, which add four bytes to each word lane
// of the sums: 64 blocks of full tints stay below 2^16.
constexpr int32_t WORD_SUM_BLOCKS = 64;

// A total is over when it is more than one less than the threshold; the
// threshold of the highest limit fits a signed word.
template <typename V>
SIMD_TARGET inline typename V::Vec words_below(const InkRule* rule) {
  return V::splat16(static_cast<int16_t>(rule->threshold - 1));
}

// Each pixel's four tints summed by a multiply-add of bytes with ones, then
// the pairs' sums added, as words.
template <typename V>
SIMD_TARGET void cmyk32_tally(int32_t count, const uint8_t* row, int32_t x, const InkRule* rule,
                              InkTally* tally) {
  typedef typename V::Vec Vec;
  constexpr int32_t block = V::BYTES / 2;
  const Vec ones = V::splat8(1);
  const Vec below = words_below<V>(rule);
  Vec most = V::zero();
  const uint8_t* source = pixel_at(row, x, 4);
  int32_t i = 0;
  while (count - i >= block) {
    Vec sums = V::zero();
    Vec over = V::zero();
    for (int32_t b = 0; b < WORD_SUM_BLOCKS && count - i >= block;
         ++b, i += block, source += 4 * block) {
      const Vec first = V::load(source);
      const Vec second = V::load(source + V::BYTES);
      sums = V::add16(sums, byte_words<V>(first, second));
      const Vec totals =
          V::add_pairs16(V::multiply_add8(first, ones), V::multiply_add8(second, ones));
      most = V::max16(most, totals);
      over = V::sub16(over, V::greater16(totals, below));
    }
    add_ink_words<V>(sums, 4, tally);
    tally->over_limit += lane_sum<V, uint16_t>(over);
  }
  note_most(lane_most<V, uint16_t>(most), tally);
  ink_tail_kernels<V>()->of_layout[LAYOUT_CMYK32](count - i, row, x + i, rule, tally);
}

// Each eight-byte pixel's counted tints summed into its 64-bit lane; two
// registers of pixels make one register of 32-bit totals, below 2^15, so a
// word maximum serves for them.
template <typename V>
SIMD_TARGET void separations64_tally(int32_t count, const uint8_t* row, int32_t x,
                                     const InkRule* rule, InkTally* tally) {
  typedef typename V::Vec Vec;
  constexpr int32_t block = V::BYTES / 4;
  uint64_t counted_bytes;
  memcpy(&counted_bytes, rule->counted, sizeof counted_bytes);
  const Vec counted = V::splat64(counted_bytes);
  const Vec below = V::splat32(static_cast<int32_t>(rule->threshold) - 1);
  Vec most = V::zero();
  const uint8_t* source = pixel_at(row, x, SEPARATION_COUNT);
  int32_t i = 0;
  while (count - i >= block) {
    Vec sums = V::zero();
    Vec over = V::zero();
    for (int32_t b = 0; b < WORD_SUM_BLOCKS && count - i >= block;
         ++b, i += block, source += SEPARATION_COUNT * block) {
      const Vec first = V::load(source) & counted;
      const Vec second = V::load(source + V::BYTES) & counted;
      sums = V::add16(sums, byte_words<V>(first, second));
      const Vec totals = V::pack_sums_in_order(V::sum_by_eight(first), V::sum_by_eight(second));
      most = V::max16(most, totals);
      over = V::sub32(over, V::greater32(totals, below));
    }
    add_ink_words<V>(sums, SEPARATION_COUNT, tally);
    tally->over_limit += lane_sum<V, uint32_t>(over);
  }
  note_most(lane_most<V, uint16_t>(most), tally);
  ink_tail_kernels<V>()->of_layout[LAYOUT_SEPARATIONS64](count - i, row, x + i, rule, tally);
}

// Tables of the sixteen four-bit values of 1-bit CMYK pixels, for byte
// shuffles: a value's inks spread into the two four-bit fields of a byte,
// cyan low and magenta high in one table, yellow and black in the other (a
// byte's two pixels looked up and added give each field 0 to 2); its count
// of inks; and 1 where it is over the limit.
struct NibbleTables {
  uint8_t cyan_magenta[16];
  uint8_t yellow_black[16];
  uint8_t inks[16];
  uint8_t over[16];
};

inline NibbleTables nibble_tables(const InkRule* rule) {
  NibbleTables tables;
  const auto has = [](uint32_t nibble, int32_t plane) {
    return (nibble & ink_bit_of_plane(plane)) != 0 ? 1u : 0u;
  };
  for (uint32_t nibble = 0; nibble < 16; ++nibble) {
    tables.cyan_magenta[nibble] = static_cast<uint8_t>(has(nibble, 0) | has(nibble, 1) << 4);
    tables.yellow_black[nibble] = static_cast<uint8_t>(has(nibble, 2) | has(nibble, 3) << 4);
    tables.inks[nibble] = static_cast<uint8_t>(__builtin_popcount(nibble));
    tables.over[nibble] = tables.inks[nibble] * uint32_t{INK_FULL_TINT} >= rule->threshold;
  }
  return tables;
}

// Each block adds up to 2 to every four-bit field of the counts: 7 blocks
// stay below 16.
constexpr int32_t NIBBLE_COUNT_BLOCKS = 7;

// The counts of the low and of the high fields of the bytes of `counts`, in
// the 64-bit lanes, added to `low` and `high`.
template <typename V>
SIMD_TARGET inline void add_field_counts(typename V::Vec counts, typename V::Vec* low,
                                         typename V::Vec* high) {
  const typename V::Vec field = V::splat8(15);
  *low = V::add64(*low, V::sum_by_eight(counts & field));
  *high = V::add64(*high, V::sum_by_eight(V::shr16(counts, 4) & field));
}

// Both pixels of each byte of `first` and `second` (four-bit values)
// looked up in `table` and added.
template <typename V>
SIMD_TARGET inline typename V::Vec both_looked_up(typename V::Vec table, typename V::Vec first,
                                                  typename V::Vec second) {
  return V::add8(V::shuffle8(table, first), V::shuffle8(table, second));
}

// A register of bytes, two pixels each, a block. An odd first column is
// counted on its own, so that the blocks start at a whole byte.
template <typename V>
SIMD_TARGET void cmyk4_tally(int32_t count, const uint8_t* row, int32_t x, const InkRule* rule,
                             InkTally* tally) {
  typedef typename V::Vec Vec;
  const InkTallyFunction narrower = ink_tail_kernels<V>()->of_layout[LAYOUT_CMYK4];
  constexpr int32_t block = 2 * V::BYTES;
  const NibbleTables tables = nibble_tables(rule);
  const Vec cyan_magenta = V::each_lane(load16(tables.cyan_magenta));
  const Vec yellow_black = V::each_lane(load16(tables.yellow_black));
  const Vec inks_of = V::each_lane(load16(tables.inks));
  const Vec over_of = V::each_lane(load16(tables.over));
  const Vec nibble = V::splat8(15);
  int32_t i = x % 2 != 0 && count > 0 ? 1 : 0;
  narrower(i, row, x, rule, tally);
  const uint8_t* bytes = pixel_at(row, (x + i) / 2, 1);
  Vec ink_counts[4] = {V::zero(), V::zero(), V::zero(), V::zero()};
  Vec over_count = V::zero();
  Vec most = V::zero();
  while (count - i >= block) {
    Vec first_pair = V::zero();
    Vec second_pair = V::zero();
    Vec over = V::zero();
    for (int32_t b = 0; b < NIBBLE_COUNT_BLOCKS && count - i >= block;
         ++b, i += block, bytes += V::BYTES) {
      const Vec pairs = V::load(bytes);
      const Vec first = V::shr16(pairs, packed_pixel_shift(4, 0)) & nibble;
      const Vec second = V::shr16(pairs, packed_pixel_shift(4, 1)) & nibble;
      first_pair = V::add8(first_pair, both_looked_up<V>(cyan_magenta, first, second));
      second_pair = V::add8(second_pair, both_looked_up<V>(yellow_black, first, second));
      most = V::max_u8(most, V::max_u8(V::shuffle8(inks_of, first), V::shuffle8(inks_of, second)));
      over = V::add8(over, both_looked_up<V>(over_of, first, second));
    }
    add_field_counts<V>(first_pair, &ink_counts[0], &ink_counts[1]);
    add_field_counts<V>(second_pair, &ink_counts[2], &ink_counts[3]);
    over_count = V::add64(over_count, V::sum_by_eight(over));
  }
  for (int32_t ink = 0; ink < 4; ++ink) {
    tally->tints[ink] += lane_sum<V, uint64_t>(ink_counts[ink]) * INK_FULL_TINT;
  }
  tally->over_limit += lane_sum<V, uint64_t>(over_count);
  note_most(lane_most<V, uint8_t>(most) * uint32_t{INK_FULL_TINT}, tally);
  narrower(count - i, row, x + i, rule, tally);
}

template <typename V>
constexpr InkTallyKernels width_generic_ink_tallies() {
  InkTallyKernels kernels = {};
  kernels.of_layout[LAYOUT_CMYK32] = cmyk32_tally<V>;
  kernels.of_layout[LAYOUT_CMYK4] = cmyk4_tally<V>;
  kernels.of_layout[LAYOUT_SEPARATIONS64] = separations64_tally<V>;
  return kernels;
}

}  // namespace
