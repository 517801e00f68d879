#pragma once
// The text of one run, in 16 bytes: up to 15 bytes are kept in place, a
// longer text in a heap block of exactly its size. A document holds millions
// of runs, most of them a few words long, so this saves half of what a
// std::string (32 bytes, and a NUL and spare capacity on the heap) costs.
// A value type; reads as a std::string_view. OptionalRunText: the same, or
// no text at all, in the same 16 bytes.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tl {

class RunText {
 public:
  RunText() { bytes_[kTag] = 0; }
  RunText(std::string_view text) { set(text); }
  RunText(const std::string& text) : RunText(std::string_view(text)) {}
  RunText(const char* text) : RunText(std::string_view(text)) {}
  RunText(const RunText& other) {
    if (other.on_heap())
      set(other.view());
    else
      std::memcpy(bytes_, other.bytes_, sizeof bytes_);
  }
  RunText(RunText&& other) noexcept {
    std::memcpy(bytes_, other.bytes_, sizeof bytes_);
    other.bytes_[kTag] = 0;
  }
  RunText& operator=(const RunText& other) {
    if (this != &other) *this = RunText(other);
    return *this;
  }
  RunText& operator=(RunText&& other) noexcept {
    if (this != &other) {
      release();
      std::memcpy(bytes_, other.bytes_, sizeof bytes_);
      other.bytes_[kTag] = 0;
    }
    return *this;
  }
  RunText& operator=(std::string_view text) {
    assign(text);
    return *this;
  }
  ~RunText() { release(); }

  // `text` may be a part of this run's own text.
  void assign(std::string_view text) {
    RunText fresh(text);
    *this = std::move(fresh);
  }

  std::string_view view() const { return {data(), size()}; }
  operator std::string_view() const { return view(); }
  std::string str() const { return std::string(view()); }

  const char* data() const { return on_heap() ? heap_pointer() : bytes_; }
  char* data() { return on_heap() ? heap_pointer() : bytes_; }
  std::size_t size() const { return on_heap() ? heap_size() : static_cast<unsigned char>(bytes_[kTag]); }
  bool empty() const { return size() == 0; }
  const char* begin() const { return data(); }
  const char* end() const { return data() + size(); }
  char* begin() { return data(); }
  char* end() { return data() + size(); }
  char front() const { return *data(); }
  char back() const { return data()[size() - 1]; }
  char operator[](std::size_t i) const { return data()[i]; }
  std::size_t find(std::string_view what, std::size_t from = 0) const { return view().find(what, from); }

  friend bool operator==(const RunText& a, const RunText& b) { return a.view() == b.view(); }
  friend bool operator==(const RunText& a, std::string_view b) { return a.view() == b; }
  friend bool operator==(const RunText& a, const std::string& b) { return a.view() == b; }
  friend bool operator==(const RunText& a, const char* b) { return a.view() == b; }

 private:
  friend class OptionalRunText;
  static constexpr std::size_t kTag = 15;  // the in-place length, kOnHeap or kAbsent
  static constexpr unsigned char kOnHeap = 0xFF;
  // Only an OptionalRunText is ever in this state, and it never shows it.
  static constexpr unsigned char kAbsent = 0xFE;
  bool absent() const { return static_cast<unsigned char>(bytes_[kTag]) == kAbsent; }
  void make_absent() {
    release();
    bytes_[kTag] = static_cast<char>(kAbsent);
  }
  static constexpr std::size_t kInPlace = 15;
  static_assert(std::endian::native == std::endian::little, "the heap size shares its last byte with the tag");
  static constexpr std::uint64_t kSizeMask = (std::uint64_t{1} << 56) - 1;

  bool on_heap() const { return static_cast<unsigned char>(bytes_[kTag]) == kOnHeap; }
  char* heap_pointer() const {
    char* p;
    std::memcpy(&p, bytes_, sizeof p);
    return p;
  }
  std::size_t heap_size() const {
    std::uint64_t n;
    std::memcpy(&n, bytes_ + 8, sizeof n);
    return static_cast<std::size_t>(n & kSizeMask);
  }
  void set(std::string_view text) {
    if (text.size() <= kInPlace) {
      if (!text.empty()) std::memcpy(bytes_, text.data(), text.size());
      bytes_[kTag] = static_cast<char>(text.size());
      return;
    }
    char* p = std::allocator<char>().allocate(text.size());
    std::memcpy(p, text.data(), text.size());
    std::memcpy(bytes_, &p, sizeof p);
    const std::uint64_t n = text.size();
    std::memcpy(bytes_ + 8, &n, sizeof n);
    bytes_[kTag] = static_cast<char>(kOnHeap);
  }
  void release() {
    if (on_heap()) std::allocator<char>().deallocate(heap_pointer(), heap_size());
    bytes_[kTag] = 0;
  }

  char bytes_[16] = {};
};

// A short text that may be absent (a list item's marker), kept in place as
// a RunText is. Reads as a std::optional<std::string_view>.
class OptionalRunText {
 public:
  OptionalRunText() { text_.make_absent(); }
  OptionalRunText(std::nullopt_t) : OptionalRunText() {}
  OptionalRunText(std::string_view text) : text_(text) {}
  OptionalRunText(const std::string& text) : text_(text) {}
  OptionalRunText(const char* text) : text_(text) {}
  OptionalRunText(const std::optional<std::string>& text) : OptionalRunText() {
    if (text) text_ = RunText(*text);
  }

  bool has_value() const { return !text_.absent(); }
  explicit operator bool() const { return has_value(); }
  std::string_view operator*() const { return text_.view(); }
  const RunText* operator->() const { return &text_; }
  void reset() { text_.make_absent(); }
  void emplace(std::string_view text) { text_ = RunText(text); }

  friend bool operator==(const OptionalRunText& a, const OptionalRunText& b) {
    return a.has_value() && b.has_value() ? a.text_ == b.text_ : a.has_value() == b.has_value();
  }
  friend bool operator==(const OptionalRunText& a, std::string_view b) { return a.has_value() && a.text_ == b; }
  friend bool operator==(const OptionalRunText& a, const std::string& b) { return a.has_value() && a.text_ == b; }
  friend bool operator==(const OptionalRunText& a, const char* b) { return a.has_value() && a.text_ == b; }
  friend bool operator==(const OptionalRunText& a, std::nullopt_t) { return !a.has_value(); }

 private:
  RunText text_;
};

}  // namespace tl
