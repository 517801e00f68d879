// Edit scripts from the fuzzer's bytes, through the preview's chunked
// blocks: after every edit they must equal a parse of the whole text.
// The input is a document and the script, split at the first NUL byte (the
// document made valid UTF-8 the way the editor reads files); without a NUL
// the whole input is the script, run on a sample document. Each choice of
// the script takes two bytes; the script ends with the input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "blocks/edit_script.h"
#include "document/utf8.h"
#include "preview/blocks/build_blocks.h"
#include "preview/blocks/chunked_blocks.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

// Small chunks, so that short documents have many of them.
constexpr std::size_t kChunkBytes = 16;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::string text(tl::test::kSampleMarkdown);
  std::string_view script = input;
  if (std::size_t nul = input.find('\0'); nul != std::string_view::npos) {
    text = tl::utf8::lossy(input.substr(0, nul));
    script = input.substr(nul + 1);
  }
  auto choose = [&script](std::size_t n) {
    std::size_t value = 0;
    for (int i = 0; i < 2 && !script.empty(); ++i) {
      value = value * 256 + static_cast<unsigned char>(script.front());
      script.remove_prefix(1);
    }
    return value % n;
  };

  auto matches_whole_parse = [&](const tl::ChunkedBlocks& chunked) {
    tl::SpannedBlocks whole = tl::build_spanned_blocks(text);
    return chunked.blocks() == whole.blocks && chunked.spans() == whole.spans;
  };
  tl::ChunkedBlocks chunked = tl::ChunkedBlocks::build(text, kChunkBytes);
  check(matches_whole_parse(chunked));
  while (!script.empty()) {
    tl::SourceEdit edit = tl::test::random_edit(text, choose);
    if (!chunked.edit(text, edit)) chunked = tl::ChunkedBlocks::build(text, kChunkBytes);
    check(matches_whole_parse(chunked));
  }
  return 0;
}
