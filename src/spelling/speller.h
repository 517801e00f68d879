#pragma once
// One language's dictionary, open: is a word correct, and what might have
// been meant. Hunspell objects are not safe to share between threads: a
// Speller belongs to the thread that opened it (the spelling worker).
// Opening a dictionary takes about half a second.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "spelling/dictionaries.h"

class Hunspell;

namespace tl::spelling {

class Speller {
 public:
  // Nothing when the files cannot be read or are not in UTF-8.
  static std::unique_ptr<Speller> open(const Dictionary& dictionary);
  ~Speller();
  Speller(const Speller&) = delete;
  Speller& operator=(const Speller&) = delete;

  // `word` as words_to_check cuts it (any normal form).
  bool correct(std::string_view word) const;
  // Up to `count` replacements, best first, in UTF-8.
  std::vector<std::string> suggest(std::string_view word, std::size_t count) const;
  // Words taken as correct besides the dictionary's (the personal list and
  // the words ignored in this session), kept by the owner of the Speller: a
  // list of a million words is not copied into each language opened. The set
  // must outlive the Speller, or be replaced first; nothing: none.
  void set_extra_words(const std::unordered_set<std::string>* words) { extra_ = words; }

 private:
  explicit Speller(std::unique_ptr<Hunspell> hunspell);
  bool known(std::string_view word) const;

  std::unique_ptr<Hunspell> hunspell_;
  const std::unordered_set<std::string>* extra_ = nullptr;
};

}  // namespace tl::spelling
