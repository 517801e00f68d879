#include "recovery/journal_format.h"

#include <xxhash.h>

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "document/utf8.h"

namespace tl {
namespace {

constexpr std::string_view kMagic = "tintaleaf journal ";
constexpr std::uint64_t kVersion = 2;
// The version that held the base alone.
constexpr std::uint64_t kBaseOnlyVersion = 1;
constexpr std::size_t kChecksumDigits = 16;

// Fills from the last digit back and keeps leading zeros, so the checksum line has a fixed length:
// 255 gives fourteen zeros, then "ff".
std::string hex64(std::uint64_t value) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string out(kChecksumDigits, '0');
  for (std::size_t i = kChecksumDigits; i-- > 0; value >>= 4) out[i] = digits[value & 0xF];
  return out;
}

std::uint64_t checksum(std::string_view head, std::span<const std::string_view> body) {
  XXH3_state_t* state = XXH3_createState();
  XXH3_64bits_reset(state);
  XXH3_64bits_update(state, head.data(), head.size());
  for (std::string_view piece : body) XXH3_64bits_update(state, piece.data(), piece.size());
  XXH3_64bits_update(state, "\n", 1);
  const std::uint64_t value = XXH3_64bits_digest(state);
  XXH3_freeState(state);
  return value;
}

// Reads the header strictly: every line is exactly what the writer makes,
// so anything else is a file we did not write.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}

  // Moves on only after a match, so decode_journal() can try "path " and then "untitled" at the
  // same place. A file that is cut short simply fails to match.
  bool literal(std::string_view text) {
    if (bytes_.substr(at_, text.size()) != text) return false;
    at_ += text.size();
    return true;
  }

  // Plain decimal digits, no sign, no leading zeros beyond "0" itself.
  std::optional<std::uint64_t> number() {
    // The largest 64-bit value, 18446744073709551615, has 20 digits. from_chars() refuses a
    // 20-digit number above it, and a 21st digit is left over to fail the caller's check for a
    // line feed.
    const std::size_t start = at_;
    while (at_ < bytes_.size() && bytes_[at_] >= '0' && bytes_[at_] <= '9' && at_ - start < 20) ++at_;
    std::string_view digits = bytes_.substr(start, at_ - start);
    if (digits.empty() || (digits.size() > 1 && digits[0] == '0')) return std::nullopt;
    std::uint64_t value = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
  }

  // `count` bytes followed by a line feed.
  std::optional<std::string_view> counted(std::uint64_t count) {
    // Subtracts instead of adding, so a huge count cannot wrap round and pass. With 10 bytes left,
    // a count of 9 fits with its line feed and 10 does not.
    if (count > bytes_.size() - at_ || bytes_.size() - at_ - count < 1) return std::nullopt;
    std::string_view out = bytes_.substr(at_, count);
    at_ += count;
    if (!literal("\n")) return std::nullopt;
    return out;
  }

  std::size_t offset() const { return at_; }
  bool at_end() const { return at_ == bytes_.size(); }

 private:
  std::string_view bytes_;
  std::size_t at_ = 0;
};

EncodedJournal encode(const std::optional<std::string>& path, std::vector<std::string_view> body, std::size_t size,
                      std::int64_t written_at) {
  EncodedJournal out;
  out.head = std::string(kMagic) + std::to_string(kVersion) + "\n";
  out.head += "written " + std::to_string(written_at < 0 ? 0 : written_at) + "\n";
  if (path) {
    out.head += "path " + std::to_string(path->size()) + "\n" + *path + "\n";
  } else {
    out.head += "untitled\n";
  }
  out.head += "text " + std::to_string(size) + "\n";
  out.body = std::move(body);
  out.checksum = checksum(out.head, out.body);
  out.tail = "\nxxh3 " + hex64(out.checksum) + "\n";
  return out;
}

}  // namespace

std::string EncodedJournal::joined() const {
  std::string out = head;
  for (std::string_view piece : body) out += piece;
  return out + tail;
}

EncodedJournal encode_journal(const UnsavedText& unsaved, std::int64_t written_at) {
  return encode(unsaved.path, {std::string_view(unsaved.text)}, unsaved.text.size(), written_at);
}

EncodedJournal encode_journal(const std::optional<std::string>& path, const TextPieces& text, std::int64_t written_at) {
  std::vector<std::string_view> body;
  body.reserve(text.pieces().size());
  for (const auto& piece : text.pieces()) body.emplace_back(*piece);
  return encode(path, std::move(body), text.size(), written_at);
}

std::string encode_journal_edits(std::span<const TextChange> changes, std::int64_t written_at, std::uint64_t& chain) {
  std::string out;
  for (std::size_t i = 0; i < changes.size(); ++i) {
    const TextChange& change = changes[i];
    const std::size_t start = out.size();
    out += i + 1 < changes.size() ? "part " : "edit ";
    out += std::to_string(change.at) + " " + std::to_string(change.removed) + " " +
           std::to_string(change.inserted.size()) + " " + std::to_string(written_at < 0 ? 0 : written_at) + "\n";
    out += change.inserted;
    out += "\n";
    chain = XXH3_64bits_withSeed(out.data() + start, out.size() - start, chain);
    out += "xxh3 " + hex64(chain) + "\n";
  }
  return out;
}

std::string encode_journal_edit(const TextChange& change, std::int64_t written_at, std::uint64_t& chain) {
  return encode_journal_edits(std::span(&change, 1), written_at, chain);
}

namespace {

// An edit as read, its bytes still in the file's.
struct Edit {
  std::size_t at = 0, removed = 0;
  std::string_view inserted;
  std::int64_t written_at = 0;
  bool closes = true;  // an edit, not a part: the text after it was kept
};

// Where a well-formed journal's text lies in its bytes.
struct Parsed {
  JournalContents contents;  // all but the text
  std::size_t text_at = 0, text_size = 0;
  std::vector<Edit> edits;
};

// The edit at the reader, when it is whole, sound and chained to `chain`,
// and applies to a text of `size` bytes.
std::optional<Edit> read_edit(Reader& r, std::string_view bytes, std::size_t size, std::uint64_t& chain) {
  const std::size_t start = r.offset();
  Edit edit;
  std::optional<std::uint64_t> at, removed, count, written;
  edit.closes = r.literal("edit ");
  if ((!edit.closes && !r.literal("part ")) || !(at = r.number()) || !r.literal(" ") || !(removed = r.number()) || !r.literal(" ") ||
      !(count = r.number()) || !r.literal(" ") || !(written = r.number()) || !r.literal("\n"))
    return std::nullopt;
  if (*at > size || *removed > size - *at || *written > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
  auto inserted = r.counted(*count);
  if (!inserted) return std::nullopt;
  const std::string_view signed_part = bytes.substr(start, r.offset() - start);
  if (!r.literal("xxh3 ")) return std::nullopt;
  const std::uint64_t expected = XXH3_64bits_withSeed(signed_part.data(), signed_part.size(), chain);
  if (!r.literal(hex64(expected)) || !r.literal("\n")) return std::nullopt;
  chain = expected;
  edit.at = static_cast<std::size_t>(*at);
  edit.removed = static_cast<std::size_t>(*removed);
  edit.inserted = *inserted;
  edit.written_at = static_cast<std::int64_t>(*written);
  return edit;
}

std::variant<Parsed, JournalProblem> parse(std::string_view bytes) {
  Reader r(bytes);
  if (!r.literal(kMagic)) return JournalProblem::Damaged;
  auto version = r.number();
  if (!version || !r.literal("\n")) return JournalProblem::Damaged;
  if (*version > kVersion) return JournalProblem::NewerVersion;
  if (*version != kVersion && *version != kBaseOnlyVersion) return JournalProblem::Damaged;

  Parsed out;
  JournalContents& contents = out.contents;
  std::optional<std::uint64_t> written;
  if (!r.literal("written ") || !(written = r.number()) || !r.literal("\n")) return JournalProblem::Damaged;
  if (*written > static_cast<std::uint64_t>(INT64_MAX)) return JournalProblem::Damaged;
  contents.written_at = static_cast<std::int64_t>(*written);

  if (r.literal("path ")) {
    auto size = r.number();
    if (!size || !r.literal("\n")) return JournalProblem::Damaged;
    auto path = r.counted(*size);
    // An empty path or one with a NUL byte names no file the editor could have had open.
    if (!path || path->empty() || path->find('\0') != std::string_view::npos) return JournalProblem::Damaged;
    contents.unsaved.path = std::string(*path);
  } else if (!r.literal("untitled\n")) {
    return JournalProblem::Damaged;
  }

  std::optional<std::uint64_t> size;
  if (!r.literal("text ") || !(size = r.number()) || !r.literal("\n")) return JournalProblem::Damaged;
  const std::size_t body_start = r.offset();
  auto text = r.counted(*size);
  if (!text) return JournalProblem::Damaged;
  const std::string_view head = bytes.substr(0, body_start);

  if (!r.literal("xxh3 ")) return JournalProblem::Damaged;
  const std::string_view body[] = {*text};
  std::uint64_t chain = checksum(head, body);
  if (!r.literal(hex64(chain)) || !r.literal("\n")) return JournalProblem::Damaged;
  if (*version == kBaseOnlyVersion && !r.at_end()) return JournalProblem::Damaged;
  out.text_at = body_start;
  out.text_size = text->size();

  // Edits follow until the file ends or one is not sound (torn by a crash,
  // or never ours): the text up to there is whole.
  std::size_t text_size = text->size(), edit_bytes = 0, kept = 0;
  while (!r.at_end() && out.edits.size() < kMostJournalEdits) {
    const std::size_t start = r.offset();
    auto edit = read_edit(r, bytes, text_size, chain);
    if (!edit) break;
    edit_bytes += r.offset() - start;
    if (edit_bytes > kMostJournalEditBytes + kMostJournalEdits * kJournalEditLines) break;
    text_size = text_size - edit->removed + edit->inserted.size();
    out.edits.push_back(*edit);
    if (edit->closes) {
      kept = out.edits.size();
      contents.written_at = edit->written_at;
    }
  }
  // Parts without the edit that closes them make no text that was kept.
  out.edits.resize(kept);
  // The editor holds only valid UTF-8; a text that is not would be a file
  // we did not write, however well its checksum matches (checked on the
  // text the edits make, which is the only one ever offered).
  if (out.edits.empty() && !utf8::is_valid(*text)) return JournalProblem::Damaged;
  return out;
}

// The base with its edits made, as pieces: each edit costs a piece or two
// and the row of pieces, not a move of the whole text. The edits' bytes are
// copied out first so that the file's bytes can go before the text is joined.
DecodedJournal with_edits(Parsed& p, std::string_view bytes, std::string* owned) {
  TextPieces text(bytes.substr(p.text_at, p.text_size));
  std::string inserted;
  std::size_t inserted_size = 0;
  for (const Edit& edit : p.edits) inserted_size += edit.inserted.size();
  inserted.reserve(inserted_size);
  for (const Edit& edit : p.edits) inserted += edit.inserted;
  if (owned) std::string().swap(*owned);
  std::size_t from = 0;
  for (const Edit& edit : p.edits) {
    text.replace(edit.at, edit.removed, std::string_view(inserted).substr(from, edit.inserted.size()));
    from += edit.inserted.size();
  }
  std::string().swap(inserted);
  p.contents.unsaved.text = text.joined();
  if (!utf8::is_valid(p.contents.unsaved.text)) return JournalProblem::Damaged;
  return std::move(p.contents);
}

}  // namespace

DecodedJournal decode_journal(std::string_view bytes) {
  auto parsed = parse(bytes);
  if (auto* problem = std::get_if<JournalProblem>(&parsed)) return *problem;
  Parsed& p = std::get<Parsed>(parsed);
  if (!p.edits.empty()) return with_edits(p, bytes, nullptr);
  p.contents.unsaved.text = std::string(bytes.substr(p.text_at, p.text_size));
  return std::move(p.contents);
}

DecodedJournal decode_journal(std::string&& bytes) {
  auto parsed = parse(bytes);
  if (auto* problem = std::get_if<JournalProblem>(&parsed)) return *problem;
  Parsed& p = std::get<Parsed>(parsed);
  if (!p.edits.empty()) return with_edits(p, bytes, &bytes);
  // The text stays where it was read: a text near the size limit is never
  // held twice.
  bytes.resize(p.text_at + p.text_size);
  bytes.erase(0, p.text_at);
  p.contents.unsaved.text = std::move(bytes);
  return std::move(p.contents);
}

}  // namespace tl
