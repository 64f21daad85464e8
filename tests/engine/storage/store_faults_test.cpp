// The stores under a disk that fills up or cannot be written, and with
// values no reader can use: nothing the game holds is lost, the log stays
// short, and a store written before stores were marked still loads.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <thread>

#include "engine/core/log.h"
#include "engine/storage/storage.h"
#include "faulty_disk.h"
#include "store_test_support.h"

namespace fs = std::filesystem;
using engine::World;
using test::StoreOptions;
using test::TempDir;

namespace {

// Counts just the captured lines flagged as errors, so a test can put a bound on them whatever
// else is logged.
int ErrorLines(const engine::LogCapture& log) {
    int n = 0;
    for (const auto& l : log.lines()) n += l.error ? 1 : 0;
    return n;
}

// Runs sql on a database file directly, as another program would.
void Sql(const fs::path& file, const char* sql) {
    // Makes the file if it is missing, which lets a test lay out settings.db by hand before a
    // World opens it. A failed ASSERT here leaves this helper alone: the calling test runs on,
    // marked as failed.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

// Longer than a retry's first delay.
void WaitForRetry() { std::this_thread::sleep_for(std::chrono::milliseconds(120)); }

}  // namespace

TEST(StoreDiskFull, WritesThatFailedAreSavedWhenSpaceReturns) {
    TempDir dir;
    // Declared outside the inner block, so it outlives the first World and is still there while
    // that World closes its stores.
    test::FaultyDisk disk;
    {
        World w(StoreOptions(dir.path()));
        engine::Settings().SetInt("before", 1);
        engine::Save().SaveInt("gone later", 1);
        engine::LogCapture log;
        disk.SetFull(true);
        for (int i = 0; i < 2000; ++i) engine::Settings().SetInt("key " + std::to_string(i), i);
        engine::Save().SaveInt("coins", 40);
        // Deleting while the disk is full has to keep its place among the waiting changes: it
        // drops "gone later" and the 40, while the 41 set after it stays.
        engine::Save().DeleteFile();
        engine::Save().SaveInt("coins", 41);
        EXPECT_GT(disk.refusedWrites(), 0);
        // One line per store for the failures, not one per write.
        EXPECT_LE(ErrorLines(log), 2);
        disk.SetFull(false);
        // Without this pause the next writes could come before a retry is due and would not show
        // that saving resumes by itself.
        WaitForRetry();
        engine::Settings().SetInt("after", 2);
        engine::Save().SaveInt("coins", 42);
    }
    // A second World starts from the files, so these checks see what reached the disk and not what
    // the first World held in memory.
    World w(StoreOptions(dir.path()));
    EXPECT_EQ(engine::Settings().GetInt("before"), 1);
    EXPECT_EQ(engine::Settings().GetInt("key 1999", -1), 1999);
    EXPECT_EQ(engine::Settings().GetInt("after"), 2);
    EXPECT_EQ(engine::Save().LoadInt("coins", 0), 42);
    EXPECT_FALSE(engine::Save().KeyExists("gone later"));
}

// Has no pause and no later write, unlike the test above, so closing the World is the last chance
// to save. The 1 written first is on disk already: reading 1 instead of 9 would mean the waiting
// change was lost.
TEST(StoreDiskFull, SpaceBackBeforeTheGameClosesSavesEverything) {
    TempDir dir;
    test::FaultyDisk disk;
    {
        World w(StoreOptions(dir.path()));
        engine::Settings().SetInt("volume", 1);
        disk.SetFull(true);
        engine::Settings().SetInt("volume", 9);
        engine::Settings().DeleteKey("never there");
        engine::Settings().SetString("rider", "Pip");
        disk.SetFull(false);  // no write after this: closing the store saves them
    }
    World w(StoreOptions(dir.path()));
    EXPECT_EQ(engine::Settings().GetInt("volume"), 9);
    EXPECT_EQ(engine::Settings().GetString("rider"), "Pip");
}

TEST(StoreDiskFull, TheWriteAheadFileStaysSmall) {
    TempDir dir;
    World w(StoreOptions(dir.path()));
    const std::string filler(3000, 'x');
    // Writes 3000 x 3000 = 9,000,000 bytes over just 50 keys, so about 150,000 bytes are live at
    // the end. A log that kept growing would end far above the 1 MiB limit.
    for (int i = 0; i < 3000; ++i) engine::Settings().SetString("key " + std::to_string(i % 50), filler);
    std::error_code ec;
    // Measured while the World is open, because SQLite normally removes this file when the last
    // connection closes. The error_code form makes a missing file a test failure instead of an
    // exception.
    const auto wal = fs::file_size(dir.path() / "settings.db-wal", ec);
    ASSERT_FALSE(ec) << ec.message();
    EXPECT_LT(wal, 1024u * 1024u) << "the write-ahead file grew to " << wal << " bytes";
}

TEST(StoreReadOnly, ItsValuesLoadAndChangesStayInMemory) {
    TempDir dir;
    {
        World w(StoreOptions(dir.path()));
        engine::Settings().SetInt("volume", 7);
        engine::Save().SaveBool("unlocked", true);
    }
    test::FaultyDisk disk;
    // Set after the first World has closed, so the stores exist with known values before writing
    // is forbidden.
    disk.SetReadOnly(true);
    {
        engine::LogCapture log;
        World w(StoreOptions(dir.path()));
        EXPECT_EQ(engine::Settings().GetInt("volume"), 7);
        EXPECT_TRUE(engine::Save().LoadBool("unlocked", false));
        const int warnings = ErrorLines(log);
        EXPECT_EQ(warnings, 2) << "one warning per read-only store";
        for (int i = 0; i < 100; ++i) engine::Settings().SetInt("volume", i);
        engine::Save().DeleteFile();
        // Reads the last value of the loop, 99, from memory; the reopening below must find the 7
        // again.
        EXPECT_EQ(engine::Settings().GetInt("volume"), 99);
        EXPECT_FALSE(engine::Save().KeyExists("unlocked"));
        EXPECT_EQ(ErrorLines(log), warnings) << "changes to a read-only store are not logged one by one";
    }
    disk.SetReadOnly(false);
    World w(StoreOptions(dir.path()));
    EXPECT_EQ(engine::Settings().GetInt("volume"), 7) << "a read-only store was written";
    EXPECT_TRUE(engine::Save().LoadBool("unlocked", false));
}

// A store written before stores carried the game's mark is still ours.
TEST(StoreSchema, AnUnmarkedStoreOfOursLoads) {
    TempDir dir;
    // Builds the table by hand with no mark in the file. The row has kind 1, which GetInt reads
    // back as an integer.
    Sql(dir.path() / "settings.db",
        "CREATE TABLE entries(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID;"
        "INSERT INTO entries VALUES('volume', 1, 6);");
    World w(StoreOptions(dir.path()));
    EXPECT_EQ(engine::Settings().GetInt("volume"), 6);
    engine::Settings().SetInt("volume", 5);
    // No file name may contain "corrupt": the store must be used in place, not set aside as
    // damaged.
    for (const auto& entry : fs::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename().string().find("corrupt"), std::string::npos) << entry.path();
}

TEST(StoreNonFinite, FloatsNoReaderCanUseReadAsAbsent) {
    TempDir dir;
    Sql(dir.path() / "settings.db",
        "CREATE TABLE entries(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID;"
        "INSERT INTO entries VALUES('huge', 2, 1e300), ('null', 2, NULL), ('fine', 2, 1.5);");
    // Starts before the World does, so the one error line allowed below covers opening as well as
    // reading, for both bad rows together.
    engine::LogCapture log;
    World w(StoreOptions(dir.path()));
    // 1e300 is finite as a double but far above the largest float, about 3.4e38, so the fallback 3
    // comes back.
    EXPECT_EQ(engine::Settings().GetFloat("huge", 3), 3);
    EXPECT_EQ(engine::Settings().GetFloat("null", 3), 3);
    EXPECT_EQ(engine::Settings().GetFloat("fine", 3), 1.5f);
    EXPECT_EQ(ErrorLines(log), 1);
    // The key still counts as present; it is the value that reads as absent.
    EXPECT_TRUE(engine::Settings().HasKey("huge"));
    // The same rule holds for a value set through the interface, not just for one found in the
    // file.
    engine::Settings().SetFloat("set", std::numeric_limits<float>::infinity());
    EXPECT_EQ(engine::Settings().GetFloat("set", 4), 4);
}
