#pragma once
// A web address pasted over selected text makes a Markdown link of it:
// "[selected text](https://…)", as a writer who copies an address to link a
// word expects. Pure.
#include <cstddef>
#include <optional>
#include <string_view>

#include "document/list_keys.h"

namespace tl {

// `pasted` as a link target: http, https or mailto, one line without spaces
// around it. Nothing for anything else (the paste then goes in as it is).
std::optional<std::string_view> pasted_address(std::string_view pasted);

// The edit that links the selection [begin, end) of `text` to `pasted`, the
// link's text staying selected; nothing when the selection is empty or spans
// lines, or `pasted` is not an address.
std::optional<LocalEdit> link_from_paste(std::string_view text, std::size_t begin, std::size_t end,
                                         std::string_view pasted);

}  // namespace tl
