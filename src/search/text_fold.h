#pragma once
// What a character looks like to a search that ignores case, accents or
// both: its canonical decomposition, case-folded (ß → ss, ﬁ → fi, final
// sigma → σ), and without its combining marks when accents do not count.
// Kept per character in a table filled as characters are met, so that a
// long text costs one look-up per character; plain ASCII needs none.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tl::search {

enum class CaseRule { Keep, Fold };
enum class AccentRule { Keep, Drop };

class TextFold {
 public:
  TextFold(CaseRule case_rule, AccentRule accent_rule);

  // The folded UTF-8 of one character (empty for a dropped mark).
  std::string_view of(char32_t c);
  // The folded UTF-8 of a whole string, character by character.
  std::string of_text(std::string_view utf8);

  CaseRule case_rule() const { return case_rule_; }
  AccentRule accent_rule() const { return accent_rule_; }

 private:
  std::string compute(char32_t c) const;

  CaseRule case_rule_;
  AccentRule accent_rule_;
  char ascii_[128];
  // Basic plane: (offset into pool_ << 8 | length) + 1; 0 = not looked up yet.
  std::vector<std::uint32_t> plane_;
  std::string pool_;
  std::unordered_map<char32_t, std::string> astral_;
};

// A combining mark (general category Mn, Mc or Me): it belongs to the
// character before it.
bool is_mark(char32_t c);
// A letter, digit or mark: what a whole-word match may not touch.
bool is_word_char(char32_t c);

// Decodes the character at `pos` of valid-or-not UTF-8; a malformed byte is
// read as U+FFFD of length 1.
struct Decoded {
  char32_t c;
  std::size_t length;
};
Decoded decode_at(std::string_view text, std::size_t pos);
// The start of the character that ends at `pos` (pos > 0).
std::size_t char_start_before(std::string_view text, std::size_t pos);

}  // namespace tl::search
