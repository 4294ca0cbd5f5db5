#include "ui/MenuPager.h"

#include "platform/ui/Text.h"

void MenuPager::Show(int index, Text* title) const {
    if (index < 0 || index >= count()) return;
    const auto shown = static_cast<size_t>(index);
    if (title) title->SetText(pages_[shown].title);
    for (size_t i = 0; i < pages_.size(); ++i) {
        GameObject* container = i < containers_.size() ? containers_[i].get() : nullptr;
        if (i == shown) {
            if (container) container->SetActive(true);
            continue;
        }
        // Lists are emptied before the shown one fills: an upgrade list empties the store's
        // information line, which the page shown may then write.
        if (pages_[i].depopulate) pages_[i].depopulate();
        if (container && !(firstStaysUnder_ && i == 0)) container->SetActive(false);
    }
    if (pages_[shown].populate) pages_[shown].populate();
}

void MenuPager::EmptyAll() const {
    for (const MenuPage& page : pages_)
        if (page.depopulate) page.depopulate();
}

bool MenuPager::Step(int& index, int step) const {
    const int next = index + step;
    if (next < 0 || next >= count()) return false;
    index = next;
    return true;
}
