// The saved progress store: caches, operations, the duplicate rule.
#include <gtest/gtest.h>

#include "economy/progress_keys.h"
#include "economy/save_data_manager.h"
#include "engine/storage/storage.h"
#include "support/probe.h"
#include "support/temp_dir.h"

using engine::World;
namespace keys = progress_keys;

namespace {

// The manager's caches are filled as it wakes, so callers run a frame before they read them. The
// reference holds as long as the world keeps the object.
SaveDataManager& MakeManager(World& w) {
    return w.CreateObject("SaveDataManager").AddComponent<SaveDataManager>();
}

}  // namespace

TEST(SaveDataManager, AFreshInstallReadsTheAbsentValues) {
    // A folder of its own, so that no saved progress from another test can stand in for the absent
    // values.
    test::TempDir dir;
    World w(test::TestOptionsIn(dir.path()));
    SaveDataManager& m = MakeManager(w);
    w.Frame();
    EXPECT_EQ(m.lowestUnlockableItemPrice, 500);
    EXPECT_EQ(m.totalNumberOfUnlockedCharactersCount, 1);
    EXPECT_EQ(m.totalNumberOfUnlockedMysteryLevels, 1);
    EXPECT_TRUE(m.isAudioEnabled);
    EXPECT_EQ(m.currentCharacterIndex, 0);
    EXPECT_FALSE(m.CheckIfMysteryLevelIsUnlocked("Level_Mystery_0"));
    // The manager must not write a balance as it wakes, since a key that is there would no longer
    // look like a new player's.
    EXPECT_FALSE(engine::Settings().HasKey(keys::Money));
    EXPECT_EQ(engine::Settings().GetInt(keys::SceneIndex, keys::kSceneIndexAbsent), 2);
    EXPECT_EQ(SaveDataManager::instance.get(), &m);
}

TEST(SaveDataManager, EachSaveWritesThroughToItsStore) {
    test::TempDir dir;
    {
        // The block ends the first world before the second opens the same folder, so the values
        // below can come from the stores alone and not from a cache.
        World w(test::TestOptionsIn(dir.path()));
        SaveDataManager& m = MakeManager(w);
        w.Frame();
        m.SaveMoney(120);
        m.SaveGemCount(7);
        m.SaveUnlockedCharacter(3);
        // With everything unlocked, the price is a constant, 2222222, which must pass through the
        // cache and the store unchanged.
        m.SaveLowestUnlockableItemPrice(keys::kEverythingUnlockedPrice);
        m.SaveTotalNumberOfUnlockedCharactersCount(4);
        m.SaveTotalNumberOfUnlockedMysteryLevels(2);
        m.SaveUnlockedMysteryLevel("Level_Mystery_1", true);
        m.SaveCharacterInUse(2);
        m.SaveAudioState(false);
        // Caches that follow their save; the character in use waits for the next run.
        EXPECT_EQ(m.lowestUnlockableItemPrice, 2222222);
        EXPECT_EQ(m.totalNumberOfUnlockedCharactersCount, 4);
        EXPECT_EQ(m.totalNumberOfUnlockedMysteryLevels, 2);
        EXPECT_FALSE(m.isAudioEnabled);
        EXPECT_FALSE(m.LoadAudioState());
        // The cached index still holds what was loaded at the start, while LoadCharacterInUse goes
        // to the store and finds the 2. Code that needs the new choice in this run has to load it.
        EXPECT_EQ(m.currentCharacterIndex, 0);
        EXPECT_EQ(m.LoadCharacterInUse(), 2);
    }
    World w(test::TestOptionsIn(dir.path()));  // the next run
    engine::StoredSettings& settings = engine::Settings();
    engine::SaveFile& save = engine::Save();
    EXPECT_EQ(settings.GetInt(keys::Money), 120);
    EXPECT_EQ(settings.GetInt(keys::GemCount), 7);
    // The character's number is part of the key, so saving character 3 writes a 1 under
    // Character3.
    EXPECT_EQ(save.LoadInt("Character3", 0), 1);
    EXPECT_EQ(save.LoadInt(keys::LowestUnlockableItemPrice, 500), 2222222);
    EXPECT_TRUE(save.LoadBool("Level_Mystery_1", false));
    // Money and gems are the only keys it puts in the stored settings.
    EXPECT_FALSE(save.KeyExists(keys::Money));
    // The two stores are separate: a key looked up in the wrong one is simply absent and yields
    // the default.
    EXPECT_FALSE(settings.HasKey(keys::CharacterInUse));
    SaveDataManager& m = MakeManager(w);
    w.Frame();
    // The choice saved in the first run reaches the cache now, as the new manager loads it.
    EXPECT_EQ(m.currentCharacterIndex, 2);
    EXPECT_EQ(m.totalNumberOfUnlockedCharactersCount, 4);
    EXPECT_FALSE(m.isAudioEnabled);
}

TEST(SaveDataManager, ALaterCopyRemovesItselfAndTheFirstKeepsItsCaches) {
    test::TempDir dir;
    World w(test::TestOptionsIn(dir.path()));
    // Both scenes create a manager, so a game may start from either one, and the second must give
    // way when the first is already there.
    w.SetBuildTable({{"Boot", [](World& world) { MakeManager(world); }},
                     {"Level", [](World& world) { MakeManager(world); }}});
    w.StartScene(0);
    w.Frame();
    SaveDataManager& first = *SaveDataManager::instance;
    // Cache and store both hold 700 after this. The direct write of 900 then sets them apart,
    // which makes it possible to tell the two managers apart later.
    first.SaveLowestUnlockableItemPrice(700);
    // Another part writes the key directly: the cache does not follow.
    engine::Save().SaveInt(keys::LowestUnlockableItemPrice, 900);

    w.LoadScene(1);
    w.Frame();  // the level's copy wakes and asks to be removed
    w.Frame();
    EXPECT_EQ(SaveDataManager::instance.get(), &first);
    // A copy that had taken over would have loaded the 900 from the store, so 700 shows that the
    // first manager and its cache are still in use.
    EXPECT_EQ(first.lowestUnlockableItemPrice, 700);
    int managers = 0;
    // The surviving manager lives in the kept scene and a leftover copy would be in the active
    // one, so both have to be counted.
    for (engine::Scene* s : {&w.ActiveScene(), &w.KeptScene()})
        for (const auto& o : s->objects()) managers += o->GetComponent<SaveDataManager>() ? 1 : 0;
    EXPECT_EQ(managers, 1);
    // Objects in the kept scene outlast a scene load, which is why the first manager is still
    // there to be found.
    EXPECT_EQ(&first.object().scene(), &w.KeptScene());
}
