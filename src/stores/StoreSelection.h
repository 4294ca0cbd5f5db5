// Which item the store's Buy button would buy: the name of its item button, so that a page
// built again (after a page change, or a close and reopen) shows that item selected.
#pragma once

#include <string>

#include "platform/scene/Component.h"

class StoreSelection : public Component {
  public:
    /// The item button's name ("Colour Lime"), or empty while the Buy button is idle.
    std::string item;
};
