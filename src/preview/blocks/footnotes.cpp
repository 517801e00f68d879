/*
 * Turns footnote marks in the parsed blocks into numbered references and moves the definitions
 * behind the document. apply_footnotes() drives one Footnotes object, whose steps share state and
 * depend on their order: find_definitions() takes definition texts out of blocks_ into notes_,
 * restore_colons() puts ordinary colons back, number_references() gives out numbers as references
 * turn up, and place() drops the emptied blocks and appends the numbered notes. Until place()
 * runs, no block changes its index, so the positions in removed_ stay valid.
 */
#include "preview/blocks/footnotes.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <utility>

namespace tl {
namespace {

constexpr std::string_view kBackLink = " \u21A9";  // " ↩"

bool label_byte(char c) {
  return c != ']' && c != '[' && c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\0';
}

// The label of a reference "[^label]" at the start of `text` (empty: none).
std::string_view reference_label(std::string_view text) {
  if (text.size() < 4 || text[0] != '[' || text[1] != '^') return {};
  // The scan may go one byte past the limit, so that a label of exactly kMaxFootnoteLabel bytes
  // passes and a longer one is told apart and refused. For "[^a]" it stops at 3, on the bracket,
  // and the label is "a".
  std::size_t end = 2;
  while (end < text.size() && end - 2 < kMaxFootnoteLabel + 1 && label_byte(text[end])) ++end;
  if (end == 2 || end >= text.size() || text[end] != ']' || end - 2 > kMaxFootnoteLabel) return {};
  return text.substr(2, end - 2);
}

struct Definition {
  std::size_t note = 0;   // its text in notes_
  unsigned number = 0;    // 0 until referred to
};

class Footnotes {
 public:
  explicit Footnotes(std::vector<Block>& blocks) : blocks_(blocks) {}

  // The definitions: a top-level paragraph that starts with the mark, up to
  // the next mark in it. The first of a label counts; the marks leave the
  // text. Each becomes a text block of its own, kept after the blocks until
  // it is placed.
  void find_definitions() {
    // Definitions are read only from unmarked, unquoted paragraphs at indent 0. Such a block must
    // hold at least one run, because front() is taken unchecked.
    for (std::size_t i = 0; i < blocks_.size(); ++i) {
      auto* text = std::get_if<TextBlock>(&blocks_[i]);
      if (!text || text->marker || text->quoted || text->indent_level != 0) continue;
      const TextRun& first = text->runs.front();
      if (first.kind != RunKind::PlainText || definition_mark(first.content, kDefinitionColon).size == 0) continue;
      // The block stays where it is, with its runs moved out, and place() removes it later.
      // Erasing it here would shift the indices of the blocks after it.
      removed_.push_back(i);
      std::vector<TextRun> runs = std::move(text->runs);
      std::optional<std::string> label;
      std::vector<TextRun> body;
      // Ends the definition being read, if there is one: trims its end, stores it unless its label
      // is already taken, and clears the body either way, so a repeated definition's text is
      // dropped and doesn't run into the next one.
      auto close = [&] {
        if (!label) return;
        // Blanks before the next mark may fill whole runs, so a plain run that trims to nothing is
        // popped and the one before it is trimmed in turn. A run of another kind ends the
        // trimming.
        while (!body.empty() && body.back().kind == RunKind::PlainText) {
          RunText& c = body.back().content;
          std::string_view kept = c;
          while (!kept.empty() && (kept.back() == ' ' || kept.back() == '\t')) kept.remove_suffix(1);
          if (kept.size() < c.size()) c.assign(kept);
          if (!c.empty()) break;
          body.pop_back();
        }
        if (definitions_.find(*label) == definitions_.end()) {
          // The index is taken before the push, so it is the slot the next line fills.
          definitions_.emplace(*label, Definition{notes_.size(), 0});
          notes_.push_back(TextBlock{std::move(body), std::nullopt, 0, false});
        }
        body.clear();
      };
      for (TextRun& run : runs) {
        if (run.kind != RunKind::PlainText) {
          body.push_back(std::move(run));
          continue;
        }
        std::string_view content = run.content;
        std::size_t plain = 0;
        for (std::size_t at = content.find("[^"); at != std::string_view::npos; at = content.find("[^", at + 2)) {
          const FootnoteMark mark = definition_mark(content.substr(at), kDefinitionColon);
          if (mark.size == 0) continue;
          if (at > plain) body.push_back(piece_of(run, content.substr(plain, at - plain), RunKind::PlainText));
          close();
          label.emplace(mark.label);
          plain = at + mark.size;
          while (plain < content.size() && (content[plain] == ' ' || content[plain] == '\t')) ++plain;
          // The loop adds 2 before it searches again, so this resumes the search exactly at
          // `plain`. With a one-letter label at 0 the mark takes 5 bytes; one blank after it makes
          // plain 6 and at 4, and the next search starts at 6.
          at = plain - 2;
        }
        if (plain < content.size()) body.push_back(piece_of(run, content.substr(plain), RunKind::PlainText));
      }
      close();
    }
  }

  // Splits the references out of every run that may hold one, in the text's
  // order: the blocks, then the definitions.
  void number_references() {
    // The visiting order decides the numbers: "[^b] [^a]" in the text makes b 1 and a 2, and a
    // label first met inside a definition comes after those of the blocks. Blocks emptied by
    // find_definitions() add nothing.
    for (std::size_t i = 0; i < blocks_.size(); ++i) {
      std::visit(
          [&](auto& b) {
            using T = std::decay_t<decltype(b)>;
            if constexpr (std::is_same_v<T, HeadingBlock> || std::is_same_v<T, TextBlock>) {
              split(b.runs);
            } else if constexpr (std::is_same_v<T, TableBlock>) {
              for (Cell& cell : b.header) split(cell);
              for (auto& row : b.rows)
                for (Cell& cell : row) split(cell);
            }
          },
          blocks_[i]);
    }
    for (TextBlock& note : notes_) split(note.runs);
  }

  // A definition's colon where no definition was read (a line in a list
  // item or a quote) is a colon again.
  void restore_colons() {
    // Has to come after find_definitions(), which knows a mark by this byte, and before place(),
    // which moves the notes into FootnoteBlocks that the visit below doesn't enter.
    auto restore = [](std::vector<TextRun>& runs) {
      for (TextRun& r : runs) std::replace(r.content.begin(), r.content.end(), kDefinitionColon, ':');
    };
    for (Block& block : blocks_) {
      std::visit(
          [&](auto& b) {
            using T = std::decay_t<decltype(b)>;
            if constexpr (std::is_same_v<T, HeadingBlock> || std::is_same_v<T, TextBlock>) {
              restore(b.runs);
            } else if constexpr (std::is_same_v<T, TableBlock>) {
              for (Cell& cell : b.header) restore(cell);
              for (auto& row : b.rows)
                for (Cell& cell : row) restore(cell);
            }
          },
          block);
    }
    for (TextBlock& note : notes_) restore(note.runs);
  }

  // The blocks without the definitions, and the footnotes after them.
  void place(std::vector<SourceSpan>& spans, std::size_t text_size) {
    std::vector<std::pair<unsigned, std::size_t>> shown;  // number, block
    for (const auto& [label, d] : definitions_)
      if (d.number > 0) shown.emplace_back(d.number, d.note);
    // The map has no useful order, so the footnotes are put in the order of their numbers, which
    // are unique.
    std::sort(shown.begin(), shown.end());
    std::vector<Block> notes;
    notes.reserve(shown.size());
    for (const auto& [number, note] : shown) {
      TextBlock body = std::move(notes_[note]);
      body.marker = std::to_string(number) + ". ";
      // Added after the references were split, so the back link is always the last run of the
      // note.
      body.runs.push_back(TextRun{std::string(kBackLink), std::nullopt, false, false, false, RunKind::FootnoteBack});
      // The last field is true for the first footnote only, as `notes` is still empty then.
      notes.emplace_back(FootnoteBlock{std::move(body), number, notes.empty()});
    }
    std::vector<bool> gone(blocks_.size(), false);
    for (std::size_t i : removed_) gone[i] = true;
    std::size_t kept = 0;
    // Spans are moved along only when there is one per block; otherwise they are left as they
    // came. This must be checked before the blocks are resized.
    const bool spanned = spans.size() == blocks_.size();
    for (std::size_t i = 0; i < blocks_.size(); ++i) {
      if (gone[i]) continue;
      // Kept blocks slide down over the removed ones in their old order. The test avoids moving a
      // block onto itself.
      if (kept != i) {
        blocks_[kept] = std::move(blocks_[i]);
        if (spanned) spans[kept] = spans[i];
      }
      ++kept;
    }
    blocks_.resize(kept);
    if (spanned) spans.resize(kept);
    for (Block& note : notes) {
      blocks_.push_back(std::move(note));
      if (spanned) spans.push_back(SourceSpan{text_size, text_size});
    }
  }

  bool any() const { return !definitions_.empty(); }

 private:
  void split(std::vector<TextRun>& runs) {
    if (!std::any_of(runs.begin(), runs.end(), [](const TextRun& r) {
          return r.kind == RunKind::PlainText && r.content.find("[^") != std::string::npos;
        }))
      return;
    std::vector<TextRun> out;
    out.reserve(runs.size());
    for (TextRun& run : runs) {
      if (run.kind != RunKind::PlainText || run.content.find("[^") == std::string::npos) {
        out.push_back(std::move(run));
        continue;
      }
      const std::string_view content = run.content;
      std::size_t plain = 0;  // start of the text not yet put out
      // For "see [^a]." with a as number 1, the mark is at 4: "see " goes out, then the reference
      // "1", and both `at` and `plain` become 8, which leaves "." for the end. A mark without a
      // definition is stepped over and stays part of the pending text.
      for (std::size_t at = content.find("[^"); at != std::string_view::npos; at = content.find("[^", at)) {
        const std::string_view label = reference_label(content.substr(at));
        auto found = label.empty() ? definitions_.end() : definitions_.find(std::string(label));
        if (found == definitions_.end()) {
          at += 2;
          continue;
        }
        // The first reference fixes the number and later ones reuse it. Counting starts at 1,
        // since 0 means not referred to.
        if (found->second.number == 0) found->second.number = ++numbered_;
        if (at > plain) out.push_back(piece_of(run, content.substr(plain, at - plain), RunKind::PlainText));
        out.push_back(piece_of(run, std::to_string(found->second.number), RunKind::FootnoteRef));
        at += label.size() + 3;
        plain = at;
      }
      // Any replacement moves `plain` to 4 or more, so 0 means nothing was replaced and the run
      // can be passed on whole.
      if (plain == 0) {
        out.push_back(std::move(run));
      } else if (plain < content.size()) {
        out.push_back(piece_of(run, content.substr(plain), RunKind::PlainText));
      }
    }
    runs = std::move(out);
  }

  static TextRun piece_of(const TextRun& run, std::string_view content, RunKind kind) {
    return TextRun{std::string(content), std::nullopt, run.strong, run.italic, run.struck, kind};
  }

  std::vector<Block>& blocks_;
  std::unordered_map<std::string, Definition> definitions_;
  std::vector<std::size_t> removed_;
  std::vector<TextBlock> notes_;  // the definitions' text, in the text's order
  unsigned numbered_ = 0;
};

}  // namespace

FootnoteMark definition_mark(std::string_view text, char colon) {
  const std::string_view label = reference_label(text);
  // The mark is the label plus four bytes: two before it, the closing bracket and the colon. In
  // "[^ab]:" the colon is at 5 and the size is 6.
  if (label.empty() || text.size() < label.size() + 4 || text[label.size() + 3] != colon) return {};
  return {label, label.size() + 4};
}

void apply_footnotes(std::vector<Block>& blocks, std::vector<SourceSpan>& spans, std::size_t text_size) {
  Footnotes notes(blocks);
  notes.find_definitions();
  notes.restore_colons();
  if (!notes.any()) return;
  notes.number_references();
  notes.place(spans, text_size);
}

}  // namespace tl
