#include "shell/modal_file_dialogs.h"

#include <SDL.h>

namespace tl {

std::optional<std::string> ModalFileDialogs::choose_file_to_open(const FileDialogRequest& request) {
  std::optional<std::string> chosen = dialogs_.choose_file_to_open(request);
  drop_queued_input();
  return chosen;
}

std::optional<std::string> ModalFileDialogs::choose_file_to_save(const FileDialogRequest& request) {
  std::optional<std::string> chosen = dialogs_.choose_file_to_save(request);
  drop_queued_input();
  return chosen;
}

PrintOutcome ModalFileDialogs::print(const PrintRequest& request) {
  PrintOutcome outcome = dialogs_.print(request);
  drop_queued_input();
  return outcome;
}

void drop_queued_input() {
  // The input sent while the loop was blocked is still with the window
  // system; it reaches SDL's queue only when SDL reads it.
  SDL_PumpEvents();
  for (Uint32 type : {SDL_KEYDOWN, SDL_TEXTINPUT, SDL_MOUSEBUTTONDOWN, SDL_MOUSEWHEEL, SDL_FINGERDOWN,
                      SDL_MULTIGESTURE, SDL_DOLLARGESTURE})
    SDL_FlushEvent(type);
}

}  // namespace tl
