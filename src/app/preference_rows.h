#pragma once
// The Preferences dialog's table: one row per preference of the editor, each
// a value (its label, its control, how to read it and how to change it) over
// the app's preferences and the sessions that keep their own (spelling, scroll
// following, zoom). One function makes the dialog's lines from the rows and
// applies the change it reports, at once, storing it under its key.
#include <cstddef>
#include <vector>

#include "look/font_set.h"
#include "settings/preferences.h"
#include "ui/preferences_dialog.h"

namespace tl {

class EditorApp;
struct FrameInput;

// Flips one switch of `app.preferences` and stores it under its key.
void toggle_preference(EditorApp& app, bool Preferences::*flag);
// Stores what differs between `before` and the app's preferences now.
void store_preferences(EditorApp& app, const Preferences& before);

// The face the editor's text is drawn in for the chosen family.
Face editor_face(const Preferences& preferences);

// The dialog's lines as the rows read them now.
std::vector<PreferenceLine> preference_lines(EditorApp& app);
// Applies the edit of line `edit.line`.
void apply_preference_edit(EditorApp& app, const PreferenceEdit& edit);

// While `show_preferences`: draws the dialog and acts on it.
void draw_preferences(EditorApp& app, const FrameInput& input);

}  // namespace tl
