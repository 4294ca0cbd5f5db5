// Marks the child of an item button whose image shows the item's icon or colour.
#pragma once

#include "platform/scene/Component.h"

class Test : public Component {};
