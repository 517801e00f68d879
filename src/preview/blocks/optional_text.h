#pragma once
// A text that is usually absent (a run's link destination, a listing's
// language), held behind one pointer: absent it costs 8 bytes where a
// std::optional<std::string> costs 40, and present one heap block of its size
// and length (a std::string behind a pointer would take two); a link's
// picture description rides in the same block as a note. A document holds millions of runs. A value type: copies copy
// the text, equal when both are absent or both hold the same text. Reads as
// a std::optional<std::string_view> does.
#include <cstddef>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace tl {

class OptionalText {
 public:
  OptionalText() = default;
  OptionalText(std::nullopt_t) {}
  OptionalText(std::string_view text) { emplace(text); }
  OptionalText(const std::string& text) { emplace(text); }
  OptionalText(const char* text) { emplace(text); }
  OptionalText(const std::optional<std::string>& text) {
    if (text) emplace(*text);
  }
  OptionalText(const OptionalText& other) {
    if (other) rebuild(*other, other.note());
  }
  OptionalText(OptionalText&& other) noexcept : block_(std::exchange(other.block_, nullptr)) {}
  OptionalText& operator=(const OptionalText& other) {
    if (this != &other) *this = OptionalText(other);
    return *this;
  }
  OptionalText& operator=(OptionalText&& other) noexcept {
    if (this != &other) {
      reset();
      block_ = std::exchange(other.block_, nullptr);
    }
    return *this;
  }
  ~OptionalText() { reset(); }

  bool has_value() const { return block_ != nullptr; }
  explicit operator bool() const { return has_value(); }
  std::string_view operator*() const { return {block_ + kHead, length()}; }
  // For `text->size()` and the like.
  struct Arrow {
    std::string_view text;
    const std::string_view* operator->() const { return &text; }
  };
  Arrow operator->() const { return Arrow{**this}; }
  std::string value_or(std::string fallback) const { return block_ ? std::string(**this) : std::move(fallback); }
  explicit operator std::optional<std::string>() const {
    return block_ ? std::optional<std::string>(std::string(**this)) : std::nullopt;
  }

  // `text` may be this one's own. Drops the note.
  void emplace(std::string_view text) { rebuild(text, std::nullopt); }
  void reset() {
    if (block_) std::allocator<char>().deallocate(block_, block_size());
    block_ = nullptr;
  }

  // A second, shorter text that goes with this one in the same block (a
  // link's picture description): absent unless set, and never without the
  // text itself (setting it on an absent text does nothing).
  std::optional<std::string_view> note() const {
    if (!block_) return std::nullopt;
    const std::size_t n = read_size(block_ + kHead + length());
    if (n == 0) return std::nullopt;
    return std::string_view(block_ + 2 * kHead + length(), n - 1);
  }
  void set_note(std::optional<std::string_view> note) {
    if (block_) rebuild(**this, note);
  }

  friend bool operator==(const OptionalText& a, const OptionalText& b) {
    return a && b ? *a == *b && a.note() == b.note() : a.has_value() == b.has_value();
  }
  friend bool operator==(const OptionalText& a, std::string_view b) { return a && *a == b; }
  friend bool operator==(const OptionalText& a, const std::string& b) { return a && *a == b; }
  friend bool operator==(const OptionalText& a, const char* b) { return a && *a == b; }
  friend bool operator==(const OptionalText& a, std::nullopt_t) { return !a; }

 private:
  // The block: the text's length, its bytes, the note's length plus one (0:
  // none), the note's bytes.
  static constexpr std::size_t kHead = sizeof(std::size_t);
  static std::size_t read_size(const char* at) {
    std::size_t n;
    std::memcpy(&n, at, kHead);
    return n;
  }
  std::size_t length() const { return read_size(block_); }
  std::size_t block_size() const {
    const std::size_t n = read_size(block_ + kHead + length());
    return 2 * kHead + length() + (n == 0 ? 0 : n - 1);
  }
  // `text` and `note` may point into the present block.
  void rebuild(std::string_view text, std::optional<std::string_view> note) {
    const std::size_t note_size = note ? note->size() : 0;
    char* fresh = std::allocator<char>().allocate(2 * kHead + text.size() + note_size);
    const std::size_t n = text.size();
    std::memcpy(fresh, &n, kHead);
    if (n > 0) std::memcpy(fresh + kHead, text.data(), n);
    const std::size_t tagged = note ? note_size + 1 : 0;
    std::memcpy(fresh + kHead + n, &tagged, kHead);
    if (note_size > 0) std::memcpy(fresh + 2 * kHead + n, note->data(), note_size);
    reset();
    block_ = fresh;
  }

  char* block_ = nullptr;
};

}  // namespace tl
