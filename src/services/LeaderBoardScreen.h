// The Ranks screen, for any games service: two tabs (all time, today), the ten best with their
// names and levels, the player's own rank among its neighbours, a mark on the levels the
// service played again to check; above them, in words, what is happening: loading, offline
// with the board as it last came, an error, signed out. The card grows and shrinks to what it
// shows. Also the label of the sign-in toggle.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/scene/Component.h"
#include "platform/services/GamesClient.h"

class Button;
class Image;
class RectTransform;
class Text;

class LeaderBoardScreen : public Component {
  public:
    static constexpr int kTop = 10;
    /// Rows shown each side of the player's own.
    static constexpr int kRadius = 2;
    static constexpr int kRows = kTop + 2 * kRadius + 1;
    enum class Tab { AllTime, Today };

    /// One row of the board on screen.
    struct RowView {
        Ref<GameObject> object;
        Ref<Text> rank;
        Ref<Text> name;
        Ref<Text> level;
        /// The mark of a level the service verified.
        Ref<GameObject> verified;
        /// The player's own row is lit.
        Ref<Image> highlight;
        /// Plays the run behind the entry.
        Ref<Button> watch;
    };

    /// The scene's screen, which the leaderboard manager opens.
    static Ref<LeaderBoardScreen> live;

    // Set with the scene.
    Ref<GameObject> Panel;
    Ref<RectTransform> Card;
    Ref<Text> Title;
    std::array<Ref<Button>, 2> Tabs;
    Ref<Text> Status;
    std::array<RowView, kRows> Rows;
    /// "···" between the ten best and the player's neighbours further down.
    Ref<GameObject> Gap;
    Ref<RectTransform> CloseButton;
    /// The label of the sign-in toggle: what a press does next.
    Ref<Text> LoginLabel;

    void Awake() override;
    void Update() override;

    /// Opens on the tab last shown and fetches its board.
    void Open();
    void Close();
    void ShowTab(Tab tab);
    bool open() const;
    Tab tab() const { return tab_; }
    /// The board `tab` shows: the all-time board, or today's daily one.
    static std::string BoardId(Tab tab);
    /// Fetches the recording behind row `row` and hands it over to be watched; a failure is
    /// said in the status line.
    void Watch(int row);

  private:
    enum class State { Loading, Shown, Failed, SignedOut };

    void Load();
    void Loaded(bool success, const BoardPage& page, const std::string& reason);
    void Show();
    /// Places what shows from the card's top down, the gap after the `best` rows, and sets
    /// the card's height to fit.
    void Layout(int rows, int best, bool gap);
    void FillRow(RowView& view, const BoardRow& row);
    std::string Words() const;

    Tab tab_ = Tab::AllTime;
    State state_ = State::Loading;
    // The last page of each tab, shown while its next one loads.
    std::array<BoardPage, 2> pages_{};
    std::array<bool, 2> have_{};
    std::string reason_;
    // Who each row shown is, for Watch.
    std::array<BoardRow, kRows> shown_{};
    std::string watching_;  // what the status says while a run is fetched or could not be
    // A completion of a request that was overtaken (a tab changed, the screen reopened) finds
    // another number here and does nothing.
    int request_ = 0;
    int signedIn_ = -1;  // the state the toggle's label shows; -1 before the first frame
};
