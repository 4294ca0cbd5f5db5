// The paging of a menu whose pages each fill and empty their own list: the store's three pages
// and the customisation menu's two share it.
#pragma once

#include <span>
#include <string_view>

#include "platform/scene/GameObject.h"

class Text;

/// One page of a paged menu: its title and the operations that fill and empty its list.
struct MenuPage {
    std::string_view title;
    void (*populate)() = nullptr;
    void (*depopulate)() = nullptr;
};

class MenuPager {
  public:
    /// `pages` and `containers` pair up by index and outlive the pager. With `firstStaysUnder`
    /// the first page's container stays active under the others (the store's layout places
    /// them over it); otherwise only the current page's container is active.
    MenuPager(std::span<const MenuPage> pages, std::span<const Ref<GameObject>> containers,
              bool firstStaysUnder)
        : pages_(pages), containers_(containers), firstStaysUnder_(firstStaysUnder) {}

    int count() const { return static_cast<int>(pages_.size()); }

    /// Shows page `index`: `title` reads its title, its container shows and its list fills;
    /// every other page's list empties and its container hides. An index outside the pages
    /// does nothing.
    void Show(int index, Text* title) const;
    /// Empties every page's list; an empty list stays as it is.
    void EmptyAll() const;
    /// Moves `index` by `step` within the pages, without wrapping. True when it moved.
    bool Step(int& index, int step) const;

  private:
    std::span<const MenuPage> pages_;
    std::span<const Ref<GameObject>> containers_;
    bool firstStaysUnder_;
};
