#include "spelling/speller.h"

#include <hunspell.hxx>

#include <fstream>

#include "document/utf8.h"
#include "spelling/word_rules.h"

namespace tl::spelling {
namespace {

// Hunspell reads its files without telling whether it could; a file that
// cannot be opened here would leave it with an empty dictionary that calls
// every word wrong.
bool readable(const std::string& path) { return std::ifstream(path).good(); }

}  // namespace

std::unique_ptr<Speller> Speller::open(const Dictionary& dictionary) {
  if (!readable(dictionary.affixes) || !readable(dictionary.words)) return nullptr;
  auto hunspell = std::make_unique<Hunspell>(dictionary.affixes.c_str(), dictionary.words.c_str());
  // Words are handed over in UTF-8; a dictionary in another encoding would
  // misread every accented one.
  if (hunspell->get_dict_encoding() != "UTF-8") return nullptr;
  return std::unique_ptr<Speller>(new Speller(std::move(hunspell)));
}

Speller::Speller(std::unique_ptr<Hunspell> hunspell) : hunspell_(std::move(hunspell)) {}
Speller::~Speller() = default;

bool Speller::known(std::string_view word) const {
  const std::string w(word);
  return (extra_ && extra_->contains(w)) || hunspell_->spell(w);
}

bool Speller::correct(std::string_view word) const {
  const std::string normal = to_nfc(word);
  return is_correct(normal, [this](std::string_view w) { return known(w); });
}

std::vector<std::string> Speller::suggest(std::string_view word, std::size_t count) const {
  std::vector<std::string> all = hunspell_->suggest(to_nfc(word));
  std::vector<std::string> out;
  for (std::string& s : all) {
    if (out.size() >= count) break;
    if (utf8::is_valid(s) && s != word) out.push_back(std::move(s));
  }
  return out;
}

}  // namespace tl::spelling
