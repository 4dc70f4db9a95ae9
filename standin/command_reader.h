// Commands typed at the stand-in, one or more to a line:
//   (path) run   render the picture file at path as a page
//   quit         end the session
// A path is written in parentheses; inside it \( \) and \\ stand for ( ) and
// \, any other backslash stays as it is, and balanced parentheses need no
// escape. Lines end at a line feed or a carriage return.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

enum : int32_t {
  COMMAND_LINE_SIZE = 4096,  // longest line read, its end included
  COMMAND_PATH_SIZE = 1024,
};

enum : int32_t {
  COMMAND_END = 0,  // nothing more on the line
  COMMAND_RUN,      // `path` holds the file to run
  COMMAND_QUIT,
  COMMAND_UNKNOWN,  // `path` holds the unknown word; the session goes on
  COMMAND_ERROR,    // `path` holds the reason; the rest of the line is skipped
};

struct Command {
  int32_t kind;
  char path[COMMAND_PATH_SIZE];
};

// Reads one line, without its end, into `line` (COMMAND_LINE_SIZE bytes).
// Returns 1 for a line, 0 at the end of input, -1 for a line too long,
// which is skipped up to its end.
int32_t command_read_line(FILE* input, char* line);

// Reads the next command of `line` from `*position` on and moves past it.
void command_next(const char* line, size_t* position, Command* command);
