// Opening links: only market: and https: links go out, each as the one
// argument of the desktop opener, started without a shell.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/services/services.h"
#include "support/probe.h"
#include "support/temp_dir.h"

using engine::UrlOpener;

TEST(UrlOpener, OnlyMarketAndHttpsLinksWithoutSpacesOrControlsAreOpened) {
    struct Case {
        std::string url;
        bool allowed;
    };
    const Case cases[] = {
        {"market://details?id=com.tumbleroll.games.skyhop", true},
        {"https://example.org/games?x=1&y=2", true},
        {"HTTPS://example.org/", true},
        {"http://example.org/", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"--help", false},
        {"https://example.org/a b", false},
        {"https://example.org/\n--version", false},
        {"market:", false},
        {"https://", false},
        {"", false},
        {"https://example.org/" + std::string(3000, 'a'), false},
        {"https://example.org/\xc3\xa9", false},
    };
    engine::World w(test::TestOptions());
    std::vector<std::string> launched;
    // Takes the place of the real opener, so no program starts. Returning true reports a launch
    // that worked, which OpenURL passes on.
    UrlOpener::Current().SetLauncher([&](const std::string& url) {
        launched.push_back(url);
        return true;
    });
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        EXPECT_EQ(UrlOpener::IsAllowed(c.url), c.allowed) << c.url;
        EXPECT_EQ(UrlOpener::Current().OpenURL(c.url), c.allowed) << c.url;
        if (c.allowed) expected.push_back(c.url);
    }
    // Refused links must never reach the launcher, and the allowed ones arrive unchanged and in
    // order.
    EXPECT_EQ(launched, expected);
    EXPECT_EQ(UrlOpener::Current().opened(), expected);
}

// A stand-in opener on PATH writes down the arguments it got: the link
// arrives whole, as one argument, with the characters a shell would act on.
TEST(UrlOpener, TheDesktopOpenerGetsTheLinkAsItsOneArgument) {
    test::TempDir dir;
    const auto script = dir.path() / "fake-opener";
    const auto out = dir.path() / "args.txt";
    // The script writes the argument count, then each argument on its own line. It writes to a
    // .part file and renames it, so the wait below cannot see a half-written result. The stream
    // closes at the end of this statement, before the script is run.
    std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > " << out.string() << ".part && mv "
                          << out.string() << ".part " << out.string() << "\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    const std::string link = "https://example.org/a;touch${IFS}pwned&b=$(id)|c`x`";
    ASSERT_TRUE(UrlOpener::SpawnDesktopOpener(script.string(), link));
    // The opener runs on its own, so its output is awaited for up to 500 * 10 ms, about 5 seconds.
    // If it never comes, the lines read below stay empty and the checks fail.
    for (int i = 0; i < 500 && !std::filesystem::exists(out); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(out);
    std::string count, arg;
    std::getline(in, count);
    std::getline(in, arg);
    EXPECT_EQ(count, "1");
    EXPECT_EQ(arg, link);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "pwned"));

    // A program that cannot be started is reported to the caller as false.
    EXPECT_FALSE(UrlOpener::SpawnDesktopOpener((dir.path() / "no-such-opener").string(), link));
}
