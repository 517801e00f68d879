#pragma once
// What the X11 clipboard's two sides hand each other: the frame thread
// (x11_clipboard.h) and the thread that serves the connection
// (x11_selection_thread.h). Everything here is guarded by `mutex`.
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "contracts/clipboard.h"

namespace tl::selection {

using SharedText = std::shared_ptr<const std::string>;

inline int index_of(ClipboardKind kind) { return kind == ClipboardKind::Clipboard ? 0 : 1; }

struct SelectionMailbox {
  std::mutex mutex;

  // To the serving thread: texts to take the selections with (nothing new:
  // empty), a read to start, the end.
  SharedText offers[2];
  struct ReadOrder {
    Clipboard::Ticket ticket;
    ClipboardKind kind;
  };
  std::optional<ReadOrder> read;
  bool quit = false;

  // Both ways: the text we hold for each selection, offered or owned. The
  // serving thread drops it when another program takes the selection; the
  // frame thread pastes from it without asking the server.
  SharedText held[2];

  // The read the frame thread waits for (0: none); what arrives for any
  // other is dropped.
  Clipboard::Ticket wanted = 0;
  struct Arrival {
    Clipboard::Ticket ticket;
    std::string text;
  };
  std::optional<Arrival> arrived;
  std::optional<ClipboardTransfer> transfer;  // the wanted read, while it comes in pieces
  std::optional<ClipboardNotice> notice;
};

}  // namespace tl::selection
