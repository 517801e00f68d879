#include "preview/blocks/task_box.h"

namespace tl {

std::optional<TaskBox> task_box_before(std::string_view text, std::size_t text_begin) {
  if (text_begin > text.size()) return std::nullopt;
  // Between the box and the first text: white space, and the marks that
  // open a span (emphasis, code, a link or a picture).
  auto skipped = [](char c) { return c == ' ' || c == '\t' || c == '*' || c == '_' || c == '~' || c == '`' || c == '[' || c == '!' || c == '<'; };
  std::size_t end = text_begin;
  while (end > 0 && skipped(text[end - 1])) --end;
  if (end < 3 || text[end - 1] != ']' || text[end - 3] != '[') return std::nullopt;
  const char mark = text[end - 2];
  if (mark != ' ' && mark != 'x' && mark != 'X') return std::nullopt;
  // The box opens the item: after the list marker, on the same line.
  const std::size_t pos = end - 3;
  if (pos > 0 && text[pos - 1] != ' ' && text[pos - 1] != '\t') return std::nullopt;
  return TaskBox{pos, mark != ' '};
}

}  // namespace tl
