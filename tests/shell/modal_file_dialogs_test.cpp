// Input that reached the window while a file dialog blocked the event loop is
// dropped when the dialog returns; releases, window events, the quit and
// termination events and the workers' wake-ups are kept.
#include "shell/modal_file_dialogs.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "shell/sdl_input.h"
#include "shell/termination_event.h"

namespace tl::test {
namespace {

// SDL's event queue alone: no window, no display needed.
class EventQueue {
 public:
  // A constructor cannot return the failure, so it is kept for the test to assert on before it
  // pushes anything.
  EventQueue() { ok_ = SDL_Init(SDL_INIT_EVENTS) == 0; }
  // Shutting SDL down also discards what is still queued, so no event leaks into the next test.
  ~EventQueue() { SDL_Quit(); }
  bool ok() const { return ok_; }

 private:
  bool ok_ = false;
};

SDL_Event event_of(Uint32 type) {
  // Zeroed first, so fields not set below are null or 0; the dropped file's name is a null
  // pointer, for instance.
  SDL_Event e{};
  e.type = type;
  if (type == SDL_KEYDOWN || type == SDL_KEYUP) e.key.keysym.sym = SDLK_RETURN;
  if (type == SDL_WINDOWEVENT) e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
  if (type == SDL_MOUSEBUTTONDOWN || type == SDL_MOUSEBUTTONUP) e.button.button = SDL_BUTTON_LEFT;
  return e;
}

void push(Uint32 type) {
  SDL_Event e = event_of(type);
  // SDL answers 0 when a filter swallowed the event and a negative number on error; in both cases
  // it is not in the queue and the test would prove nothing.
  ASSERT_EQ(SDL_PushEvent(&e), 1);
}

// What is left in the queue, by name, in order.
std::vector<std::string> queued() {
  // Polling removes what it returns, so the queue is empty afterwards and a second call sees new
  // events only.
  std::vector<std::string> out;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_KEYDOWN: out.emplace_back("key down"); break;
      case SDL_KEYUP: out.emplace_back("key up"); break;
      case SDL_TEXTINPUT: out.emplace_back("text"); break;
      case SDL_MOUSEBUTTONDOWN: out.emplace_back("button down"); break;
      case SDL_MOUSEBUTTONUP: out.emplace_back("button up"); break;
      case SDL_MOUSEMOTION: out.emplace_back("motion"); break;
      case SDL_MOUSEWHEEL: out.emplace_back("wheel"); break;
      case SDL_FINGERDOWN: out.emplace_back("finger down"); break;
      case SDL_WINDOWEVENT: out.emplace_back("window"); break;
      case SDL_QUIT: out.emplace_back("quit"); break;
      case SDL_DROPFILE:
        // SDL hands ownership of the name to whoever receives the event; freeing a null one does
        // nothing.
        SDL_free(e.drop.file);
        out.emplace_back("drop");
        break;
      // Wake-ups and termination are both user events, so the type alone does not tell them apart.
      case SDL_USEREVENT: out.emplace_back(is_termination_event(e) ? "termination" : "wake"); break;
      // Types without a name here are left out of the list, so an event SDL adds by itself does
      // not upset the comparison.
      default: break;
    }
  }
  return out;
}

// A dialog during which events arrive, and that answers `answer`.
class ArrivingDialogs final : public FileDialogs {
 public:
  std::function<void()> meanwhile;
  std::optional<std::string> answer;
  std::optional<std::string> choose_file_to_open(const FileDialogRequest&) override { return run(); }
  std::optional<std::string> choose_file_to_save(const FileDialogRequest&) override { return run(); }
  // A fixed text, so that the test can see the wrapper pass on the inner dialogs' reason.
  std::optional<std::string> take_failure() override { return "falhou"; }

 private:
  // The events are pushed inside the call, before it answers: to the wrapper they came while the
  // dialog was open.
  std::optional<std::string> run() {
    if (meanwhile) meanwhile();
    return answer;
  }
};

using Names = std::vector<std::string>;

TEST(ModalFileDialogs, InputThatArrivedWhileTheDialogWasOpenIsDroppedTheRestKept) {
  EventQueue sdl;
  ASSERT_TRUE(sdl.ok()) << SDL_GetError();
  ArrivingDialogs desktop;
  // Thirteen events go in and eight must survive. The key press, text, button press, wheel and
  // finger press are dropped; the releases stay, or a key held when the dialog opened would seem
  // stuck.
  desktop.meanwhile = [] {
    for (Uint32 type : {SDL_KEYDOWN, SDL_TEXTINPUT, SDL_KEYUP, SDL_MOUSEBUTTONDOWN, SDL_MOUSEMOTION,
                        SDL_MOUSEBUTTONUP, SDL_MOUSEWHEEL, SDL_FINGERDOWN, SDL_WINDOWEVENT, SDL_DROPFILE})
      push(type);
    push_wake_event();
    ASSERT_TRUE(push_termination_event());
    push(SDL_QUIT);
  };
  ModalFileDialogs dialogs(desktop);
  // The survivors must also keep the order in which they were pushed.
  const Names kept{"key up", "motion", "button up", "window", "drop", "wake", "termination", "quit"};
  struct Row {
    const char* name;
    std::function<std::optional<std::string>()> ask;
    std::optional<std::string> answer;
  } rows[] = {
      {"open, chosen", [&] { return dialogs.choose_file_to_open({}); }, "/tmp/a.md"},
      {"open, cancelled", [&] { return dialogs.choose_file_to_open({}); }, std::nullopt},
      {"save, chosen", [&] { return dialogs.choose_file_to_save({}); }, "/tmp/b.md"},
      {"save, cancelled", [&] { return dialogs.choose_file_to_save({}); }, std::nullopt},
  };
  for (const Row& row : rows) {
    // Set after the wrapper was built, which works because the wrapper asks this same object on
    // each call.
    desktop.answer = row.answer;
    EXPECT_EQ(row.ask(), row.answer) << row.name;
    // This also drains the queue, so the next row starts from an empty one.
    EXPECT_EQ(queued(), kept) << row.name;
  }
  EXPECT_EQ(dialogs.take_failure(), "falhou") << "the reason comes from the desktop's dialogs";
}

TEST(ModalFileDialogs, InputAfterTheDialogReachesTheEditor) {
  EventQueue sdl;
  ASSERT_TRUE(sdl.ok()) << SDL_GetError();
  ArrivingDialogs desktop;
  ModalFileDialogs dialogs(desktop);
  // No events arrive during this dialog. What is pushed after it returns must stay, so the
  // dropping may not outlast the call.
  dialogs.choose_file_to_save({});
  push(SDL_KEYDOWN);
  push(SDL_TEXTINPUT);
  push(SDL_MOUSEBUTTONDOWN);
  EXPECT_EQ(queued(), (Names{"key down", "text", "button down"}));
}

}  // namespace
}  // namespace tl::test
