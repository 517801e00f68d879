#pragma once
// A text that is usually absent (a run's link destination, a picture's
// description, a listing's language), held behind one pointer: absent it
// costs 8 bytes where a std::optional<std::string> costs 40, and present one
// heap block of its size and length (a std::string behind a pointer would
// take two). A document holds millions of runs. A value type: copies copy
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
    if (other) emplace(*other);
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

  // `text` may be this one's own.
  void emplace(std::string_view text) {
    char* fresh = std::allocator<char>().allocate(kHead + text.size());
    const std::size_t n = text.size();
    std::memcpy(fresh, &n, kHead);
    if (n > 0) std::memcpy(fresh + kHead, text.data(), n);
    reset();
    block_ = fresh;
  }
  void reset() {
    if (block_) std::allocator<char>().deallocate(block_, kHead + length());
    block_ = nullptr;
  }

  friend bool operator==(const OptionalText& a, const OptionalText& b) {
    return a && b ? *a == *b : a.has_value() == b.has_value();
  }
  friend bool operator==(const OptionalText& a, std::string_view b) { return a && *a == b; }
  friend bool operator==(const OptionalText& a, const std::string& b) { return a && *a == b; }
  friend bool operator==(const OptionalText& a, const char* b) { return a && *a == b; }
  friend bool operator==(const OptionalText& a, std::nullopt_t) { return !a; }

 private:
  static constexpr std::size_t kHead = sizeof(std::size_t);  // the length, ahead of the bytes
  std::size_t length() const {
    std::size_t n;
    std::memcpy(&n, block_, kHead);
    return n;
  }

  char* block_ = nullptr;
};

}  // namespace tl
