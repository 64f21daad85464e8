// A write that has returned is on disk: a game killed straight after it
// loses nothing. The writes happen in a child process that dies at once,
// without closing anything; the test then reopens the stores. Stores in a
// throwaway data directory (never synced to disk) keep their writes as well.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/storage/storage.h"
#include "store_test_support.h"

using engine::World;
using test::StoreOptions;
using test::TempDir;

namespace {

enum class Death { Exit, Kill };

struct DeathCase {
    const char* name;
    Death death;
    bool throwaway;  // the stores' data directory is a throwaway one
};

engine::WorldOptions Options(const std::filesystem::path& dataDir, bool throwaway) {
    engine::WorldOptions o = StoreOptions(dataDir);
    o.dataDirIsThrowaway = throwaway;
    return o;
}

// Runs write in a child process that then ends at once the given way, and
// waits for it. No destructors, no closing of files, no flushing in the child.
void WriteInDyingChild(const std::filesystem::path& dataDir, const DeathCase& how, void (*write)()) {
    const Death death = how.death;
    pid_t child = fork();
    ASSERT_NE(child, -1) << "fork failed";
    if (child == 0) {
        auto* world =
            new World(Options(dataDir, how.throwaway));  // never destroyed: the process dies with it
        (void)world;
        write();
        if (death == Death::Kill) kill(getpid(), SIGKILL);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    if (death == Death::Kill)
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "child ended with status " << status;
    else
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "child ended with status " << status;
}

class StoreDurability : public ::testing::TestWithParam<DeathCase> {};

}  // namespace

TEST_P(StoreDurability, AReturnedWriteSurvivesTheProcessDyingRightAfter) {
    TempDir dir;
    {
        // Values from an earlier run, so the child changes as well as adds.
        World w(Options(dir.path(), GetParam().throwaway));
        engine::Settings().SetInt("volume", 1);
        engine::Save().SaveInt("coins", 10);
        engine::Save().SaveBool("doomed", true);
    }
    WriteInDyingChild(dir.path(), GetParam(), [] {
        engine::Settings().SetInt("volume", 8);
        engine::Settings().SetString("rider", "Pip");
        engine::Save().SaveInt("coins", 11);
        engine::Save().SaveBool("level 3 unlocked", true);
        engine::Settings().DeleteKey("never there");
        engine::Save().SaveBool("doomed", false);
    });
    World w(Options(dir.path(), GetParam().throwaway));
    EXPECT_EQ(engine::Settings().GetInt("volume"), 8);
    EXPECT_EQ(engine::Settings().GetString("rider"), "Pip");
    EXPECT_EQ(engine::Save().LoadInt("coins", 0), 11);
    EXPECT_TRUE(engine::Save().LoadBool("level 3 unlocked", false));
    EXPECT_FALSE(engine::Save().LoadBool("doomed", true));
}

INSTANTIATE_TEST_SUITE_P(StoreDeaths, StoreDurability,
                         ::testing::Values(DeathCase{"Exit", Death::Exit, false},
                                           DeathCase{"Kill", Death::Kill, false},
                                           DeathCase{"ThrowawayExit", Death::Exit, true},
                                           DeathCase{"ThrowawayKill", Death::Kill, true}),
                         [](const auto& info) { return std::string(info.param.name); });
