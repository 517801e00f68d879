/*
 * Turns the clipboard's state into Portuguese status bar text. Once per call, show_clipboard_news
 * asks for a paste under way and then for a notice, formatting each through the two text
 * functions. The flag paste_progress_shown carries over between calls, so the end of a paste is
 * noticed once.
 */
#include "app/clipboard_news.h"

#include <cstddef>

#include "app/editor_app.h"

namespace tl {
namespace {

// Whole mebibytes, rounded; below one, kibibytes.
std::string mib_text(std::size_t bytes) {
  constexpr std::size_t kib = 1024, mib = 1024 * kib;
  // Adding half the unit before dividing rounds to nearest: 1536 bytes give "2 KiB", and one byte
  // under a mebibyte gives "1024 KiB".
  if (bytes < mib) return std::to_string((bytes + kib / 2) / kib) + " KiB";
  return std::to_string((bytes + mib / 2) / mib) + " MiB";
}

}  // namespace

std::string clipboard_notice_text(const ClipboardNotice& notice) {
  switch (notice.problem) {
    case ClipboardProblem::CopyTooLarge:
      return "Texto grande demais para copiar aqui (o limite é " + mib_text(notice.limit_bytes) + ")";
    case ClipboardProblem::PasteTooLarge:
      return "Nada foi colado: o texto copiado é grande demais (o limite é " + mib_text(notice.limit_bytes) + ")";
    case ClipboardProblem::NoAnswer:
      return "Nada foi colado: o programa que copiou o texto parou de responder";
    case ClipboardProblem::OutOfMemory:
      return "Nada foi colado: falta memória para receber o texto copiado";
  }
  return {};
}

std::string paste_progress_text(const ClipboardTransfer& transfer) {
  const std::size_t got = transfer.received_bytes, total = transfer.expected_bytes;
  // Also taken when the total is zero, so no "de" part appears.
  if (total <= got) return "Colando… " + mib_text(got);
  // "3 de 10 MiB": the unit once when both are in it.
  std::string first = mib_text(got);
  const std::string second = mib_text(total);
  const std::string unit = second.substr(second.find(' '));
  if (first.ends_with(unit)) first.resize(first.size() - unit.size());
  return "Colando… " + first + " de " + second;
}

void show_clipboard_news(EditorApp& app) {
  Clipboard* clipboard = app.services.clipboard;
  if (!clipboard) return;
  if (auto transfer = clipboard->receiving()) {
    app.set_status(paste_progress_text(*transfer));
    app.paste_progress_shown = true;
  } else if (app.paste_progress_shown) {
    // Cleared only after progress was shown; otherwise every idle call would wipe other messages.
    app.paste_progress_shown = false;
    app.status_text.reset();
  }
  // Taken last, so the reset above cannot erase it.
  if (auto notice = clipboard->take_notice()) app.set_status(clipboard_notice_text(*notice));
}

}  // namespace tl
