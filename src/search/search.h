#pragma once
// Finding a query in the text: literally, ignoring case and accents by
// default, or as a regular expression. Matches are byte ranges of the
// original text, in order, never overlapping, always whole characters.
// A search goes slice by slice (find_slice), so that a long document is
// searched across frames; find_all runs the slices to the end.
#include <atomic>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/edit_batch.h"
#include "document/text_units.h"
#include "search/replacement_template.h"
#include "search/text_fold.h"

namespace tl::search {

struct SearchOptions {
  bool match_case = false;
  bool match_accents = false;
  bool whole_word = false;
  bool regex = false;
  bool operator==(const SearchOptions&) const = default;
};

using Match = ByteRange;

struct Slice {
  std::vector<Match> matches;
  ByteOffset next;     // where the next slice starts
  bool done = false;   // the end of the text was reached
  std::optional<std::string> error;  // the expression gave up (too costly)
};

struct PassControl;
struct ReplacedAll;

class Searcher {
 public:
  // A query that is empty finds nothing; an invalid expression finds
  // nothing and says why in error().
  Searcher(std::string_view query, SearchOptions options);
  ~Searcher();
  Searcher(Searcher&&) noexcept;
  Searcher& operator=(Searcher&&) noexcept;

  const std::optional<std::string>& error() const { return error_; }
  bool finds_nothing() const;
  const SearchOptions& options() const { return options_; }

  // The matches that start in [from, from + length) (moved to character
  // starts); a match may reach past the slice.
  Slice find_slice(std::string_view text, ByteOffset from, std::size_t length);
  std::vector<Match> find_all(std::string_view text);

  // What a match is replaced by: the replacement as typed, or, for an
  // expression, with $1…$99, ${name} and $$ filled in from the match.
  std::string replacement_for(std::string_view text, Match match, std::string_view replacement);

  // Every match's replacement, found and filled in in one pass over the
  // whole text (the matches find_all finds; each expression match fills in
  // the replacement from its own groups). See ReplacedAll.
  ReplacedAll replace_all(std::string_view text, std::string_view replacement, const PassControl& control);

  // How far around a changed stretch a match that touches it may reach,
  // in bytes (an expression: to the ends of its lines).
  std::size_t reach() const;

 private:
  struct Regex;
  Slice find_literal(std::string_view text, std::size_t from, std::size_t to);
  Slice find_regex(std::string_view text, std::size_t from, std::size_t to);
  ReplacedAll replace_all_regex(std::string_view text, std::string_view replacement, const PassControl& control);
  ReplacedAll replace_all_literal(std::string_view text, std::string_view replacement, const PassControl& control);
  void choose_anchor();
  // Where a match that starts at `begin` ends, if one does (exact search).
  std::optional<std::size_t> match_at(std::string_view text, std::size_t begin);
  Slice find_anchored(std::string_view text, std::size_t from, std::size_t to);
  // Folds [from, to) and adds the matches that start in [from,
  // accept_before) to `slice`; returns the end of the last one, or `last_end`.
  std::size_t scan_window(std::string_view text, std::size_t from, std::size_t to, std::size_t accept_before,
                          Slice& slice, std::size_t last_end);
  void fold_window(std::string_view text, std::size_t from, std::size_t to);
  bool whole_word_at(std::string_view text, std::size_t begin, std::size_t end) const;
  // The groups of the expression's last match, in `subject`.
  MatchGroups groups_of_last_match(std::string_view subject) const;

  SearchOptions options_;
  std::string query_;       // folded, or as typed when exact
  bool exact_bytes_ = false;  // the text is compared byte for byte
  // An exact search for a query with accents looks first for bytes every
  // match holds as they stand (ASCII of the folded query that no other
  // character folds to) and folds only around them: `anchor_` lies
  // `anchor_at_` bytes into the folded query.
  std::string anchor_;
  std::size_t anchor_at_ = 0;
  std::optional<TextFold> fold_;
  std::unique_ptr<Regex> regex_;
  std::optional<std::string> error_;
  // Scratch for the folded window, kept between slices.
  std::string folded_;
  std::vector<std::uint32_t> origin_;
  char ascii_fold_[128] = {};
};

// Every match's replacement, as pieces of one batch of edits (stale or
// overlapping matches are left alone), and how many there are.
struct Replaced {
  EditBatch batch;
  std::size_t count = 0;
};
// A pass over a long text on a thread of its own: `stop` (when given) ends
// it early, and `reached` (when given) tells how many bytes of the text it
// has gone through.
struct PassControl {
  const std::atomic<bool>* stop = nullptr;
  std::atomic<std::size_t>* reached = nullptr;
};
// What a pass of replace_all left: the replacements (none when it was
// stopped or gave up), and why it gave up. When the pieces would have taken
// more room than the text, the batch is empty and `whole_text` is the text
// with every replacement made.
struct ReplacedAll {
  Replaced replaced;
  std::optional<std::string> whole_text;
  bool stopped = false;
  std::optional<std::string> error;
};

Replaced replace_matches(std::string_view text, const std::vector<Match>& matches, Searcher& searcher,
                         std::string_view replacement);

}  // namespace tl::search
