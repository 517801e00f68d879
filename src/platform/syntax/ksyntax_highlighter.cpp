/*
 * Colours lines of code through KSyntaxHighlighting and returns spans measured in UTF-8 bytes.
 * Each line is converted to UTF-16 along with a table of byte positions and run through the
 * highlighter kept for its definition; the formats the library reports become roles, and their
 * offsets go back through the table to bytes. The library's state after one line is the input of
 * the next, so lines must be passed in order from the state that precedes them. Between calls that
 * state travels as an untyped shared pointer, which highlight and same_state cast back to
 * ksh::State.
 */
#include "platform/syntax/ksyntax_highlighter.h"

#include <KSyntaxHighlighting/AbstractHighlighter>
#include <KSyntaxHighlighting/Definition>
#include <KSyntaxHighlighting/Format>
#include <KSyntaxHighlighting/Repository>
#include <KSyntaxHighlighting/State>
#include <KSyntaxHighlighting/Theme>
#include <QString>
#include <QVector>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace tl {
namespace {

namespace ksh = KSyntaxHighlighting;

// Folds the library's text styles into fewer roles. A style not listed here becomes Plain, for
// which applyFormat makes no span.
CodeRole role_of(ksh::Theme::TextStyle style) {
  using S = ksh::Theme;
  switch (style) {
    case S::Keyword:
    case S::ControlFlow: return CodeRole::Keyword;
    case S::Function:
    case S::BuiltIn: return CodeRole::Function;
    case S::Variable:
    case S::Attribute: return CodeRole::Variable;
    case S::Operator: return CodeRole::Operator;
    case S::Extension:
    case S::DataType: return CodeRole::Type;
    case S::Preprocessor:
    case S::Import:
    case S::Annotation: return CodeRole::Preprocessor;
    case S::Char:
    case S::String:
    case S::VerbatimString:
    case S::SpecialString: return CodeRole::String;
    case S::SpecialChar:
    case S::Constant: return CodeRole::Constant;
    case S::DecVal:
    case S::BaseN:
    case S::Float: return CodeRole::Number;
    case S::Comment:
    case S::Documentation:
    case S::CommentVar:
    case S::RegionMarker:
    case S::Information:
    case S::Warning:
    case S::Alert: return CodeRole::Comment;
    case S::Error: return CodeRole::Error;
    default: return CodeRole::Plain;
  }
}

// A line in UTF-16 for the library, with the byte where each UTF-16 unit
// starts: its spans come back in UTF-16 units. A byte that is not part of
// well-formed UTF-8 becomes one U+FFFD, so the offsets keep matching.
struct Utf16Line {
  QString text;
  std::vector<std::uint32_t> byte_of;  // size text.size() + 1
};

// Decodes by hand so that text and byte_of grow together. Each step starts out as U+FFFD with
// length 1 and changes only when a whole sequence is valid, so the loop moves on past any byte.
// Example: the bytes 61 E2 82 AC ("a" and the euro sign) give two units and byte_of {0, 1, 4}.
Utf16Line to_utf16(std::string_view line) {
  Utf16Line out;
  out.text.reserve(static_cast<int>(line.size()));
  out.byte_of.reserve(line.size() + 1);
  const auto* s = reinterpret_cast<const unsigned char*>(line.data());
  const std::size_t n = line.size();
  std::size_t i = 0;
  while (i < n) {
    unsigned char c = s[i];
    char32_t cp = 0xFFFD;
    std::size_t len = 1;
    // Checks the bound before reading, so a sequence cut short by the end of the line is not read
    // past it.
    auto cont = [&](std::size_t k) { return i + k < n && (s[i + k] & 0xC0) == 0x80; };
    if (c < 0x80) {
      cp = c;
    } else if (c >= 0xC2 && c <= 0xDF && cont(1)) {
      cp = ((c & 0x1Fu) << 6) | (s[i + 1] & 0x3Fu);
      len = 2;
    } else if (c >= 0xE0 && c <= 0xEF && cont(1) && cont(2)) {
      char32_t v = ((c & 0x0Fu) << 12) | ((s[i + 1] & 0x3Fu) << 6) | (s[i + 2] & 0x3Fu);
      // Rejects overlong forms and surrogate code points. The length then stays 1, so ED A0 80
      // becomes three U+FFFD, one for each byte.
      if (v >= 0x800 && (v < 0xD800 || v > 0xDFFF)) {
        cp = v;
        len = 3;
      }
    } else if (c >= 0xF0 && c <= 0xF4 && cont(1) && cont(2) && cont(3)) {
      char32_t v = ((c & 0x07u) << 18) | ((s[i + 1] & 0x3Fu) << 12) | ((s[i + 2] & 0x3Fu) << 6) | (s[i + 3] & 0x3Fu);
      // Four bytes can also spell an overlong form or a value above U+10FFFF; both are rejected
      // the same way.
      if (v >= 0x10000 && v <= 0x10FFFF) {
        cp = v;
        len = 4;
      }
    }
    const auto at = static_cast<std::uint32_t>(i);
    if (cp >= 0x10000) {
      // Above U+FFFF a character takes two units: U+1F600 leaves 0xF600, which splits into D83D
      // and DE00.
      out.text.append(QChar(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10))));
      out.text.append(QChar(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF))));
      // Both halves point to the character's first byte, so an offset between them cannot cut the
      // UTF-8 sequence.
      out.byte_of.push_back(at);
      out.byte_of.push_back(at);
    } else {
      out.text.append(QChar(static_cast<char16_t>(cp)));
      out.byte_of.push_back(at);
    }
    i += len;
  }
  // The extra entry lets a span that ends with the line look up its end like any other.
  out.byte_of.push_back(static_cast<std::uint32_t>(n));
  return out;
}

// Turns the library's callbacks into a list of spans. The two pointers are set only while colour
// runs, because applyFormat has no other way to learn which line and list it works for.
class LineColourer final : public ksh::AbstractHighlighter {
 public:
  ksh::State colour(const Utf16Line& line, const ksh::State& start, std::vector<CodeSpan>& spans) {
    line_ = &line;
    spans_ = &spans;
    // The library calls applyFormat from inside this call, so both pointers must be set before it.
    ksh::State end = highlightLine(QStringView(line.text), start);
    line_ = nullptr;
    spans_ = nullptr;
    return end;
  }

 protected:
  void applyFormat(int offset, int length, const ksh::Format& format) override {
    if (!line_ || length <= 0 || offset < 0) return;
    const CodeRole role = role_of(format.textStyle());
    if (role == CodeRole::Plain) return;
    const std::size_t units = line_->byte_of.size() - 1;
    // Both ends are clamped to the last entry of byte_of, which keeps the lookups below in range.
    const std::size_t b = std::min<std::size_t>(static_cast<std::size_t>(offset), units);
    const std::size_t e = std::min<std::size_t>(b + static_cast<std::size_t>(length), units);
    const std::uint32_t begin = line_->byte_of[b], end = line_->byte_of[e];
    // A span can be empty in bytes though not in units, for instance when it covers only the first
    // half of a surrogate pair.
    if (end <= begin) return;
    // Neighbours of one role read as one span.
    if (!spans_->empty() && spans_->back().role == role && spans_->back().end == begin) {
      spans_->back().end = end;
      return;
    }
    spans_->push_back({begin, end, role});
  }

 private:
  const Utf16Line* line_ = nullptr;
  std::vector<CodeSpan>* spans_ = nullptr;
};

class KSyntaxHighlighter final : public CodeHighlighter {
 public:
  // Tries the name as given, then the names of the visible definitions without regard to case,
  // then the word as a file extension. The result is the definition's own name, which is what
  // highlight expects.
  std::optional<std::string> definition_for(std::string_view language) override {
    // Names come from documents: only short plain words are looked up.
    if (language.empty() || language.size() > 40) return std::nullopt;
    // The cast matters where char is signed: isalnum is undefined for negative values other than
    // EOF.
    for (char c : language)
      if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '#' || c == '-' || c == '_' || c == ' ' ||
            c == '.' || c == '/' || c == '(' || c == ')'))
        return std::nullopt;
    const QString name = QString::fromUtf8(language.data(), static_cast<int>(language.size()));
    ksh::Definition d = repository_.definitionForName(name);
    if (!d.isValid()) {
      for (const ksh::Definition& candidate : repository_.definitions())
        if (!candidate.isHidden() && candidate.name().compare(name, Qt::CaseInsensitive) == 0) {
          d = candidate;
          break;
        }
    }
    // "rs", "kt", "hs": a file name with the word as its extension.
    if (!d.isValid() && name.indexOf(QChar(' ')) < 0 && name.indexOf(QChar('/')) < 0)
      d = repository_.definitionForFileName(QStringLiteral("listing.") + name.toLower());
    if (!d.isValid()) return std::nullopt;
    return d.name().toStdString();
  }

  HighlightedLines highlight(std::string_view definition, std::span<const std::string_view> lines,
                             const CodeLineState& start) override {
    HighlightedLines out;
    LineColourer& colourer = colourer_for(definition);
    // No data means the state at the start of a text.
    ksh::State state = start.data ? *static_cast<const ksh::State*>(start.data.get()) : ksh::State();
    out.lines.resize(lines.size());
    // The converted line is a temporary that lives until the end of this statement, long enough
    // for the pointer colour keeps to it. With no lines, the end state equals the start state.
    for (std::size_t i = 0; i < lines.size(); ++i) state = colourer.colour(to_utf16(lines[i]), state, out.lines[i]);
    out.end.data = std::make_shared<const ksh::State>(state);
    return out;
  }

  // Missing data compares equal to a default state, matching how highlight reads it.
  bool same_state(const CodeLineState& a, const CodeLineState& b) override {
    const ksh::State empty;
    const ksh::State& x = a.data ? *static_cast<const ksh::State*>(a.data.get()) : empty;
    const ksh::State& y = b.data ? *static_cast<const ksh::State*>(b.data.get()) : empty;
    return x == y;
  }

 private:
  // Sets a highlighter up on the first use of its definition and reuses it afterwards. The
  // returned reference stays valid when others are added, since std::map does not move its
  // elements.
  LineColourer& colourer_for(std::string_view definition) {
    auto it = colourers_.find(std::string(definition));
    if (it != colourers_.end()) return it->second;
    LineColourer& colourer = colourers_[std::string(definition)];
    colourer.setDefinition(
        repository_.definitionForName(QString::fromUtf8(definition.data(), static_cast<int>(definition.size()))));
    return colourer;
  }

  // Declared before colourers_ so that it is destroyed after the highlighters using its
  // definitions.
  ksh::Repository repository_;  // reads the definitions' index once (about 10 ms)
  std::map<std::string, LineColourer> colourers_;
};

}  // namespace

std::unique_ptr<CodeHighlighter> make_ksyntax_highlighter() { return std::make_unique<KSyntaxHighlighter>(); }

}  // namespace tl
