// The save file: ints and bools, absent values, deleting the whole file.
#include <gtest/gtest.h>

#include <limits>

#include "engine/storage/storage.h"
#include "store_test_support.h"

using engine::SaveFile;
using engine::World;
using test::StoreOptions;
using test::TempDir;

// Loading does not fail on a missing key but hands back the value the caller passed. The bool is
// tried with both true and false, so a fixed answer could not pass.
TEST(SaveFile, MissingKeysGiveTheAbsentValue) {
    TempDir dir;
    World w(StoreOptions(dir.path()));
    SaveFile& save = engine::Save();
    EXPECT_FALSE(save.KeyExists("coins"));
    EXPECT_EQ(save.LoadInt("coins", 17), 17);
    EXPECT_TRUE(save.LoadBool("unlocked", true));
    EXPECT_FALSE(save.LoadBool("unlocked", false));
}

TEST(SaveFile, IntsAndBoolsOutliveTheWorldAndKeepTheirType) {
    TempDir dir;
    {
        // This world ends with the block, so the values read by the next one must come from the
        // file.
        World w(StoreOptions(dir.path()));
        SaveFile& save = engine::Save();
        save.SaveInt("coins", 1250);
        save.SaveInt("lowest", std::numeric_limits<int>::min());
        save.SaveInt("coins", 1300);  // the later save wins
        save.SaveBool("level 2 unlocked", true);
        save.SaveBool("tutorial seen", false);
        save.SaveInt("became bool", 1);
        // The later save replaces the type along with the value: the key no longer reads as an int
        // below.
        save.SaveBool("became bool", true);
    }
    World w(StoreOptions(dir.path()));
    SaveFile& save = engine::Save();
    // The absent values differ from the saved ones here, so a lost key cannot pass for a kept one.
    EXPECT_EQ(save.LoadInt("coins", 0), 1300);
    EXPECT_EQ(save.LoadInt("lowest", 0), std::numeric_limits<int>::min());
    EXPECT_TRUE(save.LoadBool("level 2 unlocked", false));
    EXPECT_FALSE(save.LoadBool("tutorial seen", true));
    EXPECT_TRUE(save.KeyExists("tutorial seen"));
    // A key read as the other type than it holds gives the absent value.
    EXPECT_TRUE(save.LoadBool("became bool", false));
    EXPECT_EQ(save.LoadInt("became bool", -1), -1);
    // Turned into a bool, 1300 would be true; getting false shows that nothing is converted.
    EXPECT_FALSE(save.LoadBool("coins", false));
}

TEST(SaveFile, DeleteFileRemovesTheFileAndLaterSavesStartAFreshOne) {
    TempDir dir;
    const auto file = dir.path() / "save.db";
    {
        World w(StoreOptions(dir.path()));
        SaveFile& save = engine::Save();
        save.SaveInt("coins", 50);
        save.SaveBool("unlocked", true);
        save.DeleteFile();
        // The file is gone at once, while the world still runs, and the keys held in memory go
        // with it.
        EXPECT_FALSE(std::filesystem::exists(file));
        EXPECT_FALSE(save.KeyExists("coins"));
        EXPECT_EQ(save.LoadInt("coins", -1), -1);
        save.SaveInt("fresh", 1);
        // The first save after the deletion creates the file right away, without waiting for the
        // world to end.
        EXPECT_TRUE(std::filesystem::exists(file));
    }
    World w(StoreOptions(dir.path()));
    SaveFile& save = engine::Save();
    EXPECT_FALSE(save.KeyExists("coins"));
    EXPECT_FALSE(save.KeyExists("unlocked"));
    EXPECT_EQ(save.LoadInt("fresh", 0), 1);
}

TEST(SaveFile, IsAFileApartFromTheStoredSettings) {
    TempDir dir;
    {
        World w(StoreOptions(dir.path()));
        // The same key with a different value in each store: deleting one file must leave the
        // other's 2 in place.
        engine::Save().SaveInt("shared", 1);
        engine::Settings().SetInt("shared", 2);
        engine::Save().DeleteFile();
    }
    World w(StoreOptions(dir.path()));
    EXPECT_FALSE(engine::Save().KeyExists("shared"));
    EXPECT_EQ(engine::Settings().GetInt("shared"), 2);
}
