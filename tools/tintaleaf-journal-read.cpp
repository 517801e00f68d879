// Reads the journals a gone editor left in a folder with the editor's own
// code (claim, read within the limits, decode with its checksum), writes the
// newest one's text to OUT and removes it, as "Recuperar" followed by a save
// would. Used by tests/e2e/sigterm_big.sh.
//
//   tintaleaf-journal-read JOURNAL_DIR OUT
//
// Prints one line: "ok SIZE" (the text's bytes), "none" or "damaged".
#include <cstdio>
#include <string>

#include "files/write_atomically.h"
#include "recovery/journal_files.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: tintaleaf-journal-read JOURNAL_DIR OUT\n");
    return 2;
  }
  std::vector<tl::ClaimedJournal> left = tl::claim_left_behind(argv[1], "tintaleaf-journal-read");
  if (left.empty()) {
    std::printf("none\n");
    return 0;
  }
  int status = 0;
  bool first = true;
  for (tl::ClaimedJournal& claimed : left) {
    tl::DecodedJournal decoded = tl::read_claimed(claimed);
    auto* contents = std::get_if<tl::JournalContents>(&decoded);
    if (!contents) {
      std::printf("damaged %s\n", claimed.file.c_str());
      status = 1;
      continue;
    }
    if (first) {
      if (auto error = tl::write_atomically(argv[2], contents->unsaved.text)) {
        std::fprintf(stderr, "%s\n", error->text.c_str());
        return 1;
      }
      std::printf("ok %zu\n", contents->unsaved.text.size());
      first = false;
    }
    tl::remove_claimed(std::move(claimed));
  }
  return status;
}
