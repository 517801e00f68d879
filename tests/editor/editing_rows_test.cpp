// The editor widget's keyboard behaviour as rows: a text with a selection,
// what the user does, and the text and selection that result. Selections are
// written as in support/marked_text.h: "a ⟨word⟩ b" forward, "a ⟩word⟨ b"
// backward, "ab⟨⟩c" a caret.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "editor/editor_host.h"

namespace tl::test {
namespace {

// The clipboard before the strokes and, when it matters, after them.
struct ClipboardCase {
  bool present = true;  // else the widget is handed none and keeps its own
  // Put into the fake clipboard before the first stroke, so a paste has something to read.
  std::string before;
  // Left at nullopt, the clipboard isn't compared at all; an empty string would still be compared,
  // and would demand an empty clipboard.
  std::optional<std::string> after;
};
// For rows that paste: the contents afterwards go unchecked.
ClipboardCase holding(std::string text) { return {true, std::move(text), std::nullopt}; }
// For rows that copy or cut: the clipboard starts empty, so the expected text can only have come
// from the strokes.
ClipboardCase copied(std::string text) { return {true, "", std::move(text)}; }
// With `present` false, frame() passes the widget a null clipboard pointer, so neither string
// matters here.
const ClipboardCase kNoClipboard{false, "", std::nullopt};

// An aggregate, so that each row can be written as a braced list and leave out the trailing
// clipboard.
struct Row {
  const char* name;
  // Both this and `after` use the marked notation: load() parses this one into text, anchor and
  // cursor, while `after` is compared with what marked_text() renders.
  const char* before;
  Input input;
  const char* after;
  // The default is a clipboard that is present, empty and not checked afterwards.
  ClipboardCase clipboard = {};
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Row;
// without it a failing row would be printed as raw bytes.
void PrintTo(const Row& row, std::ostream* os) { *os << row.name << ": " << row.before << " → " << row.after; }

// The fixture is also the host, so the test body calls its methods directly. GoogleTest builds a
// new one for each row, so no text, history or clipboard carries over.
class EditorRows : public testing::TestWithParam<Row>, public EditorHost {
 protected:
  // Draws one empty frame so that ImGui knows the widget's window before the test begins, as
  // EditorTest does for the tests without parameters.
  EditorRows() { frame(); }
};

TEST_P(EditorRows, StrokesGiveTextAndSelection) {
  const Row& row = GetParam();
  // Set before load(), which already draws frames: each frame() reads this flag anew to choose the
  // clipboard it passes.
  use_clipboard = row.clipboard.present;
  clipboard.clip = row.clipboard.before;
  // Draws two frames, one with the new text and one with the requested selection. The history
  // starts fresh here, so an undo in the strokes can't reach past this text.
  load(row.before);
  play(row.input);
  // One comparison covers text, selection and direction. Without a caret the rendered string ends
  // in a note, so the row fails readably.
  EXPECT_EQ(marked_text(), row.after);
  EXPECT_TRUE(focused());
  EXPECT_EQ(events_left(), 0u) << "every stroke is the editor's";
  if (row.clipboard.after) {
    EXPECT_EQ(clipboard.clip, *row.clipboard.after);
  }
}

// Becomes the last part of the test's name, so row names must be unique within a suite and hold
// only ASCII letters, digits and underscores.
std::string row_name(const testing::TestParamInfo<Row>& info) { return info.param.name; }

// A pointer can't be joined to neighbouring literals, so rows with an emoji inside longer text
// spell out its bytes.
constexpr const char* kEmoji = "\xF0\x9F\x98\x80";  // U+1F600, four bytes and one character

// Some literals are split, as in "\x1b" "b", because a hex escape takes in every hex digit after
// it: unsplit, the b would become part of the escape.
INSTANTIATE_TEST_SUITE_P(
    Typing, EditorRows,
    testing::Values(
        Row{"TypesAtTheCaret", "⟨⟩", {typed("hello"), typed(" wörld")}, "hello wörld⟨⟩"},
        Row{"TypesInsideTheText", "hello⟨⟩ wörld", {typed(",")}, "hello,⟨⟩ wörld"},
        Row{"TypingReplacesTheSelection", "hello ⟨world⟩", {typed("there")}, "hello there⟨⟩"},
        Row{"EnterAndTabInsert",
            "⟨⟩",
            {typed("a"), key(Key::Enter), key(Key::Tab), typed("b"), key(Key::KeypadEnter)},
            "a\n\tb\n⟨⟩"},
        Row{"ControlCharactersAreNotTyped", "⟨⟩", {typed("a\x01\x1b" "b\x7f")}, "ab⟨⟩"},
        Row{"EmojiIsOneCharacterAndKeepsItsBytes",
            "⟨⟩",
            {typed("a"), typed(kEmoji), typed("b")},
            "a\xF0\x9F\x98\x80" "b⟨⟩"}),
    row_name);

// Ctrl+Backspace takes only "bar" and leaves the space before it, while Ctrl+Delete takes the
// space and "baz" together. In the emoji row, Right first collapses the selection to its end, so
// Backspace has to remove a whole four-byte character by itself, not a selection.
INSTANTIATE_TEST_SUITE_P(
    Deleting, EditorRows,
    testing::Values(Row{"CtrlBackspaceDeletesTheWordBefore", "foo bar⟨⟩ baz", {ctrl(Key::Backspace)}, "foo ⟨⟩ baz"},
                    Row{"CtrlDeleteDeletesTheWordAfter", "foo ⟨⟩ baz", {ctrl(Key::Delete)}, "foo ⟨⟩"},
                    Row{"BackspaceDeletesACharacter", "foo ⟨⟩", {key(Key::Backspace)}, "foo⟨⟩"},
                    Row{"DeleteDeletesACharacter", "⟨⟩foo", {key(Key::Delete)}, "⟨⟩oo"},
                    Row{"BackspaceAtTheStartDoesNothing", "⟨⟩oo", {key(Key::Backspace)}, "⟨⟩oo"},
                    Row{"BackspaceDeletesAnEmoji",
                        "a⟨\xF0\x9F\x98\x80⟩b",
                        {key(Key::Right), key(Key::Backspace)},
                        "a⟨⟩b"}),
    row_name);

// "one two three\nfour five" and "abcdef\nab\nabcdef" throughout.
INSTANTIATE_TEST_SUITE_P(
    CaretMoves, EditorRows,
    testing::Values(
        Row{"CtrlRightGoesToTheWordEnd",
            "⟨⟩one two three\nfour five",
            {ctrl(Key::Right)},
            "one⟨⟩ two three\nfour five"},
        Row{"LeftCollapsesToTheSelectionStart",
            "one⟨ two⟩ three\nfour five",
            {key(Key::Left)},
            "one⟨⟩ two three\nfour five"},
        Row{"EndGoesToTheLineEnd", "one⟨⟩ two three\nfour five", {key(Key::End)}, "one two three⟨⟩\nfour five"},
        Row{"CtrlEndGoesToTheTextEnd", "⟩one two three⟨\nfour five", {ctrl(Key::End)}, "one two three\nfour five⟨⟩"},
        Row{"CtrlLeftGoesToTheWordStart",
            "one two three\nfour five⟨⟩",
            {ctrl(Key::Left)},
            "one two three\nfour ⟨⟩five"},
        Row{"LeftStepsBeforeAnEmoji", "a\xF0\x9F\x98\x80" "b⟨⟩", {key(Key::Left)}, "a\xF0\x9F\x98\x80⟨⟩b"},
        Row{"LeftStepsOverAnEmoji",
            "a\xF0\x9F\x98\x80" "b⟨⟩",
            {key(Key::Left), key(Key::Left)},
            "a⟨⟩\xF0\x9F\x98\x80" "b"},
        // Up and Down keep the column they started in.
        Row{"DownToAShorterLineStopsAtItsEnd", "abcde⟨⟩f\nab\nabcdef", {key(Key::Down)}, "abcdef\nab⟨⟩\nabcdef"},
        Row{"DownAgainComesBackToTheColumn",
            "abcde⟨⟩f\nab\nabcdef",
            {key(Key::Down), key(Key::Down)},
            "abcdef\nab\nabcde⟨⟩f"},
        Row{"UpAboveTheFirstRowGoesToTheStart",
            "abcde⟨⟩f\nab\nabcdef",
            {key(Key::Down), key(Key::Down), shift(Key::Up), key(Key::Up), key(Key::Up)},
            "⟨⟩abcdef\nab\nabcdef"}),
    row_name);

// A plain move drops the selection and a shifted one leaves the anchor in place. In the last row
// the plain Ups reach offset 0; three shifted Downs then go to the second line, the third, and the
// text's end, selecting all 16 characters.
INSTANTIATE_TEST_SUITE_P(
    Selecting, EditorRows,
    testing::Values(
        Row{"CtrlShiftRightSelectsAWord",
            "one⟨⟩ two three\nfour five",
            {ctrl_shift(Key::Right)},
            "one⟨ two⟩ three\nfour five"},
        Row{"ShiftHomeSelectsBackToTheLineStart",
            "one two three⟨⟩\nfour five",
            {shift(Key::Home)},
            "⟩one two three⟨\nfour five"},
        Row{"CtrlShiftHomeSelectsBackToTheTextStart",
            "one two three\nfour ⟨⟩five",
            {ctrl_shift(Key::Home)},
            "⟩one two three\nfour ⟨five"},
        Row{"CtrlASelectsAll", "⟩one two three\nfour ⟨five", {ctrl(Key::A)}, "⟨one two three\nfour five⟩"},
        Row{"ShiftRightSelectsAnEmoji", "a⟨⟩\xF0\x9F\x98\x80" "b", {shift(Key::Right)}, "a⟨\xF0\x9F\x98\x80⟩b"},
        Row{"ShiftLeftMovesTheCursorOfABackwardSelection", "ab⟩c⟨", {shift(Key::Left)}, "a⟩bc⟨"},
        Row{"ShiftUpKeepsTheAnchor",
            "abcde⟨⟩f\nab\nabcdef",
            {key(Key::Down), key(Key::Down), shift(Key::Up)},
            "abcdef\nab⟩\nabcde⟨f"},
        Row{"ShiftDownBelowTheLastRowSelectsToTheEnd",
            "abcde⟨⟩f\nab\nabcdef",
            {key(Key::Down), key(Key::Down), shift(Key::Up), key(Key::Up), key(Key::Up), shift(Key::Down),
             shift(Key::Down), shift(Key::Down)},
            "⟨abcdef\nab\nabcdef⟩"}),
    row_name);

// "hello world" is eleven strokes 0.1 s apart, yet two undos empty it: the first removes " world",
// space included, the second "hello". Redo returns through the same two steps. In the caret row,
// Left and Right end where they began, so only the movement itself can separate "ab" from "cd".
INSTANTIATE_TEST_SUITE_P(
    UndoRedo, EditorRows,
    testing::Values(
        // Typing at a person's pace is undone a word at a time.
        Row{"UndoTakesBackTheLastWord", "⟨⟩", {slowly("hello world"), ctrl(Key::Z)}, "hello⟨⟩"},
        Row{"UndoAgainTakesBackTheWordBefore", "⟨⟩", {slowly("hello world"), ctrl(Key::Z), ctrl(Key::Z)}, "⟨⟩"},
        Row{"CtrlShiftZRedoes",
            "⟨⟩",
            {slowly("hello world"), ctrl(Key::Z), ctrl(Key::Z), ctrl_shift(Key::Z)},
            "hello⟨⟩"},
        Row{"CtrlYRedoes",
            "⟨⟩",
            {slowly("hello world"), ctrl(Key::Z), ctrl(Key::Z), ctrl_shift(Key::Z), ctrl(Key::Y)},
            "hello world⟨⟩"},
        Row{"TypingOverASelection", "hello ⟨world⟩", {after(2.0, typed("you"))}, "hello you⟨⟩"},
        Row{"UndoRestoresTheSelectionOfBefore",
            "hello ⟨world⟩",
            {after(2.0, typed("you")), ctrl(Key::Z)},
            "hello ⟨world⟩"},
        Row{"CaretMoveEndsATypingStep",
            "⟨⟩",
            {slowly("ab"), key(Key::Left), key(Key::Right), slowly("cd"), ctrl(Key::Z)},
            "ab⟨⟩"},
        Row{"DeletesInARow", "abcdef⟨⟩", {slowly(key(Key::Backspace), 3)}, "abc⟨⟩"},
        Row{"DeletesInARowAreOneStep", "abcdef⟨⟩", {slowly(key(Key::Backspace), 3), ctrl(Key::Z)}, "abcdef⟨⟩"}),
    row_name);

// The byte FF can't occur in UTF-8, so pasting it gives U+FFFD, the bytes EF BF BD. In the last
// row End moves the caret off the selection first, so the paste appends "copy" instead of
// replacing the same word with itself.
INSTANTIATE_TEST_SUITE_P(
    Clipboard, EditorRows,
    testing::Values(
        Row{"CtrlCCopies", "hello ⟨world⟩", {ctrl(Key::C)}, "hello ⟨world⟩", copied("world")},
        Row{"CtrlXCuts", "hello ⟨world⟩", {ctrl(Key::X)}, "hello ⟨⟩", copied("world")},
        Row{"CopyCutAndPasteTwice",
            "hello ⟨world⟩",
            {ctrl(Key::C), ctrl(Key::X), ctrl(Key::V), ctrl(Key::V)},
            "hello worldworld⟨⟩"},
        Row{"ShiftInsertPastes", "hello worldworld⟨⟩", {shift(Key::Insert)}, "hello worldworldX⟨⟩", holding("X")},
        Row{"CtrlInsertCopies", "⟨hello⟩ worldworldX", {ctrl(Key::Insert)}, "⟨hello⟩ worldworldX", copied("hello")},
        Row{"ShiftDeleteCuts", "⟨hello⟩ worldworldX", {shift(Key::Delete)}, "⟨⟩ worldworldX", copied("hello")},
        Row{"CopiesAnEmoji", "a⟨\xF0\x9F\x98\x80⟩b", {ctrl(Key::C)}, "a⟨\xF0\x9F\x98\x80⟩b", copied(kEmoji)},
        Row{"PastesAnEmojiTwice",
            "a⟨⟩b",
            {ctrl(Key::V), ctrl(Key::V)},
            "a\xF0\x9F\x98\x80\xF0\x9F\x98\x80⟨⟩b",
            holding(kEmoji)},
        Row{"PasteKeepsValidUtf8Only", "⟨⟩", {ctrl(Key::V)}, "ok\xEF\xBF\xBD" "ok⟨⟩", holding("ok\xFF" "ok")},
        Row{"WorksWithoutAClipboard",
            "⟨copy⟩ me",
            {ctrl(Key::C), key(Key::End), ctrl(Key::V)},
            "copy mecopy⟨⟩",
            kNoClipboard}),
    row_name);

}  // namespace
}  // namespace tl::test
