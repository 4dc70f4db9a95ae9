# The parts of the program, from the bottom up; each uses only the parts
# named after USES (see parts.cmake). The platform-free files (PURE) include
# no Windows header: they are built for Windows and natively, and tested
# under sanitizers. A pair of modules is <name> and its Windows half
# <name>_win.
include(cmake/parts.cmake)

# The record of a display device, its lock, the format word with its
# palettes, the page value every reader takes, the image messages, and the Windows types they need.
tavrel_add_part(image
  PURE
    display_image.h
    format_word.cpp format_word.h
    layout.h
    ink.h
    page.h
    palette.cpp palette.h
    win_types.h
  WINDOWS
    image_lock.cpp image_lock.h
    win_types_win.cpp
  WINDOWS_LIBRARIES kernel32)

# Bitmap set-up, row conversion, painting, the clipboard's blocks and the
# pages' ink coverage.
tavrel_add_part(render USES image
  PURE
    band_ring.cpp band_ring.h
    bitmap_setup.cpp bitmap_setup.h
    clipboard.cpp clipboard.h
    convert_kernels.h
    convert_row.cpp convert_row.h convert_row_avx2.cpp convert_row_simd.h convert_row_ssse3.cpp
    convert_simd.h
    dib.cpp dib.h
    draw.cpp draw.h
    highlight_row_simd.h
    ink_coverage.cpp ink_coverage.h ink_coverage_avx2.cpp ink_coverage_kernels.h ink_coverage_simd.h
    ink_coverage_ssse3.cpp
    ink_colour.cpp ink_colour.h
    kept_pages.cpp kept_pages.h
    page_pixel.cpp page_pixel.h
    pixel_decode.h
    scale_box.cpp scale_box.h
    scale_kernels.cpp scale_kernels.h
    scale_row.cpp scale_row.h scale_row_avx2.cpp scale_row_simd.h scale_row_ssse3.cpp
    scaled_bands.cpp scaled_bands.h
    work_parts.cpp work_parts.h
  WINDOWS
    band_workers_win.cpp band_workers_win.h
    bitmap_setup_win.cpp bitmap_setup_win.h
    page_coverage_win.cpp page_coverage_win.h
    clipboard_win.cpp clipboard_win.h
    draw_win.cpp draw_win.h
    kept_pages_win.cpp kept_pages_win.h
  WINDOWS_LIBRARIES gdi32 kernel32)

# The interpreter library's interface (which the stand-in implements as
# well), the list of open records and the display callbacks.
tavrel_add_part(interp USES render image
  INTERFACE
    tvapi.h
  PURE
    image_registry.cpp image_registry.h
  WINDOWS
    display_callbacks.cpp display_callbacks.h
  WINDOWS_LIBRARIES kernel32 user32)

# The GUI thread's parts, from the bottom up. Input: keys and dropped files
# as the console's input.
tavrel_add_part(gui/input
  PURE
    input.cpp input.h
  WINDOWS
    input_win.cpp input_win.h
  WINDOWS_LIBRARIES kernel32 shell32 user32)

# The settings kept in the registry and the ini file.
tavrel_add_part(gui/settings USES image
  PURE
    settings.cpp settings.h
  WINDOWS
    placement_win.cpp placement_win.h
    settings_win.cpp settings_win.h
  WINDOWS_LIBRARIES advapi32 kernel32 user32)

# How an image window shows its page: the window's view, its geometry and
# zoom, the table of view options with their block of the system menu, the
# title, the readout and the highlight.
tavrel_add_part(gui/view USES gui/settings render image
  PURE
    coverage_chart.cpp coverage_chart.h
    coverage_table.cpp coverage_table.h
    image_view.cpp image_view.h
    page_steps.cpp page_steps.h
    pixel_readout.cpp pixel_readout.h
    view_geometry.cpp view_geometry.h
    view_menu.h
    view_title.cpp view_title.h
    zoom.cpp zoom.h
  WINDOWS
    pixel_readout_win.cpp pixel_readout_win.h
    view_menu_win.h
    view_options_win.cpp view_options_win.h
    coverage_window_win.cpp coverage_window_win.h
  WINDOWS_LIBRARIES comctl32 gdi32 kernel32 user32)

# An image window: its life, its procedure, its system commands and the pace
# of its repaints.
tavrel_add_part(gui/window USES gui/view gui/input gui/settings render image
  PURE
    repaint_pace.cpp repaint_pace.h
  WINDOWS
    image_window.cpp image_window.h
    image_wndproc.cpp image_wndproc.h
    system_commands.cpp system_commands.h
  WINDOWS_LIBRARIES gdi32 kernel32 shell32 user32)

# The GUI thread, its messages and the records it knows.
tavrel_add_part(gui/thread USES gui/window gui/settings image
  PURE
    known_records.cpp known_records.h
  WINDOWS
    gui_thread.cpp gui_thread.h
  WINDOWS_LIBRARIES kernel32 user32)

# Process entry, arguments, the interpreter run and its exit status.
tavrel_add_part(console USES interp gui/thread image
  PURE
    arguments.cpp arguments.h
    exit_status.cpp exit_status.h
    utf8.cpp utf8.h
  WINDOWS
    entry.cpp entry.h
    run.cpp run.h
  PROGRAM
    main.cpp
  WINDOWS_LIBRARIES TVRLDLL64 gdi32 kernel32 user32)

# Every part's platform-free half, for the tests and benchmarks.
add_library(tavrel_pure INTERFACE)
target_link_libraries(tavrel_pure INTERFACE
                      image_pure render_pure interp_pure gui_input_pure gui_settings_pure
                      gui_view_pure gui_window_pure gui_thread_pure console_pure)

# The stand-in library's platform-free parts (reading pages, laying out
# pixels). Of the program it uses the format word and its palettes, and the
# library interface it implements.
set(STANDIN_PURE_SOURCES
  standin/command_reader.cpp
  standin/display_device.cpp
  standin/picture.cpp
  standin/pixel_encoder.cpp
  standin/pnm_parser.cpp
  standin/session.cpp
  standin/standin_options.cpp
  standin/test_hooks.cpp
)
add_library(standin_pure STATIC ${STANDIN_PURE_SOURCES})
target_include_directories(standin_pure PUBLIC standin)
target_link_libraries(standin_pure PUBLIC image_pure interp_interface)
