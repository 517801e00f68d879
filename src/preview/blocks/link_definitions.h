#pragma once
// The labels a stretch of Markdown may define for the links of the whole
// text, found without parsing: a link reference definition is a paragraph's
// "[label]:", so only paragraphs holding "]:" can hold one. The look errs on
// the side of more: a label found here may be none (it is in a listing, or
// not at a paragraph's start), and one it cannot read makes every
// reference suspect; whether each label is defined, and as what, md4c tells
// (chunked_blocks.cpp asks it). Pure.
#include <string>
#include <string_view>
#include <vector>

namespace tl {

struct LinkDefinitions {
  // Folded as `fold_label` folds them, sorted, each once.
  std::vector<std::string> labels;
  // A label could not be read (not ASCII, an escaped bracket, no opening
  // bracket): any reference may be to it.
  bool unreadable = false;
  // A label was found twice: md4c's table of definitions holds both, and
  // how many it holds decides whether some references find theirs.
  bool repeated = false;

  bool empty() const { return labels.empty() && !unreadable; }
};

LinkDefinitions find_link_definitions(std::string_view text);

// A label as references match it, for ASCII labels: lower case, white
// space runs made one space, none at either end.
std::string fold_label(std::string_view label);

// The labels `text` may look up: what each of its innermost brackets holds,
// folded, sorted, each once (a label holds no bracket that is not escaped).
struct ReferredLabels {
  std::vector<std::string> labels;
  // Those of them whose lookup can depend on the other definitions of the
  // text: ending in white space (md4c hashes that white space but compares
  // it away, so which bucket a definition shares decides whether it is
  // found). Harmless where nothing defines them.
  std::vector<std::string> odd;
  // One of them holds an escaped opening bracket, or other than ASCII: a
  // definition this reading could not read may be for it.
  bool unfolded = false;
  // One of them holds a character whose case folding is ASCII, or white
  // space other than ASCII's: md4c may match it with a label folded apart
  // here.
  bool special = false;
};
ReferredLabels referred_labels(std::string_view text);

// Whether `text` holds a character whose case folding is ASCII ("ſ", "K",
// the ligatures): a label with one may be found by an ASCII reference.
bool folds_to_ascii(std::string_view text);

// Whether `text` may refer to the folded `label`: it holds it in any case
// and with any white space between its words. A text without '[' refers
// to nothing.
bool may_refer_to(std::string_view text, std::string_view label);

}  // namespace tl
