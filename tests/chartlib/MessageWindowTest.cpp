/*
 * Checks the text and placement rules of a message window, and a queue of named messages, with no
 * window on screen. PendingText gathers text, TrimLines works out how much to cut from the start
 * of a text, and KeepRectOnWorkArea shifts a rectangle. Queued messages are either handed to a
 * callback or discarded by name.
 */
#include "chartlib/MessageWindowText.h"
#include "chartlib/NamedMessageQueue.h"

#include <gtest/gtest.h>

TEST(MessageWindow, CaptionAndSettingsNames)
{
    EXPECT_EQ(MessageBoxCaption("Dravnel Message", "POSTPONED"), "Dravnel Message");
    // The comparison is exact: the capital form is left out of the caption, the small one is not.
    EXPECT_EQ(MessageBoxCaption("Dravnel Message", "postponed"), "Dravnel Message [postponed]");
    EXPECT_EQ(MessageBoxCaption("Dravnel Message", ""), "Dravnel Message");
    EXPECT_EQ(MessageBoxSettingsPrefix("POSTPONED") + "maxlines", "MyMessageBox_POSTPONED_maxlines");
    EXPECT_EQ(MessageBoxSettingsPrefix(""), "MyMessageBox_");
}

TEST(MessageWindow, AppendsRestartTheTimerUpToAHundred)
{
    PendingText pending;
    int restarts = 0;
    // The first 100 appends report a restart and the later ones do not, though their text is still
    // added. The autoSize given once, at i = 7, stays set.
    for (int i = 0; i < 150; ++i)
        restarts += pending.Append("x", i == 7 ? 1 : 0);
    EXPECT_EQ(restarts, 100);
    EXPECT_EQ(pending.count, 150);
    EXPECT_EQ(pending.text.size(), 150u);
    EXPECT_EQ(pending.autoSize, 1);
    pending.Clear();
    EXPECT_TRUE(pending.Append("y", 0));
}

TEST(MessageWindow, LineLimit)
{
    std::string text;
    for (int i = 0; i < 10001; ++i)
        text += "line " + std::to_string(i) + (i < 10000 ? "\n" : "");
    const TrimResult r = TrimLines(text, 10000, 500);
    EXPECT_EQ(r.cutLines, 501);
    const std::string left = text.substr(r.removedChars);
    EXPECT_EQ(LineCount(left), 9500);
    EXPECT_EQ(left.rfind("line 501\n", 0), 0u);
    EXPECT_EQ(TrimLines(text, 10001, 500).removedChars, 0u);
    EXPECT_EQ(TrimLines("a\nb\nc", 2, 5).removedChars, 5u) << "cleanchunck >= maxlines empties the text";
    EXPECT_EQ(TrimLines(text, -1, 500).removedChars, 0u) << "negative maxlines never trims";
}

TEST(MessageWindow, KeptOnTheWorkArea)
{
    const ScreenRect area{0, 0, 1600, 1000};
    struct Case {
        ScreenRect window, expected;
        bool moved;
    } cases[] = {
        {{100, 100, 500, 400}, {100, 100, 500, 400}, false},
        {{1400, 100, 1800, 400}, {1200, 100, 1600, 400}, true},    // beyond the right edge
        {{3000, 2000, 3400, 2300}, {1200, 700, 1600, 1000}, true}, // on a removed monitor
        {{-300, -50, 100, 250}, {0, 0, 400, 300}, true},
        {{0, 100, 400, 400}, {0, 100, 400, 400}, true}, // touching an edge counts as moved
        {{-10, 0, 1990, 300}, {-400, 0, 1600, 300}, true}, // wider than the area: its right edge
    };
    for (const Case& c : cases) {
        ScreenRect r = c.window;
        // The size is kept and the position alone changes. In the last case the right edge wins: a
        // width of 2000 on an area of 1600 leaves the left edge at -400.
        EXPECT_EQ(KeepRectOnWorkArea(r, area), c.moved) << c.window.left << "," << c.window.top;
        EXPECT_EQ(r, c.expected) << c.window.left << "," << c.window.top;
    }
}

TEST(NamedMessages, DrainAndDiscard)
{
    for (const char* name : {"POSTPONED", "other", "POSTPONED", "other2"})
        QueueNamedMessage({name, std::string("text of ") + name, 1, 1});
    std::vector<std::string> shown;
    auto show = [&](const NamedMessageEntry& e) { shown.push_back(e.name); };
    EXPECT_EQ(DrainNamedMessageQueue(0, show), 0);
    // Both entries of that name go, not just the first, and the rest keep their order.
    DiscardQueuedMessages("POSTPONED");
    EXPECT_EQ(QueuedNamedMessageCount(), 2u);
    EXPECT_EQ(DrainNamedMessageQueue(5, show), 2);
    EXPECT_EQ(shown, (std::vector<std::string>{"other", "other2"}));
    EXPECT_EQ(QueuedNamedMessageCount(), 0u);
}
