// The local games service's leaderboard screen: a panel with the ten best levels and their
// dates, open while the client says so; and the sign-in toggle's label. A view only.
#pragma once

#include <array>

#include "platform/scene/Component.h"

class LocalGamesClient;
class Text;

class LeaderBoardScreen : public Component {
  public:
    static constexpr int kRows = 10;

    // Set with the scene.
    Ref<GameObject> Panel;
    std::array<Ref<Text>, kRows> Rows;
    /// Shown when no level has been reported yet.
    Ref<Text> EmptyText;
    /// The label of the sign-in toggle: what a press does next.
    Ref<Text> LoginLabel;

    /// Nothing shows when the engine's games client is not the local one.
    void Awake() override;
    void Update() override;
    /// The panel's close button.
    void Close();

  private:
    void Fill();

    LocalGamesClient* client_ = nullptr;
    int signedIn_ = -1;  // the state the toggle's label shows; -1 before the first frame
};
