// Whether the player can see and use the window, from its events taken in the order they came:
// the window loop pauses while the window is away and sleeps while nothing drawn would be seen.
// Kept apart from SDL so that the decisions are tested with made-up events.
#pragma once

/// What one window event changes.
enum class WindowChange {
    FocusLost,
    FocusGained,
    Minimised,
    Restored,  // from minimised (also into a maximised window)
    Hidden,    // unmapped: another workspace, a window manager that hides it, a tab hidden
    Shown,
    Background,  // the app was sent to the background (phones)
    Foreground,
};

class WindowPresence {
  public:
    /// Takes one change. Each reason to be away holds until its own opposite comes, so a
    /// burst of events leaves the state that the last of each kind says; a window brought
    /// back into view (restored, shown, in the foreground) also counts as focused again.
    void Apply(WindowChange change);

    /// Nothing drawn would be seen: minimised, hidden or in the background.
    bool unseen() const { return minimised_ || hidden_ || background_; }
    /// The loop should not run: unseen, or without the focus.
    bool away() const { return unseen() || unfocused_; }

  private:
    bool unfocused_ = false;
    bool minimised_ = false;
    bool hidden_ = false;
    bool background_ = false;
};
