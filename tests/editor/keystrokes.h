#pragma once
// What a user does to the editor, written as a short list: each stroke is one
// frame's input, drawn some time after the frame before.
//
//   {typed("abc"), ctrl(Key::Z), slowly("word"), after(2.0, typed("x"))}
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "contracts/frame_input.h"

namespace tl::test {

struct Stroke {
  InputEvent event;
  double dt = 1.0 / 60;  // seconds since the frame before
};
using Strokes = std::vector<Stroke>;

// A list of strokes made of pieces, each a stroke or a run of them.
struct Input {
  Input(std::initializer_list<Strokes> pieces) {
    for (const Strokes& piece : pieces) strokes.insert(strokes.end(), piece.begin(), piece.end());
  }
  Strokes strokes;
};

// Text typed in one frame (several characters arrive together when typing is fast).
inline Strokes typed(std::string text) { return {{TextInput{std::move(text)}}}; }
inline Strokes key(Key k, Modifiers mods = {}) { return {{KeyPress{k, mods}}}; }
inline Strokes ctrl(Key k) { return key(k, {.ctrl = true}); }
inline Strokes shift(Key k) { return key(k, {.shift = true}); }
inline Strokes ctrl_shift(Key k) { return key(k, {.ctrl = true, .shift = true}); }

// A tenth of a second between strokes: typing at a person's pace, which the
// undo history merges into one step per word.
constexpr double kTypingPace = 0.1;
inline Strokes slowly(std::string_view text) {
  Strokes out;
  for (char c : text) out.push_back({TextInput{std::string(1, c)}, kTypingPace});
  return out;
}
// The same key `times` times at that pace.
inline Strokes slowly(Strokes one, int times) {
  Strokes out;
  for (int i = 0; i < times; ++i)
    for (Stroke s : one) out.push_back({std::move(s.event), kTypingPace});
  return out;
}
// The strokes, the first of them `seconds` after the frame before.
inline Strokes after(double seconds, Strokes strokes) {
  if (!strokes.empty()) strokes.front().dt = seconds;
  return strokes;
}

}  // namespace tl::test
