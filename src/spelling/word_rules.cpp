/*
 * Decides whether a word is correct by trying ever smaller pieces of it against a lookup, and
 * composes text with ICU. The whole word is tried first, then its straight-apostrophe form, then
 * the parts between hyphens, and within those the parts between apostrophes. Normalization goes
 * from UTF-8 to UTF-16 and back, and returns its input unchanged when a step fails.
 */
#include "spelling/word_rules.h"

#include <unicode/unorm2.h>
#include <unicode/ustring.h>

#include <vector>

namespace tl::spelling {
namespace {

constexpr std::string_view kCurlyApostrophe = "\u2019";

// `word` with its curly apostrophes made straight, as the dictionaries spell them.
std::string straight_apostrophes(std::string_view word) {
  std::string out;
  for (std::size_t i = 0; i < word.size();) {
    if (word.substr(i).starts_with(kCurlyApostrophe)) {
      out += '\'';
      i += kCurlyApostrophe.size();
    } else {
      out += word[i++];
    }
  }
  return out;
}

std::vector<std::string_view> parts(std::string_view word, char separator) {
  std::vector<std::string_view> out;
  std::size_t from = 0;
  // The index runs one past the last byte so that the final piece is pushed too: "a-b" gives "a"
  // and "b", "a-" gives "a" and an empty piece.
  for (std::size_t i = 0; i <= word.size(); ++i) {
    if (i == word.size() || word[i] == separator) {
      out.push_back(word.substr(from, i - from));
      from = i + 1;
    }
  }
  return out;
}

bool all_known(const std::vector<std::string_view>& pieces, const WordLookup& known) {
  // An empty piece fails, so splitting never accepts a leading, trailing or doubled apostrophe.
  for (std::string_view piece : pieces)
    if (piece.empty() || !known(piece)) return false;
  return true;
}

bool apostrophes_correct(std::string_view word, const WordLookup& known) {
  if (known(word)) return true;
  if (word.find('\'') == std::string_view::npos) return false;
  return all_known(parts(word, '\''), known);
}

}  // namespace

bool is_correct(std::string_view word, const WordLookup& known) {
  if (word.empty() || known(word)) return true;
  const std::string straight = straight_apostrophes(word);
  if (straight != word && known(straight)) return true;
  if (straight.find('-') == std::string::npos) return apostrophes_correct(straight, known);
  // When "copo-d'água" is unknown as a whole, "copo" is looked up, then "d'água", and if that is
  // unknown too, "d" and "água".
  for (std::string_view part : parts(straight, '-'))
    if (part.empty() || !apostrophes_correct(part, known)) return false;
  return true;
}

std::string to_nfc(std::string_view text) {
  // Plain ASCII is its own normal form, and most words are.
  bool ascii = true;
  for (char c : text) ascii &= static_cast<unsigned char>(c) < 0x80;
  if (ascii) return std::string(text);
  UErrorCode status = U_ZERO_ERROR;
  std::int32_t units = 0;
  // With no destination this call only measures: it gives the length in units and an overflow
  // error, which is expected here.
  u_strFromUTF8(nullptr, 0, &units, text.data(), static_cast<std::int32_t>(text.size()), &status);
  if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return std::string(text);
  std::u16string wide(static_cast<std::size_t>(units), u'\0');
  // ICU functions return at once when handed a failed status, so the overflow must be cleared
  // first.
  status = U_ZERO_ERROR;
  u_strFromUTF8(reinterpret_cast<UChar*>(wide.data()), units, nullptr, text.data(),
                static_cast<std::int32_t>(text.size()), &status);
  if (U_FAILURE(status)) return std::string(text);
  const UNormalizer2* nfc = unorm2_getNFCInstance(&status);
  if (U_FAILURE(status)) return std::string(text);
  // Composition never makes a text longer.
  std::u16string composed(wide.size() + 1, u'\0');
  const std::int32_t n = unorm2_normalize(nfc, reinterpret_cast<const UChar*>(wide.data()), units,
                                          reinterpret_cast<UChar*>(composed.data()),
                                          static_cast<std::int32_t>(composed.size()), &status);
  if (U_FAILURE(status)) return std::string(text);
  // A UTF-16 unit takes at most three bytes in UTF-8, and a surrogate pair is two units for four
  // bytes, so this is room enough.
  std::string out(static_cast<std::size_t>(n) * 3, '\0');
  std::int32_t length = 0;
  u_strToUTF8(out.data(), static_cast<std::int32_t>(out.size()), &length,
              reinterpret_cast<const UChar*>(composed.data()), n, &status);
  if (U_FAILURE(status)) return std::string(text);
  out.resize(static_cast<std::size_t>(length));
  return out;
}

}  // namespace tl::spelling
