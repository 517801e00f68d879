#pragma once
// When a word counts as correct, given a way to look single words up. The
// dictionaries know many compounds and clitic forms whole ("guarda-chuva",
// "fazê-lo") but not all of them ("pé-de-moleque"): a hyphenated word is
// correct when the dictionary accepts it whole or accepts each of its parts,
// and a word with an apostrophe ("d'água") likewise across the apostrophe.
#include <functional>
#include <string>
#include <string_view>

namespace tl::spelling {

using WordLookup = std::function<bool(std::string_view word)>;

// `word` is in NFC; `known` answers for single forms.
bool is_correct(std::string_view word, const WordLookup& known);

// `text` in Unicode normal form C, so that "ação" typed with a combining
// tilde is the dictionary's "ação". Invalid UTF-8 comes back unchanged.
std::string to_nfc(std::string_view text);

}  // namespace tl::spelling
