/*
 * Feeds sequences of window changes to WindowPresence and checks two answers: away, and the
 * stronger unseen, which in these cases comes only together with away. Losing the focus alone
 * makes the window away but not unseen.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/WindowPresence.h"

TEST(WindowPresence, EachReasonToBeAwayHoldsUntilItsOwnOppositeOrAComebackComes) {
    using C = WindowChange;
    struct Case {
        const char* what;
        std::vector<WindowChange> changes;
        bool away, unseen;
    };
    // The order of changes matters: Shown clears an earlier FocusLost, but one that follows it
    // counts again. Reasons also stand apart, so Shown does not undo Minimised, nor FocusGained
    // undo Hidden.
    const Case cases[] = {
        {"a window as it opens", {}, false, false},
        {"shown", {C::Shown}, false, false},
        {"minimised", {C::FocusLost, C::Minimised}, true, true},
        {"restored and focused",
         {C::FocusLost, C::Minimised, C::Restored, C::FocusGained},
         false,
         false},
        {"restored, focus still elsewhere",
         {C::FocusLost, C::Minimised, C::Restored},
         false,
         false},
        // No window manager: the unmapped window loses the focus, and nobody gives it back.
        {"unmapped and mapped again", {C::Hidden, C::FocusLost, C::Shown}, false, false},
        {"focus lost after the comeback", {C::Hidden, C::Shown, C::FocusLost}, true, false},
        {"unmapped with the focus kept", {C::Hidden}, true, true},
        {"mapped again", {C::Hidden, C::Shown}, false, false},
        // An offscreen driver hides and shows the window while a renderer is made.
        {"hidden and shown twice",
         {C::Shown, C::Hidden, C::Shown, C::Hidden, C::Shown},
         false,
         false},
        {"another window has the focus", {C::FocusLost}, true, false},
        {"shown, yet minimised", {C::Minimised, C::Hidden, C::Shown}, true, true},
        {"in the background", {C::Background}, true, true},
        {"back in the foreground", {C::Background, C::Foreground}, false, false},
        {"focus back while still hidden", {C::FocusLost, C::Hidden, C::FocusGained}, true, true},
    };
    for (const Case& c : cases) {
        // A new object for each case, since reasons to be away stay set until something clears
        // them.
        WindowPresence p;
        for (const WindowChange change : c.changes) p.Apply(change);
        EXPECT_EQ(p.away(), c.away) << c.what;
        EXPECT_EQ(p.unseen(), c.unseen) << c.what;
    }
}
