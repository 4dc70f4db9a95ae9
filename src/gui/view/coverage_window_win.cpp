#include "gui/view/coverage_window_win.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "gui/settings/placement_win.h"
#include "gui/settings/settings_win.h"
#include "gui/view/coverage_chart.h"
#include "gui/view/coverage_table.h"
#include "image/image_lock.h"
#include "render/bitmap_setup.h"
#include "render/ink_colour.h"
#include "render/kept_pages_win.h"
#include "render/page_coverage_win.h"

const char COVERAGE_WINDOW_CLASS[] = "Tavrel Ink Coverage";
const char COVERAGE_PLACEMENT_VALUE[] = "Coverage";

namespace {

constexpr char TITLE_SUFFIX[] = " - Ink Coverage";
constexpr wchar_t RENDERING[] = L"rendering\u2026";
constexpr wchar_t COUNTING[] = L"counting\u2026";
constexpr DWORD WINDOW_STYLE = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
constexpr COLORREF PAPER = RGB(255, 255, 255);
constexpr COLORREF INK_TEXT = RGB(0, 0, 0);
constexpr COLORREF BAR_FRAME = RGB(160, 160, 160);
// The most lines the window shows: every ink and the summary.
constexpr int32_t MOST_LINES = SEPARATION_COUNT + COVERAGE_SUMMARY_LINES + 1;
// The kept pages whose tallies the window holds, so that going back and
// forth among them counts none twice; the oldest tally makes room.
constexpr int32_t KEPT_TALLIES = 8;
// Posted to the window for each step of a count, so that the GUI thread
// serves its other messages between two steps.
constexpr UINT MSG_COUNT_STEP = WM_APP + 1;
// The number a count gives the live page; kept pages are numbered from 1.
constexpr uint32_t LIVE_PAGE = 0;

struct KeptTally {
  uint32_t number;  // 0 for an empty slot
  InkTally tally;
};

// What the window says below the figures: that the live page is being
// rendered, or that the page shown is being counted.
enum CoverageNote : int32_t {
  NOTE_NONE,
  NOTE_RENDERING,
  NOTE_COUNTING,
};

// The window's own state, made with it and freed with it.
struct CoverageState {
  HWND hwnd;
  DisplayImage* image;
  ImageView* view;
  int32_t limit_percent;
  // The figures shown: of the page shown, or under a note, of the last
  // complete page.
  bool has_table;
  CoverageNote note;
  InkTally tally;  // of the page shown
  bool live_counted;  // live_tally is of the live page, complete
  InkTally live_tally;
  KeptTally kept[KEPT_TALLIES];
  int32_t next_kept;  // the slot the next kept page's tally takes
  // The count under way, of page `counted_number`, and whether its next
  // step is posted. The live page is counted on its kept copy, when the
  // device kept one, whose view the count holds meanwhile.
  bool counting;
  uint32_t counted_number;
  ShownPage copy;
  PageCount count;
  bool step_posted;
  CoverageTable table;
  COLORREF colours[SEPARATION_COUNT];  // each row's ink
};

CoverageState* state_of(HWND hwnd) {
  return reinterpret_cast<CoverageState*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
}

COLORREF colour_of_bgrx(uint32_t bgrx) {
  return RGB((bgrx >> 16) & 0xFF, (bgrx >> 8) & 0xFF, bgrx & 0xFF);
}

// The window's DPI where Windows can tell it (Windows 10 on), else the
// screen's.
int32_t window_dpi(HWND hwnd) {
  typedef UINT(WINAPI * DpiForWindow)(HWND);
  static const DpiForWindow dpi_for_window = reinterpret_cast<DpiForWindow>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("user32.dll"), "GetDpiForWindow")));
  if (dpi_for_window) return static_cast<int32_t>(dpi_for_window(hwnd));
  HDC screen = GetDC(nullptr);
  const int32_t dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi;
}

void show_again(HWND hwnd) { InvalidateRect(hwnd, nullptr, FALSE); }

// The table of the tally with the page's inks as they are named and shown
// now, and each row's colour; a page without inks has none.
void make_table(CoverageState* state, const Page& page) {
  state->has_table = page_has_rows(page) && format_has_separations(page.format) &&
                     coverage_table_make(page.info.layout, page.separations, state->tally,
                                         state->limit_percent, &state->table);
  for (int32_t row = 0; state->has_table && row < state->table.row_count; ++row) {
    state->colours[row] = colour_of_bgrx(ink_full_colour(page, state->table.rows[row].ink));
  }
}

const InkTally* kept_tally_found(const CoverageState& state, uint32_t number) {
  for (const KeptTally& kept : state.kept) {
    if (kept.number == number) return &kept.tally;
  }
  return nullptr;
}

void hold_kept_tally(CoverageState* state, uint32_t number, const InkTally& tally) {
  state->kept[state->next_kept] = {number, tally};
  state->next_kept = (state->next_kept + 1) % KEPT_TALLIES;
}

void stop_count(CoverageState* state) {
  state->counting = false;
  shown_page_release(&state->copy);
}

// A count whose rows the next page takes is given up, and with it the
// figures shown meanwhile, of a page before the one it was counting.
void give_up_count(CoverageState* state) {
  stop_count(state);
  state->has_table = false;
}

// The count of `page` is done: its figures are held for the page's next
// showing, the live page's as long as it is the page counted, and shown; the
// live page's marked as the last complete page's while the next renders.
void count_done(CoverageState* state, const InkTally& tally, const Page& page) {
  const bool live = state->counted_number == LIVE_PAGE;
  const uint32_t kept = live ? state->copy.number : state->counted_number;
  if (kept != 0) hold_kept_tally(state, kept, tally);
  if (live && state->view->page_complete) {
    state->live_tally = tally;
    state->live_counted = true;
  }
  state->tally = tally;
  state->note = live && !state->view->page_complete ? NOTE_RENDERING : NOTE_NONE;
  make_table(state, page);
  stop_count(state);
}

void post_step(CoverageState* state) {
  if (state->step_posted) return;
  state->step_posted = PostMessageA(state->hwnd, MSG_COUNT_STEP, 0, 0) != 0;
}

// The number of the live page's copy that the device kept at its last page
// call, or 0 when it kept none of it.
uint32_t live_copy_number(const DisplayImage* image) {
  KeptPages* store = image->kept_pages;
  if (!store) return 0;
  const uint32_t completed = kept_pages_completed(store);
  return kept_pages_before(store, completed + 1) == completed ? completed : 0;
}

// Counts page `number`, the page the view shows, step by step from the next
// message on; meanwhile the window says so, under the figures it showed when
// `keep_figures`. The live page is counted on its kept copy where there is
// one, which the interpreter's next page leaves as it is. A page with nothing
// to count has its empty tally at once.
void start_count(CoverageState* state, uint32_t number, const Page& page, bool keep_figures) {
  const uint32_t copy = number == LIVE_PAGE ? live_copy_number(state->image) : 0;
  if (state->counting && state->counted_number == number && state->copy.number == copy) return;
  stop_count(state);
  const bool on_copy = copy != 0 && kept_pages_show(state->image->kept_pages, copy, &state->copy);
  const Page& counted = on_copy ? state->copy.page : page;
  state->counted_number = number;
  state->counting = page_count_start(&state->count, counted, state->limit_percent);
  if (!state->counting) {
    count_done(state, InkTally{}, counted);
    return;
  }
  state->has_table = state->has_table && keep_figures;
  state->note = NOTE_COUNTING;
  post_step(state);
}

// Takes up the figures of the page the view shows, or starts counting it,
// holding its rows under the image lock meanwhile; the live page while it
// renders has none yet.
void follow_shown_page(CoverageState* state, bool keep_figures) {
  if (!image_lock_take_for_reading(state->image)) return;
  ImageView* view = state->view;
  view_follow_page(view, state->image);
  const uint32_t number = view_shows_kept_page(view) ? view->kept.number : LIVE_PAGE;
  const InkTally* live = state->live_counted ? &state->live_tally : nullptr;
  const InkTally* counted = number == LIVE_PAGE ? live : kept_tally_found(*state, number);
  if (number == LIVE_PAGE && !view->page_complete) {
    stop_count(state);
    state->has_table = false;
    state->note = NOTE_RENDERING;
  } else if (counted) {
    stop_count(state);
    state->tally = *counted;
    state->note = NOTE_NONE;
    make_table(state, view->page);
  } else {
    start_count(state, number, view->page, keep_figures);
  }
  image_lock_release(state->image);
}

// One step of the count of `page`; the figures once it is done. A count
// whose rows a size call has made another page's meanwhile is given up: that
// page is counted once its own page call comes.
void count_step(CoverageState* state, const Page& page) {
  if (!page_count_follows(state->count, page)) {
    give_up_count(state);
  } else if (page_count_step(&state->count, page)) {
    count_done(state, state->count.tally, page);
    show_again(state->hwnd);
  } else {
    post_step(state);
  }
}

// A kept copy is the count's own; the live rows are read under the image
// lock.
LRESULT on_count_step(CoverageState* state) {
  state->step_posted = false;
  if (!state->counting) return 0;
  if (state->copy.number != 0) {
    count_step(state, state->copy.page);
  } else if (image_lock_take_for_reading(state->image)) {
    view_follow_page(state->view, state->image);
    count_step(state, state->view->page);
    image_lock_release(state->image);
  }
  return 0;
}

void draw_text(HDC dc, int32_t x, int32_t y, const char* text) {
  TextOutA(dc, x, y, text, static_cast<int>(strlen(text)));
}

void fill(HDC dc, int32_t left, int32_t top, int32_t right, int32_t bottom, COLORREF colour) {
  const RECT rect = {left, top, right, bottom};
  SetBkColor(dc, colour);
  ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &rect, nullptr, 0, nullptr);
}

// An ink's line: its name, its bar in a frame as long as 100%, its figure.
void draw_ink_line(HDC dc, const CoverageChart& chart, const CoverageRow& row, COLORREF colour,
                   int32_t top) {
  draw_text(dc, chart.margin, top, row.name);
  const int32_t left = chart.margin + chart.name_width;
  const int32_t inset = coverage_bar_inset(chart);
  const int32_t bar_top = top + inset;
  const int32_t bar_bottom = top + chart.line - inset;
  fill(dc, left - 1, bar_top - 1, left + chart.bar_width + 1, bar_bottom + 1, BAR_FRAME);
  fill(dc, left, bar_top, left + chart.bar_width, bar_bottom, PAPER);
  fill(dc, left, bar_top, left + coverage_bar_length(chart, row.tenths), bar_bottom, colour);
  SetBkColor(dc, PAPER);
  char figure[COVERAGE_LINE_SIZE];
  coverage_tenths_text(row.tenths, figure, sizeof figure - 1);
  strcat(figure, "%");
  draw_text(dc, left + chart.bar_width + chart.gap, top, figure);
}

void draw_chart(HDC dc, const CoverageState& state, const CoverageChart& chart) {
  int32_t line = 0;
  if (state.has_table) {
    for (int32_t row = 0; row < state.table.row_count; ++row, ++line) {
      draw_ink_line(dc, chart, state.table.rows[row], state.colours[row],
                    coverage_line_top(chart, line));
    }
    char summary[COVERAGE_SUMMARY_LINES][COVERAGE_LINE_SIZE];
    coverage_summary_lines(state.table, summary);
    for (const char* text : summary) {
      draw_text(dc, chart.margin, coverage_line_top(chart, line++), text);
    }
  }
  if (state.note != NOTE_NONE) {
    const wchar_t* note = state.note == NOTE_RENDERING ? RENDERING : COUNTING;
    TextOutW(dc, chart.margin, coverage_line_top(chart, line), note,
             static_cast<int>(wcslen(note)));
  }
}

HFONT chart_font(const CoverageChart& chart) {
  return CreateFontA(-chart.font_height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                     DEFAULT_PITCH | FF_SWISS, "Tahoma");
}

// Drawn whole into a memory bitmap and put on the screen in one go, so that
// nothing flickers.
LRESULT on_paint(HWND hwnd, const CoverageState& state) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(hwnd, &paint);
  RECT client = {};
  GetClientRect(hwnd, &client);
  HDC memory = CreateCompatibleDC(dc);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, client.right, client.bottom);
  HGDIOBJ old_bitmap = SelectObject(memory, bitmap);
  const CoverageChart chart = coverage_chart_at(window_dpi(hwnd));
  HFONT font = chart_font(chart);
  HGDIOBJ old_font = SelectObject(memory, font);
  fill(memory, 0, 0, client.right, client.bottom, PAPER);
  SetTextColor(memory, INK_TEXT);
  SetBkMode(memory, TRANSPARENT);
  draw_chart(memory, state, chart);
  BitBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
  SelectObject(memory, old_font);
  SelectObject(memory, old_bitmap);
  DeleteObject(font);
  DeleteObject(bitmap);
  DeleteDC(memory);
  EndPaint(hwnd, &paint);
  return 0;
}

// The table as text that pastes into a spreadsheet.
void copy_table(HWND hwnd, const CoverageState& state) {
  if (!state.has_table) return;
  char text[COVERAGE_COPY_SIZE];
  coverage_copy_text(state.table, text);
  const size_t size = strlen(text) + 1;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
  void* bytes = block ? GlobalLock(block) : nullptr;
  if (!bytes) {
    if (block) GlobalFree(block);
    return;
  }
  memcpy(bytes, text, size);
  GlobalUnlock(block);
  if (!OpenClipboard(hwnd)) {
    GlobalFree(block);
    return;
  }
  EmptyClipboard();
  if (!SetClipboardData(CF_TEXT, block)) GlobalFree(block);
  CloseClipboard();
}

// Ctrl+C reaches the window as the character the message loop makes of it.
constexpr WPARAM CTRL_C = 0x03;

LRESULT on_char(HWND hwnd, const CoverageState& state, WPARAM character, LPARAM lparam) {
  if (character != CTRL_C) return DefWindowProcA(hwnd, WM_CHAR, character, lparam);
  copy_table(hwnd, state);
  return 0;
}

// Where the window was last closed, when that is on some monitor now.
void store_placement(HWND hwnd) {
  if (IsIconic(hwnd) || IsZoomed(hwnd)) return;
  RECT outer = {};
  GetWindowRect(hwnd, &outer);
  placement_store(COVERAGE_PLACEMENT_VALUE,
                  {outer.left, outer.top, outer.right - outer.left, outer.bottom - outer.top});
}

LRESULT on_destroy(HWND hwnd, CoverageState* state) {
  store_placement(hwnd);
  if (state->view->coverage_window == hwnd) state->view->coverage_window = nullptr;
  stop_count(state);
  SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
  free(state);
  return 0;
}

LRESULT CALLBACK coverage_wndproc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    const CREATESTRUCTA* create = reinterpret_cast<const CREATESTRUCTA*>(lparam);
    static_cast<CoverageState*>(create->lpCreateParams)->hwnd = hwnd;
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  CoverageState* state = state_of(hwnd);
  if (!state) return DefWindowProcA(hwnd, message, wparam, lparam);
  switch (message) {
    case WM_PAINT:
      return on_paint(hwnd, *state);
    case WM_ERASEBKGND:
      return 1;
    case WM_CHAR:
      return on_char(hwnd, *state, wparam, lparam);
    case MSG_COUNT_STEP:
      return on_count_step(state);
    case WM_DESTROY:
      return on_destroy(hwnd, state);
    default:
      return DefWindowProcA(hwnd, message, wparam, lparam);
  }
}

void register_class() {
  WNDCLASSA window_class = {};
  window_class.style = CS_HREDRAW | CS_VREDRAW;
  window_class.lpfnWndProc = coverage_wndproc;
  window_class.hInstance = GetModuleHandleA(nullptr);
  window_class.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  window_class.lpszClassName = COVERAGE_WINDOW_CLASS;
  RegisterClassA(&window_class);  // fails harmlessly once the class is there
}

// The remembered placement, or a size that shows every line at the
// owner's DPI where Windows chooses.
Placement first_placement(HWND owner) {
  Placement placement;
  if (placement_read_stored(COVERAGE_PLACEMENT_VALUE, &placement)) return placement;
  const CoverageChart chart = coverage_chart_at(window_dpi(owner));
  RECT outer = {0, 0, coverage_client_width(chart), coverage_client_height(chart, MOST_LINES)};
  AdjustWindowRect(&outer, WINDOW_STYLE, FALSE);
  return {CW_USEDEFAULT, CW_USEDEFAULT, outer.right - outer.left, outer.bottom - outer.top};
}

HWND create_window(HWND owner, CoverageState* state) {
  char title[SETTINGS_TITLE_SIZE + sizeof TITLE_SUFFIX] = "";
  GetWindowTextA(owner, title, SETTINGS_TITLE_SIZE);
  strcat(title, TITLE_SUFFIX);
  const Placement placement = first_placement(owner);
  return CreateWindowExA(0, COVERAGE_WINDOW_CLASS, title, WINDOW_STYLE, placement.x, placement.y,
                         placement.width, placement.height, owner, nullptr,
                         GetModuleHandleA(nullptr), state);
}

}  // namespace

void coverage_window_open(HWND owner, DisplayImage* image, ImageView* view) {
  if (view->coverage_window) {
    SetForegroundWindow(view->coverage_window);
    BringWindowToTop(view->coverage_window);
    return;
  }
  register_class();
  CoverageState* state = static_cast<CoverageState*>(calloc(1, sizeof(CoverageState)));
  if (!state) return;
  state->image = image;
  state->view = view;
  state->limit_percent = settings_get_ink_limit();
  HWND hwnd = create_window(owner, state);
  if (!hwnd) {
    free(state);
    return;
  }
  view->coverage_window = hwnd;
  follow_shown_page(state, false);
  ShowWindow(hwnd, SW_SHOW);
}

void coverage_window_page_done(ImageView* view) {
  view->page_complete = 1;
  if (!view->coverage_window || view_shows_kept_page(view)) return;
  follow_shown_page(state_of(view->coverage_window), true);
  show_again(view->coverage_window);
}

void coverage_window_page_changing(ImageView* view) {
  view->page_complete = 0;
  if (!view->coverage_window) return;
  CoverageState* state = state_of(view->coverage_window);
  state->live_counted = false;
  if (view_shows_kept_page(view)) return;
  // A count on the page's copy goes on.
  if (state->counting && state->copy.number == 0) give_up_count(state);
  if (state->note == NOTE_RENDERING) return;
  state->note = NOTE_RENDERING;
  show_again(view->coverage_window);
}

void coverage_window_inks_changed(ImageView* view) {
  if (!view->coverage_window) return;
  CoverageState* state = state_of(view->coverage_window);
  if (!state->has_table || state->note != NOTE_NONE) return;
  if (!image_lock_take_for_reading(state->image)) return;
  view_follow_page(view, state->image);
  make_table(state, view->page);
  image_lock_release(state->image);
  show_again(view->coverage_window);
}

void coverage_window_page_shown(ImageView* view) {
  if (!view->coverage_window) return;
  follow_shown_page(state_of(view->coverage_window), false);
  show_again(view->coverage_window);
}

void coverage_window_close(ImageView* view) {
  if (view->coverage_window) DestroyWindow(view->coverage_window);
}
