// A game killed at any moment while it saves keeps sound stores holding every
// write that had returned. A child process saves as fast as it can and tells
// the parent, through a pipe, each write that has returned; the parent kills
// it with SIGKILL at a random moment, then checks both store files with
// SQLite's integrity check and reads every reported write back.
// TR_KILL_ROUNDS sets the number of kills (50 by default; 500 for a long run).
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/storage/storage.h"
#include "store_test_support.h"

namespace {

constexpr int kKeys = 20;

std::string IntegrityOf(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        std::string why = db ? sqlite3_errmsg(db) : "cannot open";
        sqlite3_close(db);
        return why;
    }
    std::string result;
    sqlite3_exec(
        db, "PRAGMA integrity_check",
        [](void* out, int, char** values, char**) {
            *static_cast<std::string*>(out) += values[0] ? values[0] : "NULL";
            return 0;
        },
        &result, nullptr);
    sqlite3_close(db);
    return result;
}

// The child: writes round after round, each write's number to the pipe once
// it has returned. Never returns; dies by the parent's SIGKILL.
[[noreturn]] void SaveForever(const std::filesystem::path& dataDir, int reportFd, int start) {
    auto* world = new engine::World(test::StoreOptions(dataDir));  // dies with the process
    (void)world;
    for (int n = start;; ++n) {
        const std::string key = "k" + std::to_string(n % kKeys);
        engine::Save().SaveInt(key, n);
        engine::Settings().SetInt(key, n);
        if (write(reportFd, &n, sizeof n) != static_cast<ssize_t>(sizeof n)) _exit(3);
    }
}

}  // namespace

TEST(StoreKill, EveryReturnedWriteSurvivesAKillAtARandomMoment) {
    const char* rounds_env = std::getenv("TR_KILL_ROUNDS");
    const int rounds = rounds_env ? std::max(1, std::atoi(rounds_env)) : 50;
    test::TempDir dir;
    std::mt19937 random(20261224);
    std::uniform_int_distribution<int> delayMs(2, 40);
    int next = 0;  // the first write number of the next child
    std::vector<int> latest(kKeys, -1);  // the newest returned write of each key
    for (int round = 0; round < rounds; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            close(fds[0]);
            SaveForever(dir.path(), fds[1], next);
        }
        close(fds[1]);
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(random)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round << ": the child ended with status " << status;
        int n = 0;
        while (read(fds[0], &n, sizeof n) == static_cast<ssize_t>(sizeof n)) {
            latest[n % kKeys] = n;
            next = n + 1;
        }
        close(fds[0]);
        // A write that had begun but not returned may or may not be there;
        // the next child starts past it so its numbers never repeat.
        next += 1;

        // A child killed before it made a store leaves no file (and reported nothing).
        for (const char* file : {"save.db", "settings.db"}) {
            if (!std::filesystem::exists(dir.path() / file)) continue;
            ASSERT_EQ(IntegrityOf(dir.path() / file), "ok") << "round " << round << ": " << file;
        }
        engine::World w(test::StoreOptions(dir.path()));
        for (int k = 0; k < kKeys; ++k) {
            if (latest[k] < 0) continue;
            const std::string key = "k" + std::to_string(k);
            // The reported write, or a later write of the same key whose report
            // had not reached the pipe when the child died; never an older one.
            const int saved = engine::Save().LoadInt(key, -1), set = engine::Settings().GetInt(key, -1);
            EXPECT_TRUE(saved >= latest[k] && saved % kKeys == k)
                << "round " << round << ": save " << key << " = " << saved << ", returned " << latest[k];
            EXPECT_TRUE(set >= latest[k] && set % kKeys == k)
                << "round " << round << ": settings " << key << " = " << set << ", returned " << latest[k];
        }
    }
    // How many writes the children made, for the test's XML report.
    ::testing::Test::RecordProperty("writes", next);
}
