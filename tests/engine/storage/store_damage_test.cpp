// A store file that cannot be read as a store is moved aside, untouched, and
// the game goes on with a fresh store: it never crashes and never writes over
// the damaged file.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>

#include "engine/core/log.h"
#include "engine/storage/storage.h"
#include "store_test_support.h"

namespace fs = std::filesystem;
using engine::World;
using test::StoreOptions;
using test::TempDir;

namespace {

// Picks which of the two stores a case works on, so the same test body can cover both.
enum class Store { Settings, Save };

const char* FileName(Store store) {
    return store == Store::Settings ? "settings.db" : "save.db";
}

void PutInt(Store store, const std::string& key, int value) {
    if (store == Store::Settings)
        engine::Settings().SetInt(key, value);
    else
        engine::Save().SaveInt(key, value);
}

// -1 stands for a missing key. The tests store no negative number, so it cannot be mistaken for a
// saved value.
int GetInt(Store store, const std::string& key) {
    return store == Store::Settings ? engine::Settings().GetInt(key, -1)
                                    : engine::Save().LoadInt(key, -1);
}

// A real store whose table page is overwritten with noise.
std::string CorruptStore(const fs::path& dir, Store store) {
    {
        // The world closes before the bytes are read, because only the main file is read and not
        // the write-ahead file beside it.
        World w(StoreOptions(dir));
        for (int i = 0; i < 50; ++i) PutInt(store, "key " + std::to_string(i), i);
    }
    std::string bytes = test::ReadBytes(dir / FileName(store));
    EXPECT_GE(bytes.size(), 8192u) << "expected a table page after the first 4 KiB page";
    // Overwrites bytes 4096 to 8191, the second page, with a fixed pattern that starts 0, 37, 74.
    // The first page stays whole, so the file still has a proper SQLite header and the damage lies
    // deeper in.
    for (std::size_t i = 4096; i < std::min<std::size_t>(bytes.size(), 8192); ++i)
        bytes[i] = static_cast<char>((i * 37) & 0xff);
    return bytes;
}

// Plain text has no SQLite header, so this is not a database from its first byte on.
std::string TextFile(const fs::path&, Store) {
    std::string text;
    for (int i = 0; i < 200; ++i) text += "volume = 7   # not a store, just someone's notes\n";
    return text;
}

// A sound database of some other shape, left where a store belongs.
std::string ForeignDatabase(const fs::path& dir, Store) {
    // The table has the store's own table name, entries, but a single column x, so finding the
    // name is not enough to accept the file. It is built under another name and removed, leaving
    // only its bytes.
    fs::path p = dir / "foreign.db";
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, "CREATE TABLE entries(x); INSERT INTO entries VALUES(42);", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    std::string bytes = test::ReadBytes(p);
    fs::remove(p);
    return bytes;
}

// Another program's database, with no table of ours at all.
std::string UsersDatabase(const fs::path& dir, Store) {
    // The database is sound and merely lacks the entries table. A store that just created the
    // missing table would be writing into someone else's file.
    fs::path p = dir / "users.db";
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, "CREATE TABLE users(name TEXT); INSERT INTO users VALUES('ada');", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    std::string bytes = test::ReadBytes(p);
    fs::remove(p);
    return bytes;
}

// make may leave files of its own in the directory; the test writes the returned bytes to the
// store's place afterwards.
struct DamageCase {
    const char* name;
    Store store;
    std::string (*make)(const fs::path& dir, Store store);  // the damaged file's bytes
};

// Lists the moved files of one store. Write-ahead and shared-memory files moved along with them
// are skipped, so the count is one for each damaged database. The list is sorted because a
// directory is read in no fixed order.
std::vector<fs::path> MovedAside(const fs::path& dir, Store store) {
    std::vector<fs::path> found;
    const std::string prefix = std::string(FileName(store)) + ".corrupt-";
    for (const auto& entry : fs::directory_iterator(dir)) {
        std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) == 0 && name.find("-wal") == std::string::npos &&
            name.find("-shm") == std::string::npos)
            found.push_back(entry.path());
    }
    std::sort(found.begin(), found.end());
    return found;
}

// True when a single error line names both paths, so that a reader of the log can tell where the
// damaged file went.
bool ErrorNames(const engine::LogCapture& log, const fs::path& a, const fs::path& b) {
    auto lines = log.lines();
    return std::any_of(lines.begin(), lines.end(), [&](const auto& l) {
        return l.error && l.text.find(a.string()) != std::string::npos &&
               l.text.find(b.string()) != std::string::npos;
    });
}

class StoreDamage : public ::testing::TestWithParam<DamageCase> {};

}  // namespace

TEST_P(StoreDamage, ADamagedFileIsMovedAsideAndAFreshStoreWorks) {
    const DamageCase& c = GetParam();
    TempDir dir;
    const fs::path file = dir.path() / FileName(c.store);
    const std::string damaged = c.make(dir.path(), c.store);
    // A write-ahead file left by the store that make ran could be replayed over the damaged bytes.
    // += adds to the file name itself, where / would start a new path part, and removing a file
    // that is not there is no error.
    fs::remove(fs::path(file) += "-wal");
    fs::remove(fs::path(file) += "-shm");
    test::WriteBytes(file, damaged);
    {
        // Starts before the world, so a line logged while the store is opened is caught too.
        engine::LogCapture log;
        World w(StoreOptions(dir.path()));
        EXPECT_EQ(GetInt(c.store, "key 3"), -1);  // fresh: nothing from the damaged file

        std::vector<fs::path> moved = MovedAside(dir.path(), c.store);
        // Must stop the test on failure, since moved[0] is read next.
        ASSERT_EQ(moved.size(), 1u);
        // Compared inside EXPECT_TRUE so that a failure prints the message and not pages of binary
        // data.
        EXPECT_TRUE(test::ReadBytes(moved[0]) == damaged)
            << "the moved file's bytes differ from the damaged file's";
        EXPECT_TRUE(ErrorNames(log, file, moved[0]))
            << "no error line names " << file << " and " << moved[0];
        PutInt(c.store, "after", 5);
    }
    World w(StoreOptions(dir.path()));
    EXPECT_EQ(GetInt(c.store, "after"), 5);
    std::vector<fs::path> moved = MovedAside(dir.path(), c.store);
    // The second world must accept the store the first one made. A second moved file would mean
    // that it did not.
    ASSERT_EQ(moved.size(), 1u) << "the fresh store was taken for damaged";
    EXPECT_TRUE(test::ReadBytes(moved[0]) == damaged)
        << "the moved file's bytes differ from the damaged file's";
}

INSTANTIATE_TEST_SUITE_P(
    StoreFiles, StoreDamage,
    ::testing::Values(DamageCase{"CorruptSettings", Store::Settings, CorruptStore},
                      DamageCase{"CorruptSave", Store::Save, CorruptStore},
                      DamageCase{"TextFileAsSettings", Store::Settings, TextFile},
                      DamageCase{"TextFileAsSave", Store::Save, TextFile},
                      DamageCase{"ForeignDatabase", Store::Settings, ForeignDatabase},
                      DamageCase{"UsersDatabaseAsSettings", Store::Settings, UsersDatabase},
                      DamageCase{"UsersDatabaseAsSave", Store::Save, UsersDatabase}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StoreDamageTwice, AnEarlierMovedFileIsNeverOverwritten) {
    TempDir dir;
    const fs::path file = dir.path() / "settings.db";
    // Each file is filled with its own letter, so its contents tell which round it came from.
    const std::string first(5000, 'A');
    const std::string second(5000, 'B');
    for (const std::string& bytes : {first, second}) {
        // The second round writes over the fresh store left by the first, so two files are set
        // aside in quick succession and need different names.
        test::WriteBytes(file, bytes);
        World w(StoreOptions(dir.path()));
        engine::Settings().SetInt("volume", 3);
    }
    std::vector<fs::path> moved = MovedAside(dir.path(), Store::Settings);
    ASSERT_EQ(moved.size(), 2u);
    std::vector<std::string> contents = {test::ReadBytes(moved[0]), test::ReadBytes(moved[1])};
    // Sorted by content, so the check does not depend on how the moved files are named: the As
    // come before the Bs.
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents[0], first);
    EXPECT_EQ(contents[1], second);
}

// Damage that appears while the game runs is found by the next write: the
// file goes aside and the fresh store gets every value the game holds.
TEST(StoreDamageWhileRunning, TheNextWriteMovesTheFileAsideAndKeepsTheValues) {
    TempDir dir;
    const fs::path file = dir.path() / "settings.db";
    World w(StoreOptions(dir.path()));
    for (int i = 0; i < 50; ++i) engine::Settings().SetInt("key " + std::to_string(i), i);

    // Another hand copies everything into the database file and empties the
    // write-ahead file, then the table page turns to noise.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // Without this, the newest pages could still be read from the write-ahead file, and the noise
    // in the database file would go unnoticed.
    EXPECT_EQ(sqlite3_exec(other, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(other);
    {
        // Opening for both reading and writing keeps the contents; opening for writing alone would
        // empty the file.
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(4096);
        const std::string noise(4096, '\x5a');
        f.write(noise.data(), static_cast<std::streamsize>(noise.size()));
    }
    // Taken after the damage and before the game's next write, so any change made by the game
    // itself would show.
    const std::string damaged = test::ReadBytes(file);

    engine::LogCapture log;
    // This write runs into the damage. It must still succeed, and the 50 earlier values must
    // survive with it.
    engine::Settings().SetInt("new", 99);
    std::vector<fs::path> moved = MovedAside(dir.path(), Store::Settings);
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_TRUE(ErrorNames(log, file, moved[0]));
    EXPECT_TRUE(test::ReadBytes(moved[0]) == damaged)
        << "the damaged file was changed before it was set aside";
    EXPECT_EQ(engine::Settings().GetInt("new"), 99);
    EXPECT_EQ(engine::Settings().GetInt("key 7"), 7);

    // The fresh file holds them all.
    sqlite3* check = nullptr;
    // A connection of its own looks at the file directly, since the getters above could answer
    // from memory.
    ASSERT_EQ(sqlite3_open(file.c_str(), &check), SQLITE_OK);
    sqlite3_stmt* count = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(check, "SELECT count(*) FROM entries", -1, &count, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(count), SQLITE_ROW);
    // The 50 numbered keys plus "new" make 51 rows.
    EXPECT_EQ(sqlite3_column_int(count, 0), 51);
    // The statement must go first: sqlite3_close refuses to close a connection that still has one.
    sqlite3_finalize(count);
    sqlite3_close(check);
}
