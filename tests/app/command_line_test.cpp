// The tumbleroll executable as a user runs it: every bad flag value exits 2
// with a message naming the flag, and a failure anywhere ends with a message
// and a status, never an abort.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "support/temp_dir.h"

namespace {

struct Outcome {
    int status = -1;  // exit status, or 128 + signal
    std::string output;  // standard output and error together
};

// Runs the game's executable through the shell with args (already quoted).
Outcome Tumbleroll(const std::string& args, const std::string& env = "") {
    const std::string command = env + " " TR_TUMBLEROLL " " + args + " 2>&1";
    Outcome run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
    const int status = ::pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

const std::string kLevel = TR_SOURCE_DIR "/tests/levels/centre_block.toml";

}  // namespace

TEST(CommandLine, BadValuesExitTwoNamingTheFlag) {
    test::TempDir dir;
    struct Case {
        std::string args;
        const char* says;
    };
    const Case cases[] = {
        {"sim " + kLevel + " --max-seconds nan", "--max-seconds"},
        {"sim " + kLevel + " --max-seconds inf", "--max-seconds"},
        {"sim " + kLevel + " --max-seconds 1e308", "--max-seconds"},
        {"sim " + kLevel + " --max-seconds 0", "--max-seconds"},
        {"--screenshot " + (dir.path() / "a.png").string() + " --at nan --level " + kLevel, "--at"},
        {"--screenshot " + (dir.path() / "a.png").string() + " --at inf --level " + kLevel, "--at"},
        {"--screenshot " + (dir.path() / "a.png").string() + " --at 1e6 --level " + kLevel, "--at"},
        {"sim " + kLevel + " --seed -1", "--seed"},
        {"sim " + kLevel + " --seed 18446744073709551616", "--seed"},
        {"--seed 1x --headless --frames 1 --level " + kLevel, "--seed"},
        {"--headless --frames '' --level " + kLevel, "--frames"},
        {"--headless --frames -3 --level " + kLevel, "--frames"},
        {"sim " + kLevel + " --remote is_speed_boosts_enabled=banana", "switch"},
        {"sim " + kLevel + " --remote button_fill_speed=fast", "number"},
        {"sim " + kLevel + " --remote button_fill_speed=nan", "number"},
        {"sim " + dir.path().string(), "is a directory"},
        {"sim /dev/zero", "not a regular file"},
        {"sim " + kLevel + " --input /dev/zero", "not a regular file"},
        {"sim " + kLevel + " --seeds 0", "--seeds"},
        {"sim " + kLevel + " --seeds 2 --record " + (dir.path() / "r.txt").string(), "--record"},
    };
    for (const Case& c : cases) {
        Outcome run = Tumbleroll(c.args);
        EXPECT_EQ(run.status, 2) << c.args << "\n" << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << c.args << "\n" << run.output;
    }
}

TEST(CommandLine, TheLimitsThemselvesAreAccepted) {
    for (const std::string& args : {"sim " + kLevel + " --seed 18446744073709551615 --max-seconds 0.5",
                                   "sim " + kLevel + " --remote is_speed_boosts_enabled=TRUE --max-seconds 0.5",
                                   "--headless --frames 2 --seed 0 --level " + kLevel}) {
        Outcome run = Tumbleroll(args);
        EXPECT_EQ(run.status, 0) << args << "\n" << run.output;
    }
}

// sim --seeds rides the seeds one after another in one process: the very
// rides (and JSON lines) of one run per seed.
TEST(CommandLine, SeedsRideOneAfterAnotherAsSeparateRunsWould) {
    const std::string ride = "sim " + kLevel + " --autopilot --max-seconds 8 --json";
    Outcome together = Tumbleroll(ride + " --seed 5 --seeds 3");
    ASSERT_EQ(together.status, 0) << together.output;
    std::string apart;
    for (int seed = 5; seed <= 7; ++seed) {
        Outcome one = Tumbleroll(ride + " --seed " + std::to_string(seed));
        ASSERT_EQ(one.status, 0) << one.output;
        apart += one.output;
    }
    EXPECT_EQ(together.output, apart);
    EXPECT_EQ(std::count(together.output.begin(), together.output.end(), '\n'), 3);
}

TEST(CommandLine, NoTemporaryDirectoryEndsWithAMessageNotAnAbort) {
    Outcome run = Tumbleroll("sim " + kLevel, "TMPDIR=/nonexistent");
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("TMPDIR"), std::string::npos) << run.output;
}

// Also run by the sanitizer build, whose leak checker must stay quiet about
// the GL driver so that the run succeeds and says what it wrote.
TEST(CommandLine, AScreenshotRunWritesItsPictureAndSaysSo) {
    test::TempDir dir;
    const std::string png = (dir.path() / "shot.png").string();
    Outcome run = Tumbleroll("--screenshot " + png + " --at 0.5 --window 96x128 --level " + kLevel);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("wrote " + png), std::string::npos) << run.output;
    EXPECT_TRUE(std::filesystem::exists(png));
}
