// Input scripts for headless rides.
#include <gtest/gtest.h>

#include "content/input_script.h"

using content::ParseInputScript;
using Kind = content::ScriptAction::Kind;

TEST(InputScript, ReadsTimedActions) {
    content::ScriptLoad load = ParseInputScript(
        "# a ride\n0.5 start\n1.0 pointer 0.25\n\n3.0 key F\n4.0 continue\n9 skip # later\n", "ride.txt");
    ASSERT_TRUE(load.script) << load.error.Describe();
    const auto& a = load.script->actions;
    // The text has seven lines, but the comment line and the blank one make no action, which
    // leaves five. A mismatch has to stop the test here, since the checks below index up to a[4].
    ASSERT_EQ(a.size(), 5u);
    EXPECT_EQ(a[0].kind, Kind::Start);
    EXPECT_DOUBLE_EQ(a[0].time, 0.5);
    EXPECT_EQ(a[1].kind, Kind::Pointer);
    EXPECT_FLOAT_EQ(a[1].share, 0.25f);
    EXPECT_EQ(a[2].key, engine::Key::F);
    EXPECT_EQ(a[3].kind, Kind::Continue);
    EXPECT_EQ(a[4].kind, Kind::Skip);
    EXPECT_EQ(a[4].line, 7);
}

TEST(InputScript, RefusesBadLinesWithTheirNumber) {
    struct Case {
        const char* text;
        int line;
        const char* reason;
    };
    const Case cases[] = {
        {"0.5 start\nsoon start\n", 2, "not a time"},
        {"2 start\n1 skip\n", 2, "time order"},
        {"1 pointer 1.5\n", 1, "share of the screen width"},
        {"1 key\n", 1, "key needs a key name"},
        {"1 key Tab\n", 1, "unknown key 'Tab'"},
        {"1 jump\n", 1, "unknown action 'jump'"},
        {"1 start now\n", 1, "unexpected 'now'"},
        {"-1 start\n", 1, "not a time"},
    };
    for (const Case& c : cases) {
        content::ScriptLoad load = ParseInputScript(c.text, "bad.txt");
        EXPECT_FALSE(load.script) << c.text;
        EXPECT_EQ(load.error.line, c.line) << c.text;
        EXPECT_NE(load.error.reason.find(c.reason), std::string::npos) << load.error.Describe();
    }
}
