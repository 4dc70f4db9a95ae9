# Modules that include no Windows API beyond the types of image/win_types.h:
# they are built for Windows and natively, and tested under sanitizers.
set(TAVREL_PURE_SOURCES
  src/console/arguments.cpp
  src/console/exit_status.cpp
  src/console/utf8.cpp
  src/gui/input.cpp
  src/gui/known_records.cpp
  src/gui/repaint_pace.cpp
  src/gui/settings.cpp
  src/gui/view_geometry.cpp
  src/image/format_word.cpp
  src/image/palette.cpp
  src/interp/image_registry.cpp
  src/render/bitmap_setup.cpp
  src/render/clipboard.cpp
  src/render/convert_row.cpp
  src/render/convert_row_avx2.cpp
  src/render/convert_row_ssse3.cpp
  src/render/draw.cpp
)

# The stand-in library's platform-free parts (reading pages, laying out pixels).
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
