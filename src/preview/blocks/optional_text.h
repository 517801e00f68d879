#pragma once
// A text that is usually absent (a run's link destination, a picture's
// description), held behind one pointer: absent it costs 8 bytes where a
// std::optional<std::string> costs 40, and a document holds millions of
// runs. A value type: copies copy the text, equal when both are absent or
// both hold the same text. Reads as a std::optional<std::string> does.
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
  OptionalText(std::string text) : text_(std::make_unique<std::string>(std::move(text))) {}
  OptionalText(const char* text) : OptionalText(std::string(text)) {}
  OptionalText(const std::optional<std::string>& text) {
    if (text) emplace(*text);
  }
  OptionalText(std::optional<std::string>&& text) {
    if (text) emplace(std::move(*text));
  }
  OptionalText(const OptionalText& other) : text_(other.text_ ? std::make_unique<std::string>(*other.text_) : nullptr) {}
  OptionalText(OptionalText&&) noexcept = default;
  OptionalText& operator=(const OptionalText& other) {
    if (this != &other) text_ = other.text_ ? std::make_unique<std::string>(*other.text_) : nullptr;
    return *this;
  }
  OptionalText& operator=(OptionalText&&) noexcept = default;
  ~OptionalText() = default;

  bool has_value() const { return text_ != nullptr; }
  explicit operator bool() const { return has_value(); }
  const std::string& operator*() const { return *text_; }
  std::string& operator*() { return *text_; }
  const std::string* operator->() const { return text_.get(); }
  std::string* operator->() { return text_.get(); }
  std::string value_or(std::string fallback) const { return text_ ? *text_ : std::move(fallback); }
  explicit operator std::optional<std::string>() const { return text_ ? std::optional<std::string>(*text_) : std::nullopt; }

  template <class... Args>
  std::string& emplace(Args&&... args) {
    text_ = std::make_unique<std::string>(std::forward<Args>(args)...);
    return *text_;
  }
  void reset() { text_.reset(); }

  friend bool operator==(const OptionalText& a, const OptionalText& b) {
    return a.text_ && b.text_ ? *a.text_ == *b.text_ : a.text_ == b.text_;
  }
  friend bool operator==(const OptionalText& a, std::string_view b) { return a.text_ && *a.text_ == b; }
  friend bool operator==(const OptionalText& a, const std::string& b) { return a.text_ && *a.text_ == b; }
  friend bool operator==(const OptionalText& a, const char* b) { return a.text_ && *a.text_ == b; }
  friend bool operator==(const OptionalText& a, std::nullopt_t) { return !a.text_; }

 private:
  std::unique_ptr<std::string> text_;
};

}  // namespace tl
