// Loads scenes by index at the end of the frame: everything not marked to survive goes, and
// the scene's builder builds it again.
#pragma once

#include <functional>
#include <map>

class Scene;

class SceneManager {
  public:
    /// Fills an emptied scene with the objects of one scene index.
    using SceneBuilder = std::function<void(Scene&)>;

    /// The engine's scene manager, or a process-wide one when no engine runs.
    static SceneManager& Current();
    static void SetCurrent(SceneManager* manager);

    void Register(int index, SceneBuilder builder) { builders_[index] = std::move(builder); }
    /// Asks for a load at the end of this frame; a later request in the same frame wins.
    void LoadScene(int index) { pending_ = index; }
    bool loadPending() const { return pending_ >= 0; }
    /// Runs a requested load, if any. Returns true when a scene was loaded.
    bool LoadPending(Scene& scene);
    /// Empties the scene (survivors stay) and builds `index` now. An unknown index only empties.
    void LoadNow(Scene& scene, int index);

    int activeSceneIndex() const { return active_; }
    /// Scene loads since start-up, the first one included.
    int loadCount() const { return loads_; }

  private:
    std::map<int, SceneBuilder> builders_;
    int pending_ = -1;
    int active_ = -1;
    int loads_ = 0;
};
