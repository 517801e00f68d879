// Process start: the panic report first, then the command line, the window
// description, and the shell, which drives the editor until the window closes.
#include <signal.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "app/command_line.h"
#include "app/editor_app.h"
#include "app/icon_pixels.h"
#include "app/startup_path.h"
#include "log/log_line.h"
#include "log/log_path.h"
#include "log/panic_report.h"
#include "platform/utf8_locale.h"
#include "recovery/journal_location.h"
#include "recovery/journal_store.h"
#include "shell/native_app.h"
#include "tintaleaf_version.h"
#include "shell/termination_watch.h"
#include "threads/malloc_arenas.h"

int main(int argc, char** argv) {
  tl::share_one_malloc_arena();
  tl::install_panic_report();
  tl::maybe_test_panic();
  // Past a file size limit (ulimit -f) the kernel kills the writer with
  // SIGXFSZ, unsaved text and all; ignored, the write fails with EFBIG and the
  // save reports it like any other error.
  ::signal(SIGXFSZ, SIG_IGN);

  // Help, the version and a bad option are answered without a window.
  const tl::CommandLine command_line = tl::parse_command_line(argc, argv);
  if (auto status = tl::answer_without_window(command_line)) return *status;

  tl::use_utf8_character_locale();

  std::optional<std::string> startup_path = tl::startup_path(command_line.file);

  // Unsaved text outlives the process: kept in the journal, offered at the
  // next start. The runtime folder takes it when the state folder cannot.
  auto journal = std::make_unique<tl::JournalStore>(tl::journal_directories_from_environment());
  tl::TerminationWatch termination_watch(journal.get());

  auto icon = std::make_shared<tl::WindowIcon>();
  icon->width = 64;
  icon->height = 64;
  icon->rgba.assign(tl::kIconPixels, tl::kIconPixels + sizeof tl::kIconPixels);

  tl::WindowDescription description{
      .title = "Tintaleaf",
      .app_id = kTintaleafAppId,
      .width = 1180,
      .height = 760,
      .min_width = 760,
      .min_height = 480,
      .icon = icon,
      .keep_text_now = [journal = journal.get()] { journal->keep_latest_now(); },
  };

  auto creator = [path = std::move(startup_path),
                  journal = journal.get()](tl::CreationContext& context) mutable -> std::unique_ptr<tl::App> {
    tl::Services services = context.services;
    services.journal = journal;
    return std::make_unique<tl::EditorApp>(context.fonts, services, std::move(path));
  };

  auto error = tl::run_native("tintaleaf", description, creator);
  // A termination signal whose text found no place: the log says why.
  if (!error) return journal->lost_at_exit() ? 1 : 0;
  tl::log_line("falha ao abrir a janela: " + error->text);
  tl::log_line(
      "verifique se existe uma sessão gráfica (X11 ou Wayland) e se as bibliotecas libgl1, libxkbcommon0, libx11-6 e "
      "libwayland-client0 estão instaladas; detalhes no README.");
  tl::log_line("registro: " + tl::log_path());
  std::fprintf(stderr, "Error: %s\n", error->diagnostic.c_str());
  return 1;
}
