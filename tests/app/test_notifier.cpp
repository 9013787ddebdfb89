// The call notifier's ringing state as the host's call control drives it:
// a ring starts it, repeats leave it, an end (or a second ring) silences it.
#include "app/xplatform.h"

#include <gtest/gtest.h>

#include <vector>

TEST(Notifier, TheRingingStateFollowsTheHostsNotifications)
{
    struct Case {
        const char* name;
        std::vector<int> types;
        int ringing;
    };
    const Case cases[] = {
        {"nothing yet", {}, 0},
        {"a ring", {1}, 1},
        {"a ring that repeats", {1, 2, 2, 2}, 1},
        {"taken", {1, 2, 0}, 0},
        {"a second ring silences", {1, 1}, 0},
        {"and a third starts again", {1, 1, 1}, 1},
        {"repeats alone do nothing", {2, 2}, 0},
        {"an end without a ring", {0}, 0},
        {"any other type ends", {1, 7}, 0},
    };
    xplatform notifier;
    for (const Case& c : cases) {
        notifier.ShowNotification(0, QString(), 34); // silence before each case
        for (int type : c.types)
            EXPECT_EQ(notifier.ShowNotification(type, QStringLiteral("studio"), type == 1 ? 37 : 34), 0);
        EXPECT_EQ(xplatform::Ringing(), c.ringing) << c.name;
    }
}
