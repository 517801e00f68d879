#pragma once
// What the checker found, line by line, kept up to date from the text
// buffer's edits: an edit makes the lines it touched (and the lines whose
// place in or out of a code block it changed) unchecked, and shifts the
// rest. The frame hands unchecked lines to the worker in batches, the
// visible ones first, and takes the results back; nothing here looks at a
// dictionary, and nothing costs the frame more than the lines an edit
// touched (loading a text walks its lines once, to find its code blocks).
//
// One batch is out at a time. A result names its lines as they were
// numbered when the batch went out; edits made since then shift or replace
// them, and the table's record of those shifts finds each line again (a
// line an edit replaced has been marked unchecked anew and its result is
// dropped).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/text_units.h"
#include "spelling/word_split.h"
#include "text/text_buffer.h"

namespace tl::spelling {

struct LineToCheck {
  std::size_t line = 0;
  std::uint64_t stamp = 0;  // which version of the line this is
  std::size_t begin = 0, end = 0;  // its bytes in the batch's text, without its line feed
};

struct CheckBatch {
  std::uint64_t generation = 0;  // of the table's checks (a new language starts a new one)
  std::uint64_t shape = 0;       // the table's shape when the batch went out
  // The lines' text one after the other: one copy, not one per line, so
  // that handing a batch over costs the frame next to nothing.
  std::string text;
  std::vector<LineToCheck> lines;

  std::string_view text_of(const LineToCheck& line) const {
    return std::string_view(text).substr(line.begin, line.end - line.begin);
  }
};

struct CheckedLine {
  std::size_t line = 0;
  std::uint64_t stamp = 0;
  std::vector<WordSpan> wrong;  // misspelled words, in bytes of the line
};

struct CheckResults {
  std::uint64_t generation = 0;
  std::uint64_t shape = 0;
  std::vector<CheckedLine> lines;
};

class LineMarks {
 public:
  // Lines longer than this are not checked (a minified file): copying them
  // for every keystroke would cost the frame.
  static constexpr std::size_t kMaxLineBytes = 64 * 1024;
  // How far from the view lines are checked before they come into it.
  static constexpr std::size_t kReach = 2000;

  // Takes the buffer's edits since the last call.
  void sync(const editor::TextBuffer& buffer);
  // The next lines to check: the unchecked ones in [first_line, end_line)
  // first, then those within kReach lines of them, up to about `max_bytes`
  // of text; nothing while a batch is out or when those are all checked.
  std::optional<CheckBatch> next_batch(const editor::TextBuffer& buffer, std::size_t first_line,
                                       std::size_t end_line, std::size_t max_bytes);
  void apply(const CheckResults& results);
  // The batch that went out will not come back (the worker dropped it).
  void batch_lost();

  // Misspelled words in lines [first_line, end_line), as byte ranges of the
  // text, in order.
  void wrong_words(const editor::TextBuffer& buffer, std::size_t first_line, std::size_t end_line,
                   std::vector<ByteRange>& out) const;
  // The misspelled word at byte `at` (its end counts), if any.
  std::optional<ByteRange> wrong_word_at(const editor::TextBuffer& buffer, ByteOffset at) const;

  enum class Recheck { Flagged, All };
  // Checks again the lines with misspelled words (a word was added to the
  // list) or every line (the language changed).
  void recheck(Recheck which);
  // Forgets everything (checking was turned off).
  void clear();

  bool all_checked() const { return unchecked_ == 0 && !out_; }
  // Every line near the view (as the last next_batch saw it) is checked.
  bool near_checked() const { return !out_ && (unchecked_ == 0 || near_done_); }
  // Every line of [first_line, end_line) has its result.
  bool checked(std::size_t first_line, std::size_t end_line) const;
  bool batch_out() const { return out_; }
  std::size_t line_count() const { return lines_.size(); }

 private:
  enum class State : std::uint8_t { Unchecked, Out, Done };
  // A line's misspelled words behind one pointer, none for most lines: a
  // text of a hundred megabytes has a million and a half lines, and each
  // byte of a line's record is a megabyte and a half of memory.
  class WrongWords {
   public:
    WrongWords() = default;
    WrongWords(const WrongWords& other) : words_(copy(other)) {}
    WrongWords& operator=(const WrongWords& other) {
      if (this != &other) words_ = copy(other);
      return *this;
    }
    WrongWords(WrongWords&&) noexcept = default;
    WrongWords& operator=(WrongWords&&) noexcept = default;
    WrongWords& operator=(std::vector<WordSpan> words) {
      words_ = words.empty() ? nullptr : std::make_unique<std::vector<WordSpan>>(std::move(words));
      return *this;
    }
    bool empty() const { return !words_ || words_->empty(); }
    void clear() { words_.reset(); }
    const WordSpan* begin() const { return words_ ? words_->data() : nullptr; }
    const WordSpan* end() const { return words_ ? words_->data() + words_->size() : nullptr; }

   private:
    static std::unique_ptr<std::vector<WordSpan>> copy(const WrongWords& w) {
      return w.words_ ? std::make_unique<std::vector<WordSpan>>(*w.words_) : nullptr;
    }
    std::unique_ptr<std::vector<WordSpan>> words_;
  };
  struct Line {
    std::uint64_t stamp = 0;
    WrongWords wrong;
    BlockState before;  // the state the lines above leave
    bool code = false;  // or nothing else to check (blank, overlong)
    State state = State::Unchecked;
  };
  struct Shift {
    std::uint64_t shape = 0;  // the shape this shift made
    std::size_t first = 0, old_end = 0, new_end = 0;
  };

  void replace_lines(const editor::TextBuffer& buffer, std::size_t first, std::size_t old_end, std::size_t new_end);
  void settle_blocks(const editor::TextBuffer& buffer, std::size_t first, std::size_t touched_end);
  void mark_unchecked(Line& line);
  void set_state(Line& line, State state);
  std::optional<std::size_t> line_now(std::size_t line, std::uint64_t shape) const;

  std::vector<Line> lines_;
  std::uint64_t seen_revision_ = 0;
  bool synced_ = false;
  std::uint64_t next_stamp_ = 1;
  std::uint64_t generation_ = 0;
  std::uint64_t shape_ = 0;
  std::vector<Shift> shifts_;  // the latest ones, oldest first
  bool near_done_ = false;     // the last look found no unchecked line near the view
  std::size_t unchecked_ = 0;  // lines Unchecked (not Out, not Done)
  bool out_ = false;
};

}  // namespace tl::spelling
