// The enabled instances of one component type, in the order they were last enabled: how a
// kind of component that the game asks for by role ("the main camera", "the live follow
// camera") finds its candidates in a short walk, with no scene search and no allocation once
// the list has grown.
#pragma once

#include <algorithm>
#include <vector>

/// A component calls Add from OnEnable and Remove from OnDisable and from its destructor (a
/// component torn down with no OnDisable must not linger). Main thread only.
template <class T>
class EnabledList {
  public:
    EnabledList() = delete;

    /// Puts `item` last; one enabled again moves from its old place to the end.
    static void Add(T* item) {
        Remove(item);
        List().push_back(item);
    }
    /// Harmless for an item that is not listed.
    static void Remove(const T* item) { std::erase(List(), item); }

    /// Oldest enabling first.
    static const std::vector<T*>& items() { return List(); }
    /// The most recently enabled, or nullptr.
    static T* last() { return List().empty() ? nullptr : List().back(); }

  private:
    static std::vector<T*>& List() {
        static std::vector<T*> items;
        return items;
    }
};
