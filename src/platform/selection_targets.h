#pragma once
// The X11 selection conventions for text, without Xlib: which targets we
// offer and how each is answered, how large a piece of a transfer may be,
// and the Latin-1 text of the STRING target.
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace tl::selection {

// How a selection request for one target is answered.
enum class Reply {
  Targets,    // the list of targets, as ATOMs
  Timestamp,  // the time we took the selection, an INTEGER
  Multiple,   // several targets at once, listed in the requestor's property
  Utf8,       // the text as it is
  Latin1,     // the text in ISO Latin-1 (the STRING target)
  Refuse,     // not a target we offer
};

struct TargetReply {
  Reply reply = Reply::Refuse;
  std::string_view type;  // the property type the answer is written with
};

// The targets we answer, in the order TARGETS lists them.
std::span<const std::string_view> offered_targets();
TargetReply reply_for(std::string_view target);

// The largest piece of a transfer, in bytes, for a server whose largest
// request is `max_request_bytes`: a quarter of it, kept between 4 KiB and
// 1 MiB, so that no property we write comes near what the server rejects.
// A text up to this size goes in one property; a longer one in pieces (INCR).
std::size_t piece_bytes(std::size_t max_request_bytes);

// The piece of a `total`-byte text that starts at `offset`: its length (0
// once everything is sent).
std::size_t piece_length(std::size_t total, std::size_t offset, std::size_t piece);

// UTF-8 text as ISO Latin-1: characters beyond U+00FF become '?'. Invalid
// UTF-8 bytes become '?' too.
std::string latin1_from_utf8(std::string_view utf8_text);
std::string utf8_from_latin1(std::string_view latin1_text);

}  // namespace tl::selection
