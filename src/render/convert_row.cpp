#include "render/convert_row.h"

#include <atomic>

#include "image/format_word.h"
#include "render/convert_kernels.h"

namespace {

// Moves a 5- or 6-bit value to the top of a byte and repeats its highest bits
// below it, so that 0 stays 0 and the largest value becomes 255.
inline uint8_t expand5(uint32_t value) { return static_cast<uint8_t>(value << 3 | value >> 2); }
inline uint8_t expand6(uint32_t value) { return static_cast<uint8_t>(value << 2 | value >> 4); }

template <bool LOW_FIRST, bool RGB565>
void expand_rgb16_row(int32_t count, uint8_t* destination, const uint8_t* source) {
  for (int32_t i = 0; i < count; ++i, source += 2, destination += 3) {
    const uint32_t word = LOW_FIRST ? source[0] | source[1] << 8 : source[0] << 8 | source[1];
    destination[0] = expand5(word & 31);
    destination[1] = RGB565 ? expand6(word >> 5 & 63) : expand5(word >> 5 & 31);
    destination[2] = RGB565 ? expand5(word >> 11) : expand5(word >> 10 & 31);
  }
}

// LEAD and TRAIL are the bytes skipped before and after the three colour
// bytes; IN_ORDER keeps them as they are (blue first), else they are reversed.
template <int32_t LEAD, int32_t TRAIL, bool IN_ORDER>
void reorder_rgb8_row(int32_t count, uint8_t* destination, const uint8_t* source) {
  for (int32_t i = 0; i < count; ++i, destination += 3) {
    source += LEAD;
    destination[0] = IN_ORDER ? source[0] : source[2];
    destination[1] = source[1];
    destination[2] = IN_ORDER ? source[2] : source[0];
    source += 3 + TRAIL;
  }
}

inline void mix_cmyk_pixel(uint8_t* destination, const CmykView* view, uint32_t cyan,
                           uint32_t magenta, uint32_t yellow, uint32_t black) {
  cyan &= view->keep[0];
  magenta &= view->keep[1];
  yellow &= view->keep[2];
  black &= view->keep[3];
  if (view->grey) {
    black += cyan + magenta + yellow;
    cyan = magenta = yellow = 0;
  }
  write_subtractive(destination, cyan, magenta, yellow, black);
}

void cmyk8_row(int32_t count, uint8_t* destination, const uint8_t* source, const CmykView* view) {
  for (int32_t i = 0; i < count; ++i, source += 4, destination += 3) {
    mix_cmyk_pixel(destination, view, source[0], source[1], source[2], source[3]);
  }
}

inline uint32_t full_ink(uint32_t nibble, uint32_t bit) { return nibble & bit ? 255 : 0; }

void cmyk1_row(int32_t count, uint8_t* destination, const uint8_t* source, const CmykView* view) {
  for (int32_t i = 0; i < count; ++i, destination += 3) {
    const uint32_t shift = i % 2 == 0 ? CMYK1_FIRST_PIXEL_SHIFT : CMYK1_SECOND_PIXEL_SHIFT;
    const uint32_t nibble = source[i / 2] >> shift & 15;
    mix_cmyk_pixel(destination, view, full_ink(nibble, 8), full_ink(nibble, 4),
                   full_ink(nibble, 2), full_ink(nibble, 1));
  }
}

inline uint32_t limit_255(uint32_t amount) { return amount > 255 ? 255 : amount; }

void separation_row(int32_t count, uint8_t* destination, const uint8_t* source,
                    const SeparationView* view) {
  for (int32_t i = 0; i < count; ++i, source += SEPARATION_COUNT, destination += 3) {
    uint32_t ink[4] = {0, 0, 0, 0};
    for (int32_t a = 0; a < view->active_count; ++a) {
      const uint32_t tint = source[view->active[a]];
      if (view->grey) {
        ink[3] += tint;
        continue;
      }
      for (int32_t colour = 0; colour < 4; ++colour) {
        ink[colour] += tint * view->amount[a][colour] / 65535;
      }
    }
    write_subtractive(destination, limit_255(ink[0]), limit_255(ink[1]), limit_255(ink[2]),
                      limit_255(ink[3]));
  }
}

CmykView cmyk_view(const Separation* separations, int32_t show_as_gray) {
  CmykView view = {};
  int32_t visible_count = 0;
  for (int32_t i = 0; i < 4; ++i) {
    view.keep[i] = separations[i].visible ? 0xFF : 0;
    visible_count += separations[i].visible ? 1 : 0;
  }
  view.grey = visible_count == 1 && show_as_gray;
  return view;
}

// Only used and visible entries below one more than the highest used index
// take part; every used entry lies below it, so those are simply the used
// and visible entries, in index order.
SeparationView separation_view(const Separation* separations, int32_t show_as_gray) {
  SeparationView view = {};
  for (int32_t j = 0; j < SEPARATION_COUNT; ++j) {
    const Separation& entry = separations[j];
    if (!entry.used || !entry.visible) continue;
    const int32_t a = view.active_count++;
    view.active[a] = j;
    view.amount[a][0] = static_cast<uint32_t>(entry.cyan);
    view.amount[a][1] = static_cast<uint32_t>(entry.magenta);
    view.amount[a][2] = static_cast<uint32_t>(entry.yellow);
    view.amount[a][3] = static_cast<uint32_t>(entry.black);
  }
  view.grey = view.active_count == 1 && show_as_gray;
  return view;
}

int32_t detect_best_level() {
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx2")) return CONVERT_AVX2;
  if (__builtin_cpu_supports("ssse3")) return CONVERT_SSSE3;
  return CONVERT_PLAIN;
}

const ConvertKernels* const LEVEL_KERNELS[CONVERT_LEVEL_COUNT] = {
    &g_plain_kernels, &g_ssse3_kernels, &g_avx2_kernels};

// Chosen on first use, so that code running before this file's
// initialisation (another file's start-up) sees the right level; atomic, as
// either thread may be the first.
std::atomic<int32_t> g_convert_level{-1};

int32_t current_level() {
  int32_t level = g_convert_level.load(std::memory_order_relaxed);
  if (level < 0) {
    level = convert_best_level();
    g_convert_level.store(level, std::memory_order_relaxed);
  }
  return level;
}

// The function of the current level, or of the nearest level below it that
// has one; the plain level has every function.
template <typename Select>
auto pick(Select select) -> decltype(select(g_plain_kernels)) {
  for (int32_t level = current_level(); level > CONVERT_PLAIN; --level) {
    if (auto function = select(*LEVEL_KERNELS[level])) return function;
  }
  return select(g_plain_kernels);
}

int32_t rgb16_layout(uint32_t format) {
  return rgb16_layout_of((format & FMT_LOW_BYTE_FIRST) != 0, (format & FMT_RGB565) != 0);
}

int32_t rgb8_layout(uint32_t format) {
  const bool in_order = (format & FMT_LOW_BYTE_FIRST) != 0;
  switch (format & FMT_EXTRA_MASK) {
    case FMT_EXTRA_FIRST:
    case FMT_FILLER_FIRST:
      return in_order ? RGB8_IN_ORDER_SKIP_FIRST : RGB8_REVERSED_SKIP_FIRST;
    case FMT_EXTRA_LAST:
    case FMT_FILLER_LAST:
      return in_order ? RGB8_IN_ORDER_SKIP_LAST : RGB8_REVERSED_SKIP_LAST;
    default:
      return in_order ? RGB8_IN_ORDER_3 : RGB8_REVERSED_3;
  }
}

}  // namespace

void cmyk1_colour_table(uint8_t colours[48], const CmykView* view) {
  for (uint32_t nibble = 0; nibble < 16; ++nibble) {
    uint8_t pixel[3];
    mix_cmyk_pixel(pixel, view, full_ink(nibble, 8), full_ink(nibble, 4), full_ink(nibble, 2),
                   full_ink(nibble, 1));
    for (int32_t channel = 0; channel < 3; ++channel) colours[16 * channel + nibble] = pixel[channel];
  }
}

void separation_amounts(SeparationAmounts* amounts, const SeparationView* view) {
  *amounts = {};
  for (int32_t a = 0; a < view->active_count; ++a) {
    uint32_t* amount = amounts->amount[view->active[a]];
    if (view->grey) {
      amount[3] = 65535;
      continue;
    }
    for (int32_t colour = 0; colour < 4; ++colour) amount[colour] = view->amount[a][colour];
  }
}

const ConvertKernels g_plain_kernels = {
    {expand_rgb16_row<false, false>, expand_rgb16_row<true, false>,
     expand_rgb16_row<false, true>, expand_rgb16_row<true, true>},
    {reorder_rgb8_row<0, 0, false>, reorder_rgb8_row<0, 0, true>,
     reorder_rgb8_row<1, 0, false>, reorder_rgb8_row<1, 0, true>,
     reorder_rgb8_row<0, 1, false>, reorder_rgb8_row<0, 1, true>},
    cmyk8_row,
    cmyk1_row,
    separation_row,
};

void convert_cmyk8_row(int32_t count, uint8_t* destination, const uint8_t* source,
                       const Separation* separations, int32_t show_as_gray) {
  if (count <= 0) return;
  const CmykView view = cmyk_view(separations, show_as_gray);
  pick([](const ConvertKernels& k) { return k.cmyk8; })(count, destination, source, &view);
}

void convert_cmyk1_row(int32_t count, uint8_t* destination, const uint8_t* source,
                       const Separation* separations, int32_t show_as_gray) {
  if (count <= 0) return;
  const CmykView view = cmyk_view(separations, show_as_gray);
  pick([](const ConvertKernels& k) { return k.cmyk1; })(count, destination, source, &view);
}

void convert_separation_row(int32_t count, uint8_t* destination, const uint8_t* source,
                            const Separation* separations, int32_t show_as_gray) {
  if (count <= 0) return;
  const SeparationView view = separation_view(separations, show_as_gray);
  pick([](const ConvertKernels& k) { return k.separation; })(count, destination, source, &view);
}

void image_convert_row(const DisplayImage* image, uint8_t* destination, const uint8_t* source) {
  const int32_t count = image->header.biWidth;
  if (count <= 0) return;
  const uint32_t format = image->format;
  const uint32_t kind = format & FMT_COLOR_MASK;
  const uint32_t depth = format & FMT_DEPTH_MASK;
  if (kind == FMT_NATIVE && depth == FMT_DEPTH_16) {
    const int32_t layout = rgb16_layout(format);
    pick([layout](const ConvertKernels& k) { return k.rgb16[layout]; })(count, destination, source);
  } else if (kind == FMT_RGB && depth == FMT_DEPTH_8) {
    const int32_t layout = rgb8_layout(format);
    pick([layout](const ConvertKernels& k) { return k.rgb8[layout]; })(count, destination, source);
  } else if (kind == FMT_CMYK && depth == FMT_DEPTH_8) {
    convert_cmyk8_row(count, destination, source, image->separations, image->show_as_gray);
  } else if (kind == FMT_CMYK && depth == FMT_DEPTH_1) {
    convert_cmyk1_row(count, destination, source, image->separations, image->show_as_gray);
  } else if (kind == FMT_SEPARATION && depth == FMT_DEPTH_8) {
    convert_separation_row(count, destination, source, image->separations, image->show_as_gray);
  }
}

int32_t convert_best_level() {
  static const int32_t best = detect_best_level();
  return best;
}

int32_t convert_set_level(int32_t level) {
  if (level < CONVERT_PLAIN) level = CONVERT_PLAIN;
  const int32_t chosen = level > convert_best_level() ? convert_best_level() : level;
  g_convert_level.store(chosen, std::memory_order_relaxed);
  return chosen;
}
