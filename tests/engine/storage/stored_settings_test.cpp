// Stored settings: typed values, absent values, deleting, and values that
// outlive the world that wrote them.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <variant>

#include "engine/core/log.h"
#include "engine/storage/storage.h"
#include "store_test_support.h"

using engine::StoredSettings;
using engine::World;
using test::StoreOptions;
using test::TempDir;

namespace {

using Setting = std::variant<int, float, std::string>;

// The type held in value picks both the setter used by Write and the checks made by ExpectHolds,
// so a new case needs no other change.
struct SettingCase {
    std::string key;
    Setting value;
};

// get_if gives null for each type the variant does not hold, so exactly one of the three setters
// runs.
void Write(StoredSettings& s, const SettingCase& c) {
    if (auto* i = std::get_if<int>(&c.value)) s.SetInt(c.key, *i);
    if (auto* f = std::get_if<float>(&c.value)) s.SetFloat(c.key, *f);
    if (auto* t = std::get_if<std::string>(&c.value)) s.SetString(c.key, *t);
}

// Reads the key back as the type it was written with, checking bit-exact
// floats and that the other getters give absent. A float no reader can use
// (infinite, not a number) is kept but reads as the absent value.
void ExpectHolds(StoredSettings& s, const SettingCase& c) {
    SCOPED_TRACE("key '" + c.key + "'");
    // Holds for infinite and not-a-number floats too: the key exists even though its value reads
    // as absent.
    EXPECT_TRUE(s.HasKey(c.key));
    if (auto* i = std::get_if<int>(&c.value)) {
        // Flipping the lowest bit gives a fallback that differs from any int and cannot overflow:
        // 7 gives 6, 0 gives 1, and the largest int gives one less. A lost value can therefore
        // never pass as a stored one.
        EXPECT_EQ(s.GetInt(c.key, *i ^ 1), *i);  // an absent value unlike the stored one
        EXPECT_EQ(s.GetString(c.key, "absent"), "absent");
    }
    if (auto* f = std::get_if<float>(&c.value)) {
        float got = s.GetFloat(c.key, 123.0f);
        if (!std::isfinite(*f)) {
            EXPECT_EQ(got, 123.0f);
        } else {
            EXPECT_EQ(got, *f);
            // -0.0f equals 0.0f, so the comparison above would not notice a lost sign.
            EXPECT_EQ(std::signbit(got), std::signbit(*f));
        }
        // A stored float is not converted for the int getter; even 0.1f must give the fallback and
        // not 0.
        EXPECT_EQ(s.GetInt(c.key, -5), -5);
    }
    if (auto* t = std::get_if<std::string>(&c.value)) {
        EXPECT_EQ(s.GetString(c.key, "absent"), *t);
        EXPECT_EQ(s.GetFloat(c.key, -5.0f), -5.0f);
    }
}

// The list is built once and shared by the write and read passes. Keys must stay distinct, since
// all cases are written before any is read back. The "with nul" case passes its length, 3, because
// the constructor without one would stop at the nul and keep just "a".
const std::vector<SettingCase>& Cases() {
    static const std::vector<SettingCase> cases = {
        {"volume", 7},
        {"int.min", std::numeric_limits<int>::min()},
        {"int.max", std::numeric_limits<int>::max()},
        {"zero", 0},
        {"sensitivity", 0.1f},
        {"negative zero", -0.0f},
        {"tiny", std::numeric_limits<float>::denorm_min()},
        {"huge", std::numeric_limits<float>::max()},
        {"infinite", -std::numeric_limits<float>::infinity()},
        {"not a number", std::numeric_limits<float>::quiet_NaN()},
        {"name", std::string("Rolly McRollface")},
        {"empty text", std::string()},
        {"unicode", std::string("h\xC3\xA9llo \xE2\x9B\xB7")},
        {"with nul", std::string("a\0b", 3)},
        {"long", std::string(100000, 'x')},
    };
    return cases;
}

}  // namespace

TEST(StoredSettings, EveryGetterGivesTheAbsentValueForAMissingKey) {
    TempDir dir;
    World w(StoreOptions(dir.path()));
    StoredSettings& s = engine::Settings();
    EXPECT_FALSE(s.HasKey("volume"));
    // Without a fallback argument, a missing key reads as 0, 0.0f or empty text.
    EXPECT_EQ(s.GetInt("volume"), 0);
    EXPECT_EQ(s.GetInt("volume", 42), 42);
    EXPECT_EQ(s.GetFloat("volume"), 0.0f);
    EXPECT_EQ(s.GetFloat("volume", 0.5f), 0.5f);
    EXPECT_EQ(s.GetString("volume"), "");
    EXPECT_EQ(s.GetString("volume", "loud"), "loud");
}

TEST(StoredSettings, ValuesOfEachTypeRoundTripAndOutliveTheWorld) {
    TempDir dir;
    {
        World w(StoreOptions(dir.path()));
        for (const auto& c : Cases()) Write(engine::Settings(), c);
        // Reading starts after the last write, so a write that disturbed another key's value would
        // show here.
        for (const auto& c : Cases()) ExpectHolds(engine::Settings(), c);
    }
    // The first World is gone by now, so the same checks run against values loaded from the file.
    World w(StoreOptions(dir.path()));
    for (const auto& c : Cases()) ExpectHolds(engine::Settings(), c);
}

TEST(StoredSettings, SettingAnotherTypeReplacesTheValueAndTheOldTypeReadsAbsent) {
    TempDir dir;
    {
        World w(StoreOptions(dir.path()));
        StoredSettings& s = engine::Settings();
        s.SetInt("quality", 3);
        // The stored 3 must not come back as 3.0f or "3": a getter of another type gives its own
        // fallback.
        EXPECT_EQ(s.GetFloat("quality", -1.0f), -1.0f);
        EXPECT_EQ(s.GetString("quality", "none"), "none");
        s.SetString("quality", "high");
        EXPECT_EQ(s.GetInt("quality", -1), -1);
        EXPECT_EQ(s.GetString("quality"), "high");
        s.SetFloat("gamma", 2.2f);
        // A key holds one value of one type. After this, GetFloat must give neither the old 2.2f
        // nor a converted 2.0f, also after reopening.
        s.SetInt("gamma", 2);
    }
    World w(StoreOptions(dir.path()));
    StoredSettings& s = engine::Settings();
    EXPECT_EQ(s.GetString("quality"), "high");
    EXPECT_EQ(s.GetInt("quality", -1), -1);
    EXPECT_EQ(s.GetInt("gamma"), 2);
    EXPECT_EQ(s.GetFloat("gamma", -1.0f), -1.0f);
}

TEST(StoredSettings, DeleteKeyAndDeleteAllLastAcrossReopening) {
    TempDir dir;
    {
        World w(StoreOptions(dir.path()));
        StoredSettings& s = engine::Settings();
        s.SetInt("a", 1);
        s.SetFloat("b", 2);
        s.SetString("c", "3");
        s.DeleteKey("b");
        s.DeleteKey("never set");  // nothing to delete: no harm
        EXPECT_FALSE(s.HasKey("b"));
        EXPECT_TRUE(s.HasKey("a"));
    }
    {
        World w(StoreOptions(dir.path()));
        StoredSettings& s = engine::Settings();
        EXPECT_FALSE(s.HasKey("b"));
        // Deleting "b" must leave its neighbours alone, on disk as well as in memory.
        EXPECT_EQ(s.GetInt("a"), 1);
        EXPECT_EQ(s.GetString("c"), "3");
        s.DeleteAll();
        EXPECT_FALSE(s.HasKey("a"));
        EXPECT_FALSE(s.HasKey("c"));
        s.SetInt("after", 9);  // the store still works after DeleteAll
    }
    World w(StoreOptions(dir.path()));
    StoredSettings& s = engine::Settings();
    // The third World shows that DeleteAll reached the disk and that the write made after it was
    // not swept away.
    EXPECT_FALSE(s.HasKey("a"));
    EXPECT_FALSE(s.HasKey("c"));
    EXPECT_EQ(s.GetInt("after"), 9);
}

// Keys come from outside (player names, level ids); none of them may be read
// as part of a statement, and look-alike keys stay apart.
TEST(StoredSettings, KeysWithQuotesAndStatementCharactersRoundTrip) {
    // Each key is saved with its index plus 100, so "a%" holds 104 and "a_" holds 105, and two
    // keys taken for one would give a wrong number. The nul keys pass their lengths, 10 and 9; cut
    // at the nul, both would become "nul". The empty key is a valid key too.
    const std::vector<std::string> keys = {
        "it's",
        "\"quoted\"",
        "'); DROP TABLE entries; --",
        "' OR '1'='1",
        "a%",
        "a_",
        "?1",
        ":name",
        "back\\slash",
        "",
        std::string("nul\0inside", 10),
        std::string("nul\0other", 9),
        "new\nline",
    };
    TempDir dir;
    {
        World w(StoreOptions(dir.path()));
        for (std::size_t i = 0; i < keys.size(); ++i)
            engine::Settings().SetInt(keys[i], static_cast<int>(i) + 100);
        engine::Settings().DeleteKey("a");  // must not take "a%" or "a_" with it
    }
    World w(StoreOptions(dir.path()));
    // The fallback -1 lies outside the stored range of 100 to 112, so a missing key cannot pass.
    for (std::size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(engine::Settings().GetInt(keys[i], -1), static_cast<int>(i) + 100)
            << "key #" << i;
    EXPECT_FALSE(engine::Settings().HasKey("a"));
    // Would be present if a key had been cut at its nul.
    EXPECT_FALSE(engine::Settings().HasKey("nul"));
}

TEST(StoredSettings, MakesAMissingDataDirectory) {
    TempDir dir;
    std::filesystem::path nested = dir.path() / "not" / "there" / "yet";
    World w(StoreOptions(nested));
    engine::Settings().SetInt("volume", 5);
    // Checked while the World is open: all three missing directory levels and the file must exist
    // after the first write.
    EXPECT_TRUE(std::filesystem::exists(nested / "settings.db"));
}

// Here the data directory cannot be made (a file stands in its way): the game
// goes on with the values in memory and says why nothing is saved.
TEST(StoredSettings, AnUnwritableLocationLogsAndKeepsValuesInMemory) {
    TempDir dir;
    test::WriteBytes(dir.path() / "blocker", "a file, not a directory");
    std::filesystem::path dataDir = dir.path() / "blocker" / "data";
    // Must start before the World, or messages logged while the World is being made would be
    // missed.
    engine::LogCapture log;
    World w(StoreOptions(dataDir));
    StoredSettings& s = engine::Settings();
    s.SetInt("volume", 5);
    s.SetString("name", "rider");
    EXPECT_EQ(s.GetInt("volume"), 5);
    EXPECT_EQ(s.GetString("name"), "rider");
    // The blocker's path is the start of dataDir's path, so a message naming either one passes.
    EXPECT_TRUE(log.Contains((dir.path() / "blocker").string()));
    EXPECT_TRUE(log.Contains("kept in memory"));
    for (const auto& line : log.lines()) EXPECT_TRUE(line.error) << line.text;
}

TEST(StoredSettingsDeathTest, AWorldWithoutADataDirectoryIsAnError) {
    // Expects the death in debug builds only. With NDEBUG defined the block simply runs in this
    // process and the message is not checked, so the block must be able to finish there.
    EXPECT_DEBUG_DEATH(
        {
            World w(engine::WorldOptions{});
            engine::Settings().SetInt("volume", 1);
        },
        "WorldOptions::dataDir");
}
