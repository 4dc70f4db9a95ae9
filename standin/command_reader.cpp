/*
 * Turns typed text into commands in two stages: command_read_line takes one line from the input,
 * and command_next picks one command at a time out of it. The caller's position is the only state
 * between calls, and each call carries on where the last stopped. Errors travel in the command
 * itself, their reason in place of the path.
 */
#include "command_reader.h"

#include <cstdio>
#include <cstring>

namespace {

bool is_line_end(int c) { return c == '\n' || c == '\r'; }
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\f' || c == '\v'; }
bool ends_word(char c) { return c == '\0' || is_blank(c) || c == '(' || c == ')'; }

// Text that doesn't fit is cut to 1023 bytes, so an unknown word of any length can be reported.
void set_text(Command* command, int32_t kind, const char* text, size_t length) {
  command->kind = kind;
  if (length >= COMMAND_PATH_SIZE) length = COMMAND_PATH_SIZE - 1;
  memcpy(command->path, text, length);
  command->path[length] = '\0';
}

void set_error(Command* command, const char* reason) {
  set_text(command, COMMAND_ERROR, reason, strlen(reason));
}

// Reads the string whose '(' is at `*position`; false with an error set.
bool read_string(const char* line, size_t* position, Command* command) {
  size_t length = 0;
  int32_t depth = 1;
  size_t at = *position + 1;
  for (;;) {
    char c = line[at];
    if (c == '\0') {
      set_error(command, "a path has no closing parenthesis");
      return false;
    }
    ++at;
    // An escaped parenthesis is stored without reaching the depth count: `(a\(b)` gives `a(b`.
    if (c == '\\' && (line[at] == '(' || line[at] == ')' || line[at] == '\\')) {
      c = line[at++];
    } else if (c == '(') {
      // Inner parentheses belong to the path, so only the one that brings the depth back to 0 ends
      // it: `(a(b)c)` gives `a(b)c`.
      ++depth;
    } else if (c == ')' && --depth == 0) {
      break;
    }
    if (length + 1 >= COMMAND_PATH_SIZE) {
      set_error(command, "a path is too long");
      return false;
    }
    command->path[length++] = c;
  }
  command->path[length] = '\0';
  *position = at;
  return true;
}

// The next word from `*position`: its start and length.
size_t next_word(const char* line, size_t* position, const char** word) {
  while (is_blank(line[*position])) ++*position;
  *word = line + *position;
  size_t length = 0;
  while (!ends_word(line[*position + length])) ++length;
  *position += length;
  return length;
}

bool word_is(const char* word, size_t length, const char* expected) {
  return length == strlen(expected) && memcmp(word, expected, length) == 0;
}

}  // namespace

int32_t command_read_line(FILE* input, char* line) {
  size_t length = 0;
  bool too_long = false;
  int c;
  while ((c = getc(input)) != EOF && !is_line_end(c)) {
    if (length + 1 < COMMAND_LINE_SIZE) {
      line[length++] = static_cast<char>(c);
    } else {
      too_long = true;
    }
  }
  line[length] = '\0';
  // Text cut off by the end of input still counts as a line; the next call returns 0.
  if (c == EOF && length == 0 && !too_long) return 0;
  return too_long ? -1 : 1;
}

void command_next(const char* line, size_t* position, Command* command) {
  while (is_blank(line[*position])) ++*position;
  const char c = line[*position];
  if (c == '\0') {
    command->kind = COMMAND_END;
    command->path[0] = '\0';
    return;
  }
  if (c == ')') {
    // The position stays on the parenthesis, so another call on this line would report the same
    // error again.
    set_error(command, "a closing parenthesis has no path");
    return;
  }
  if (c == '(') {
    if (!read_string(line, position, command)) return;
    const char* word;
    const size_t length = next_word(line, position, &word);
    // The blank before the word is optional: `(a)run` passes, `(a) runs` doesn't.
    if (!word_is(word, length, "run")) {
      set_error(command, "a path must be followed by run");
      return;
    }
    command->kind = COMMAND_RUN;
    return;
  }
  const char* word;
  const size_t length = next_word(line, position, &word);
  if (word_is(word, length, "quit")) {
    command->kind = COMMAND_QUIT;
    command->path[0] = '\0';
    return;
  }
  set_text(command, COMMAND_UNKNOWN, word, length);
}
