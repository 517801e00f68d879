// Arbitrary bytes, made valid UTF-8 the way the editor reads files, through
// the preview's block builder: it must never crash, never make an empty run
// and never hand out text that is not UTF-8.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>

#include "document/utf8.h"
#include "preview/blocks/build_blocks.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

void check_text(std::string_view text) { check(tl::utf8::is_valid(text)); }

void check_runs(const std::vector<tl::TextRun>& runs) {
  for (const tl::TextRun& run : runs) {
    check(!run.content.empty());
    check_text(run.content);
    check(run.link_url.has_value() == (run.kind == tl::RunKind::LinkText));
    if (run.link_url) check_text(*run.link_url);
  }
}

struct BlockChecker {
  void operator()(const tl::HeadingBlock& b) {
    check(!b.runs.empty());
    check(b.level >= 1 && b.level <= 6);
    check_runs(b.runs);
  }
  void operator()(const tl::TextBlock& b) {
    check(!b.runs.empty());
    check_runs(b.runs);
    if (b.marker) check_text(*b.marker);
  }
  void operator()(const tl::CodeListing& b) {
    check_text(b.code);
    check(b.code.empty() || b.code.back() != '\n');
    if (b.language) {
      check(!b.language->empty());
      check_text(*b.language);
    }
  }
  void operator()(const tl::RuleBlock&) {}
  void operator()(const tl::TableBlock& b) {
    for (const tl::Cell& cell : b.header) check_runs(cell);
    for (const auto& row : b.rows)
      for (const tl::Cell& cell : row) check_runs(cell);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text = tl::utf8::lossy(std::string_view(reinterpret_cast<const char*>(data), size));
  for (const tl::Block& block : tl::build_blocks(text)) std::visit(BlockChecker{}, block);
  return 0;
}
