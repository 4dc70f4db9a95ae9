#include "render/convert_row.h"

#include <initializer_list>
#include <cstring>

#include "image/format_word.h"
#include "image/ink.h"
#include "render/convert_kernels.h"
#include "render/pixel_decode.h"

namespace {

// The plain row functions: `bgr` in a name stands for either destination.

// Writes one pixel and returns where the next one goes.
template <int32_t DESTINATION>
inline uint8_t* put_pixel(uint8_t* destination, Bgr colour) {
  destination[0] = static_cast<uint8_t>(colour.blue);
  destination[1] = static_cast<uint8_t>(colour.green);
  destination[2] = static_cast<uint8_t>(colour.red);
  if (DESTINATION == ROW_BGRX32) destination[3] = BGRX32_FOURTH_BYTE;
  return destination + DESTINATION / 8;
}

// A BGRX table entry holds the pixel's bytes in memory order: blue lowest.
template <int32_t DESTINATION>
inline uint8_t* put_entry(uint8_t* destination, uint32_t entry) {
  memcpy(destination, &entry, DESTINATION / 8);
  return destination + DESTINATION / 8;
}

// The 16-bit and the three- and four-byte RGB layouts.
template <int32_t SOURCE>
inline Bgr direct_colour(const uint8_t* pixel) {
  constexpr LayoutInfo layout = layout_info(SOURCE);
  if constexpr (layout.holds == PIXEL_RGB16) return rgb16_colour(pixel, layout.word);
  return rgb_bytes_colour(pixel, layout.rgb);
}

template <int32_t DESTINATION, int32_t SOURCE>
void direct_to_bgr_row(int32_t count, uint8_t* destination, const uint8_t* source_row, int32_t x,
                       const RowView*) {
  constexpr int32_t bytes = layout_info(SOURCE).bytes;
  const uint8_t* source = pixel_at(source_row, x, bytes);
  for (int32_t i = 0; i < count; ++i, source += bytes) {
    destination = put_pixel<DESTINATION>(destination, direct_colour<SOURCE>(source));
  }
}

// Blue, green and red of c, m, y, k inks (0 to 255 each).
inline Bgr subtractive(uint32_t cyan, uint32_t magenta, uint32_t yellow, uint32_t black) {
  const uint32_t white = 255 - black;
  return {(255 - yellow) * white / 255, (255 - magenta) * white / 255, (255 - cyan) * white / 255};
}

inline Bgr mix_cmyk_pixel(const CmykView& view, uint32_t cyan, uint32_t magenta, uint32_t yellow,
                          uint32_t black) {
  cyan &= view.keep[0];
  magenta &= view.keep[1];
  yellow &= view.keep[2];
  black &= view.keep[3];
  if (view.grey) {
    black += cyan + magenta + yellow;
    cyan = magenta = yellow = 0;
  }
  return subtractive(cyan, magenta, yellow, black);
}

template <int32_t DESTINATION>
void cmyk32_to_bgr_row(int32_t count, uint8_t* destination, const uint8_t* source_row, int32_t x,
                   const RowView* view) {
  const uint8_t* source = pixel_at(source_row, x, 4);
  for (int32_t i = 0; i < count; ++i, source += 4) {
    destination = put_pixel<DESTINATION>(
        destination, mix_cmyk_pixel(view->cmyk, source[0], source[1], source[2], source[3]));
  }
}

// Pixels that share bytes, each value looked up in a table of BGRX pixels.
template <int32_t DESTINATION, int32_t SOURCE>
void look_up_packed(int32_t count, uint8_t* destination, const uint8_t* source_row, int32_t x,
                    const uint32_t* colours) {
  for (int32_t i = 0; i < count; ++i) {
    destination = put_entry<DESTINATION>(
        destination, colours[packed_pixel_at(source_row, x + i, layout_info(SOURCE).bits)]);
  }
}

template <int32_t DESTINATION>
void cmyk4_to_bgr_row(int32_t count, uint8_t* destination, const uint8_t* source_row, int32_t x,
                      const RowView* view) {
  look_up_packed<DESTINATION, LAYOUT_CMYK4>(count, destination, source_row, x,
                                            view->cmyk.nibble_colours);
}

inline uint32_t limit_255(uint32_t amount) { return amount > 255 ? 255 : amount; }

template <int32_t DESTINATION>
void separations64_to_bgr_row(int32_t count, uint8_t* destination, const uint8_t* source_row,
                              int32_t x, const RowView* view) {
  const SeparationView& separation = view->separation;
  const uint8_t* source = pixel_at(source_row, x, SEPARATION_COUNT);
  for (int32_t i = 0; i < count; ++i, source += SEPARATION_COUNT) {
    uint32_t ink[4] = {0, 0, 0, 0};
    for (int32_t a = 0; a < separation.active_count; ++a) {
      const int32_t j = separation.active[a];
      for (int32_t colour = 0; colour < 4; ++colour) {
        ink[colour] += source[j] * separation.amount[j][colour] / 65535;
      }
    }
    destination = put_pixel<DESTINATION>(
        destination, subtractive(limit_255(ink[0]), limit_255(ink[1]), limit_255(ink[2]),
                                 limit_255(ink[3])));
  }
}

// The 1- and 4-bit indices.
template <int32_t SOURCE>
void packed_index_to_bgrx32_row(int32_t count, uint8_t* destination, const uint8_t* source_row,
                                int32_t x, const RowView* view) {
  look_up_packed<ROW_BGRX32, SOURCE>(count, destination, source_row, x, view->colours);
}

// The table is read through a local pointer: the stores could otherwise
// change the view, as far as the compiler knows, and it would read the
// pointer again for every pixel.
void index8_to_bgrx32_row(int32_t count, uint8_t* destination, const uint8_t* source_row,
                          int32_t x, const RowView* view) {
  const uint32_t* colours = view->colours;
  const uint8_t* source = pixel_at(source_row, x, 1);
  for (int32_t i = 0; i < count; ++i) {
    destination = put_entry<ROW_BGRX32>(destination, colours[source[i]]);
  }
}

// The highlight's plain loops: the warning colour in place of each converted
// pixel whose counted tints add up to the threshold or more.
template <int32_t DESTINATION>
inline void mark_if_over(uint8_t* destination, uint32_t total, const InkView& ink) {
  if (total >= ink.threshold) put_entry<DESTINATION>(destination, ink.warning);
}

template <int32_t DESTINATION>
void cmyk32_highlight_bgr_row(int32_t count, uint8_t* destination, const uint8_t* source_row,
                              int32_t x, const RowView* view) {
  const uint8_t* source = pixel_at(source_row, x, 4);
  for (int32_t i = 0; i < count; ++i, source += 4, destination += DESTINATION / 8) {
    mark_if_over<DESTINATION>(destination, uint32_t{source[0]} + source[1] + source[2] + source[3],
                              view->ink);
  }
}

template <int32_t DESTINATION>
void separations64_highlight_bgr_row(int32_t count, uint8_t* destination,
                                     const uint8_t* source_row, int32_t x, const RowView* view) {
  const uint8_t* source = pixel_at(source_row, x, SEPARATION_COUNT);
  for (int32_t i = 0; i < count; ++i, source += SEPARATION_COUNT, destination += DESTINATION / 8) {
    uint32_t total = 0;
    for (int32_t j = 0; j < SEPARATION_COUNT; ++j) total += source[j] & view->ink.counted[j];
    mark_if_over<DESTINATION>(destination, total, view->ink);
  }
}

// Whether `function` makes exactly the table's entry of each of the 256
// indices; it reads no more of the view than the table.
bool makes_table(RowFunction function, const uint32_t* colours) {
  uint8_t indices[256];
  for (int32_t index = 0; index < 256; ++index) indices[index] = static_cast<uint8_t>(index);
  uint32_t made[256];
  RowView view = {};
  view.colours = colours;
  function(256, reinterpret_cast<uint8_t*>(made), indices, 0, &view);
  return memcmp(made, colours, sizeof made) == 0;
}

CmykView cmyk_view(const Separation* separations, int32_t show_as_gray) {
  CmykView view = {};
  int32_t visible_count = 0;
  for (int32_t i = 0; i < 4; ++i) {
    view.keep[i] = separations[i].visible ? 0xFF : 0;
    visible_count += separations[i].visible ? 1 : 0;
  }
  view.grey = visible_count == 1 && show_as_gray;
  for (uint32_t nibble = 0; nibble < 16; ++nibble) {
    const Bgr colour = mix_cmyk_pixel(view, ink_bits_tint(nibble, 0), ink_bits_tint(nibble, 1),
                                      ink_bits_tint(nibble, 2), ink_bits_tint(nibble, 3));
    uint8_t pixel[4];
    put_pixel<ROW_BGRX32>(pixel, colour);
    memcpy(&view.nibble_colours[nibble], pixel, 4);
  }
  return view;
}

// tint x amount / 65536 is never above tint x amount / 65535, and
// tint x (amount + 1) / 65536 never below it; for every amount below 65535
// one of the two has the same whole part for every tint 0 to 255 (the tests
// try every amount), so the amount serves where it gives every tint's ink,
// and amount + 1 elsewhere. A full amount would need 65536.
uint16_t tint_multiplier(uint32_t amount) {
  if (amount >= 65535) return 65535;
  for (uint32_t tint = 1; tint < 256; ++tint) {
    if (tint * amount / 65536 != tint * amount / 65535) return static_cast<uint16_t>(amount + 1);
  }
  return static_cast<uint16_t>(amount);
}

// Only used and visible entries below one more than the highest used index
// take part; every used entry lies below it, so those are simply the used
// and visible entries, in index order.
SeparationView separation_view(const Separation* separations, int32_t show_as_gray) {
  SeparationView view = {};
  for (int32_t j = 0; j < SEPARATION_COUNT; ++j) {
    const Separation& entry = separations[j];
    if (!entry.used || !entry.visible) continue;
    view.active[view.active_count++] = j;
    view.amount[j][0] = static_cast<uint32_t>(entry.cyan);
    view.amount[j][1] = static_cast<uint32_t>(entry.magenta);
    view.amount[j][2] = static_cast<uint32_t>(entry.yellow);
    view.amount[j][3] = static_cast<uint32_t>(entry.black);
  }
  if (view.active_count == 1 && show_as_gray) {
    uint32_t* amount = view.amount[view.active[0]];
    amount[0] = amount[1] = amount[2] = 0;
    amount[3] = 65535;
  }
  for (int32_t j = 0; j < SEPARATION_COUNT; ++j) {
    for (int32_t colour = 0; colour < 4; ++colour) {
      view.multiplier[j][colour] = tint_multiplier(view.amount[j][colour]);
    }
  }
  return view;
}

InkView ink_view(const Separation* separations, int32_t limit_percent) {
  InkView view = {};
  view.threshold = ink_limit_threshold(limit_percent);
  for (int32_t j = 0; j < SEPARATION_COUNT; ++j) view.counted[j] = separations[j].used ? 0xFF : 0;
  view.warning = bgrx32_entry(INK_WARNING_RED, INK_WARNING_GREEN, INK_WARNING_BLUE);
  return view;
}

// A 1-bit pixel's inks are each at full tint or none, so its four-bit value
// alone says whether it is over: the colours of those values become the
// warning colour.
void warn_over_limit_nibbles(const InkView& ink, CmykView* view) {
  for (uint32_t nibble = 0; nibble < 16; ++nibble) {
    const uint32_t total = static_cast<uint32_t>(__builtin_popcount(nibble)) * INK_FULL_TINT;
    if (total >= ink.threshold) view->nibble_colours[nibble] = ink.warning;
  }
}

int32_t detect_best_level() {
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx2")) return CONVERT_AVX2;
  if (__builtin_cpu_supports("ssse3")) return CONVERT_SSSE3;
  return CONVERT_PLAIN;
}

const ConvertKernels* const LEVEL_KERNELS[CONVERT_LEVEL_COUNT] = {
    &g_plain_kernels, &g_ssse3_kernels, &g_avx2_kernels};

typedef RowFunction KernelTable[KERNEL_COUNT];

KernelTable ConvertKernels::*conversions_to(int32_t destination_bits) {
  return destination_bits == ROW_BGR24 ? &ConvertKernels::to_bgr24 : &ConvertKernels::to_bgrx32;
}

KernelTable ConvertKernels::*highlights_of(int32_t destination_bits) {
  return destination_bits == ROW_BGR24 ? &ConvertKernels::highlight_bgr24
                                       : &ConvertKernels::highlight_bgrx32;
}

// The function of `level`, or of the nearest level below it that has one;
// null where the plain level has none either. `kernel` is a source layout or
// a KERNEL_ entry.
RowFunction pick(KernelTable ConvertKernels::*table, int32_t kernel, int32_t level) {
  for (int32_t at = convert_runnable_level(level); at >= CONVERT_PLAIN; --at) {
    const RowFunction function = (LEVEL_KERNELS[at]->*table)[kernel];
    if (function) return function;
  }
  return nullptr;
}

// 8-bit indices are converted without their table where a function of the
// level makes the table.
RowFunction index8_function(const uint32_t* colours, int32_t level) {
  for (int32_t kernel : {KERNEL_GREY8, KERNEL_CUBE8}) {
    const RowFunction function = pick(&ConvertKernels::to_bgrx32, kernel, level);
    if (function && makes_table(function, colours)) return function;
  }
  return pick(&ConvertKernels::to_bgrx32, LAYOUT_INDEX8, level);
}

// The plain function of each layout into DESTINATION rows; the index
// layouts go to 24-bit rows as they are, with a colour table.
template <int32_t DESTINATION>
struct PlainConversion {
  template <int32_t SOURCE>
  static constexpr RowFunction of() {
    constexpr LayoutInfo layout = layout_info(SOURCE);
    if constexpr (layout.holds == PIXEL_RGB16 || layout.holds == PIXEL_RGB_BYTES) {
      return direct_to_bgr_row<DESTINATION, SOURCE>;
    }
    if constexpr (layout.holds == PIXEL_INK_BYTES) {
      return layout.planes == PROCESS_PLANES ? cmyk32_to_bgr_row<DESTINATION>
                                             : separations64_to_bgr_row<DESTINATION>;
    }
    if constexpr (layout.holds == PIXEL_INK_BITS) return cmyk4_to_bgr_row<DESTINATION>;
    if constexpr (layout.holds == PIXEL_INDEX && DESTINATION == ROW_BGRX32) {
      return layout.bytes == 1 ? index8_to_bgrx32_row : packed_index_to_bgrx32_row<SOURCE>;
    }
    return nullptr;
  }
};

// The highlight's plain function of each ink layout.
template <int32_t DESTINATION>
struct PlainHighlight {
  template <int32_t SOURCE>
  static constexpr RowFunction of() {
    constexpr LayoutInfo layout = layout_info(SOURCE);
    if constexpr (layout.holds == PIXEL_INK_BYTES) {
      return layout.planes == PROCESS_PLANES ? cmyk32_highlight_bgr_row<DESTINATION>
                                             : separations64_highlight_bgr_row<DESTINATION>;
    }
    return nullptr;
  }
};

// A known format, for a destination that the row functions make.
bool rows_convert(const Page& page, int32_t destination_bits) {
  const bool known_destination = destination_bits == ROW_BGR24 || destination_bits == ROW_BGRX32;
  return known_destination && page_format_known(page);
}

constexpr ConvertKernels plain_kernels() {
  ConvertKernels kernels = {};
  put_by_layout<PlainConversion<ROW_BGR24>>(kernels.to_bgr24);
  put_by_layout<PlainConversion<ROW_BGRX32>>(kernels.to_bgrx32);
  put_by_layout<PlainHighlight<ROW_BGR24>>(kernels.highlight_bgr24);
  put_by_layout<PlainHighlight<ROW_BGRX32>>(kernels.highlight_bgrx32);
  return kernels;
}

}  // namespace

const ConvertKernels g_plain_kernels = plain_kernels();

RowConverter row_converter_choose(const Page& page, int32_t destination_bits, int32_t level) {
  RowConverter converter = {};
  const FormatInfo& info = page.info;
  if (!rows_convert(page, destination_bits)) return converter;
  if (info.color_count > 0 && !page.bgrx_palette) return converter;
  if (info.separations == SEPARATIONS_PROCESS) {
    converter.view.cmyk = cmyk_view(page.separations, page.show_as_gray);
  } else if (info.separations == SEPARATIONS_ANNOUNCED) {
    converter.view.separation = separation_view(page.separations, page.show_as_gray);
  }
  converter.view.colours = page.bgrx_palette;
  converter.function = info.layout == LAYOUT_INDEX8 && destination_bits == ROW_BGRX32
                           ? index8_function(page.bgrx_palette, level)
                           : pick(conversions_to(destination_bits), info.layout, level);
  return converter;
}

InkHighlighter ink_highlighter_choose(const Page& page, int32_t destination_bits,
                                      int32_t limit_percent, int32_t level) {
  InkHighlighter highlighter = {};
  const FormatInfo& info = page.info;
  if (!rows_convert(page, destination_bits)) return highlighter;
  if (info.separations == SEPARATIONS_NONE) return highlighter;
  RowConverter& marks = highlighter.marks;
  marks.view.ink = ink_view(page.separations, limit_percent);
  if (info.layout == LAYOUT_CMYK4) {
    marks.view.cmyk = cmyk_view(page.separations, page.show_as_gray);
    warn_over_limit_nibbles(marks.view.ink, &marks.view.cmyk);
    marks.function = pick(conversions_to(destination_bits), info.layout, level);
    highlighter.makes_whole_row = true;
  } else {
    marks.function = pick(highlights_of(destination_bits), info.layout, level);
  }
  return highlighter;
}

void page_convert_row(const Page& page, uint8_t* destination, const uint8_t* source,
                      int32_t level) {
  if (page.width <= 0) return;
  const RowConverter converter = row_converter_choose(page, ROW_BGR24, level);
  if (converter.function) row_convert(converter, destination, source, 0, page.width);
}

int32_t convert_best_level() {
  static const int32_t best = detect_best_level();
  return best;
}

int32_t convert_runnable_level(int32_t level) {
  if (level < CONVERT_PLAIN) return CONVERT_PLAIN;
  return level > convert_best_level() ? convert_best_level() : level;
}
