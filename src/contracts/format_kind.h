#pragma once
// Which formatting a command applies; the transformations themselves are in
// document/formatting.h.

namespace tl {

struct FormatKind {
  enum Kind : unsigned char {
    Bold,
    Italic,
    Strikethrough,
    InlineCode,
    Link,
    Heading,
    BulletList,
    NumberedList,
    Quote,
    CodeBlock,
  };

  Kind kind = Bold;
  unsigned level = 0;  // only for Heading; 0 means level 1, above 6 means 6

  constexpr FormatKind() = default;
  // Implicit, so that `FormatKind::Bold` can stand for the command itself.
  constexpr FormatKind(Kind k, unsigned heading_level = 0) : kind(k), level(k == Heading ? heading_level : 0) {}
  static constexpr FormatKind heading(unsigned heading_level) { return {Heading, heading_level}; }

  bool operator==(const FormatKind&) const = default;
};

}  // namespace tl
