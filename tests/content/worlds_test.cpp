// The worlds' scenery, the finish's labels, the autopilot's skill and the
// level table.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <set>

#include "content/level_file.h"
#include "content/level_table.h"
#include "content/scenery_models.h"
#include "content/sim_runner.h"
#include "support/level_fixture.h"
#include "track/breakable_window.h"

namespace {

// A small course with everything past its finish: the line at z 110, one pane at 114 and one cube
// at 130. The label test relies on there being exactly one of each, and on the pane's multiplier
// of 3.
content::LevelData WorldLevel(content::WorldKind kind) {
    content::LevelData level = test::PlainSlope(120, 12);
    // Built by hand rather than parsed, so the present flags have to be set here as well as the
    // values.
    level.world.present = true;
    level.world.kind = kind;
    level.finish.present = true;
    level.finish.z = 110;
    content::Pane pane;
    pane.z = 114;
    pane.height = 4;
    pane.tall = 8;
    pane.multiplier = 3;
    level.panes.push_back(pane);
    content::Cube cube;
    cube.z = 130;
    cube.size = {6, 1, 6};
    cube.multiplier = 10;
    level.cubes.push_back(cube);
    return level;
}

// Returns the matching objects of the active scene in scene order, or an empty list. The pointers
// are borrowed from the scene, so they must not be used after the world is gone.
std::vector<engine::SceneObject*> Named(engine::World& w, const std::string& name) {
    std::vector<engine::SceneObject*> out;
    for (const auto& o : w.ActiveScene().objects())
        if (o->name == name) out.push_back(o.get());
    return out;
}

}  // namespace

TEST(Worlds, LevelFilesNameTheirWorldAndLandmarks) {
    content::LevelLoad load = content::ParseLevel(R"(
[world]
theme = "desert"
seed = 4
[[segment]]
length = 50
[[scenery]]
kind = "petrol_station"
z = 20
side = -1
[[obstacle]]
z = 30
shape = "barrel"
)",
                                                  "desert.toml");
    ASSERT_TRUE(load.level) << load.error.Describe();
    EXPECT_EQ(load.level->world.kind, content::WorldKind::Desert);
    ASSERT_EQ(load.level->scenery.size(), 1u);
    // The side is -1 here, and the cases below show that 0 is refused.
    EXPECT_EQ(load.level->scenery[0].side, -1);

    struct Case {
        const char* text;
        int line;
        const char* reason;
    };
    const Case cases[] = {
        {"[world]\ntheme = \"moon\"\n[[segment]]\n", 2, "theme 'moon'"},
        {"[world]\n[[segment]]\n[[scenery]]\nkind = \"ufo\"\n", 4, "kind 'ufo'"},
        {"[world]\n[[segment]]\n[[scenery]]\nkind = \"tree\"\nside = 0\n", 5, "side in [[scenery]] #1"},
        {"[[segment]]\n[[scenery]]\nkind = \"tree\"\n", 2, "no [world]"},
        {"[world]\ndensity = 5\n[[segment]]\n", 2, "density in [world] is 5"},
    };
    for (const Case& c : cases) {
        content::LevelLoad bad = content::ParseLevel(c.text, "bad.toml");
        EXPECT_FALSE(bad.level) << c.text;
        EXPECT_EQ(bad.error.line, c.line) << bad.error.Describe();
        EXPECT_NE(bad.error.reason.find(c.reason), std::string::npos) << bad.error.Describe();
    }
}

TEST(Worlds, EveryWorldHasGroundUnderTheStartAndSharedModelsWithoutColliders) {
    for (content::WorldKind kind : {content::WorldKind::City, content::WorldKind::Desert, content::WorldKind::Hills}) {
        test::LevelFixture f(WorldLevel(kind));
        engine::World& w = *f.world;
        // Ground reaches back behind the start and lies under the course there:
        // the start camera sees no band of empty sky below the road.
        const float startY = f.riderPosition().y;
        // One vertex is enough, but it must meet all three conditions itself: more than 50 behind
        // z 0, within 30 of the middle, and lower than the rider's start.
        bool behindStart = false;
        for (engine::SceneObject* g : Named(w, "Ground"))
            for (const engine::Vec3& v : g->GetComponent<engine::MeshHolder>()->mesh->vertices)
                behindStart = behindStart || (v.z < -50 && std::fabs(v.x) < 30 && v.y < startY);
        EXPECT_TRUE(behindStart) << static_cast<int>(kind);

        // Props of a kind share a handful of models (one instanced batch each)
        // and have no collider or behaviour: the ride never meets them.
        std::map<std::string, std::set<const engine::Mesh*>> models;
        int props = 0;
        // The list covers the props of all three worlds together. A name that a world does not use
        // simply finds nothing.
        for (const char* name : {"Building", "StreetLamp", "ParkedCar", "Cactus", "Rock", "Tree", "HayStack"}) {
            for (engine::SceneObject* o : Named(w, name)) {
                ++props;
                // The set holds mesh addresses, so props sharing a mesh count once and its size is
                // the number of different models, not of props.
                models[name].insert(o->GetComponent<engine::MeshHolder>()->mesh.get());
                EXPECT_EQ(o->GetComponent<engine::Collider>(), nullptr) << name;
                EXPECT_EQ(o->GetComponent<engine::Behaviour>(), nullptr) << name;
            }
        }
        // Without this lower bound, a world with no props at all would pass the checks above.
        EXPECT_GT(props, 20) << static_cast<int>(kind);
        for (auto& [name, meshes] : models) EXPECT_LE(meshes.size(), 8u) << name;
    }
}

TEST(Worlds, PaneLabelsSitOnTheirPanesAndGoWithTheGlassCubesShowNone) {
    test::LevelFixture f(WorldLevel(content::WorldKind::Hills));
    engine::World& w = *f.world;
    std::vector<engine::SceneObject*> cubes = Named(w, "MultiplierCube");
    // Asserted, not just expected, because the next line indexes the list.
    ASSERT_EQ(cubes.size(), 1u);
    EXPECT_TRUE(cubes[0]->GetComponent<engine::MeshRenderer>()->materials[0]->label.empty());

    std::vector<engine::SceneObject*> labels = Named(w, "PaneLabel");
    ASSERT_EQ(labels.size(), 1u);
    // The text comes from the pane's multiplier: 3 gives "x3".
    EXPECT_EQ(labels[0]->GetComponent<engine::MeshRenderer>()->materials[0]->label, "x3");
    // At the pane's top, so the labels of panes one behind the other stack up
    // instead of covering each other.
    engine::SceneObject* pane = Named(w, "BreakableWindow").at(0);
    EXPECT_GT(labels[0]->transform().position().y, pane->transform().position().y + 2.5f);
    EXPECT_TRUE(pane->GetComponent<engine::MeshRenderer>()->materials[0]->label.empty());
    // The glass is broken by a direct call, with no rider involved. The label is then read through
    // the pointer taken earlier, so the test relies on the label being switched off, not freed,
    // during that call.
    pane->GetComponent<BreakableWindow>()->breakWindow();
    EXPECT_FALSE(labels[0]->activeInHierarchy());
}

// Skill 1 is pinned to exact values, while skill 0 is only held to bounds, so the newcomer can be
// retuned within them without touching this test.
TEST(Autopilot, SkillOneIsTheBestRiderAndLowerSkillsAreSlowerAndLessSteady) {
    const content::SkillProfile best = content::SkillProfileOf(1), newcomer = content::SkillProfileOf(0);
    EXPECT_EQ(best.reactionDelay, 0);
    EXPECT_EQ(best.noise, 0);
    EXPECT_EQ(best.lookAhead, 28);
    EXPECT_FLOAT_EQ(best.fingerSpeed, 1.2f);
    EXPECT_GT(newcomer.reactionDelay, 0.3f);
    EXPECT_GT(newcomer.noise, 0.5f);
    EXPECT_LT(newcomer.lookAhead, best.lookAhead);
    // 7 is treated as 1, and so has no noise.
    EXPECT_EQ(content::SkillProfileOf(7).noise, 0);  // clamped to 0..1
}

TEST(Autopilot, ASkillRideRepeatsForItsSeedAndHandsOffNeverSteers) {
    content::LevelLoad load = content::LoadLevelFile(std::string(TR_SOURCE_DIR) + "/tests/levels/centre_block.toml");
    ASSERT_TRUE(load.level) << load.error.Describe();
    // The level is loaded once and shared, but every call gets its own world and data directory.
    // Seed 3 goes to both the world and the simulator, so two calls with the same arguments differ
    // in nothing the test controls.
    auto ride = [&](float skill, bool steering) {
        test::TempDir dir;
        engine::WorldOptions o;
        o.seed = 3;
        o.dataDir = dir.path();
        engine::World world(o);
        content::SimOptions options;
        options.seed = 3;
        options.autopilot = true;
        options.skill = skill;
        options.steering = steering;
        options.maxSeconds = 60;
        return content::ToJson(*content::RunSim(world, *load.level, options).result);
    };
    // A skill below 1 is used so that the repeat is also checked away from the best rider, whose
    // noise is zero.
    EXPECT_EQ(ride(0.4f, true), ride(0.4f, true));
    // The block stands in the middle of the lane: the best autopilot steers
    // round it, hands off rides into it until the level is lost.
    EXPECT_EQ(nlohmann::json::parse(ride(1, true))["falls"], 0);
    // The autopilot stays on with only its steering off, so the ride still starts; with no start
    // at all it would time out instead of being lost.
    auto handsOff = nlohmann::json::parse(ride(1, false));
    EXPECT_EQ(handsOff["outcome"], "lose");
    // Each crash must lie within 0.3 of the middle, which shows that the rider never drifted
    // sideways.
    for (const auto& crash : handsOff["crashes"]) EXPECT_LT(std::fabs(crash["x"].get<double>()), 0.3);
}

// The same levels are ridden with the default job count and then with three jobs, and the two
// tables must match as text.
TEST(LevelTable, RidersInSeparateProcessesGiveTheSameTableAsOne) {
    std::vector<content::LevelData> levels;
    for (const char* name : {"skate_slalom.toml", "centre_block.toml"}) {
        content::LevelLoad load = content::LoadLevelFile(std::string(TR_SOURCE_DIR) + "/tests/levels/" + name);
        ASSERT_TRUE(load.level) << load.error.Describe();
        levels.push_back(*load.level);
    }
    content::TableOptions options;
    options.seeds = 1;
    options.maxSeconds = 60;
    std::string error;
    int calls = 0;
    // The callback ignores its numbers and only counts how often it is called.
    std::vector<content::LevelRow> one = content::RideLevelTable(levels, options, [&](int, int) { ++calls; }, error);
    ASSERT_TRUE(error.empty()) << error;
    EXPECT_EQ(calls, 4);  // two levels, the autopilot and hands off, one seed
    options.jobs = 3;
    std::vector<content::LevelRow> many = content::RideLevelTable(levels, options, nullptr, error);
    ASSERT_TRUE(error.empty()) << error;
    // Both tables are written with the same options, after jobs was changed, so the options
    // themselves cannot make the texts differ.
    EXPECT_EQ(content::TableJson(one, options), content::TableJson(many, options));
    ASSERT_EQ(one.size(), 2u);
    // Rows follow the order of the input: row 0 is the slalom, row 1 the centre block. With one
    // seed a rate is either 0 or 1, so exact comparison is fine.
    EXPECT_EQ(one[0].winRate[0], 1.0);
    EXPECT_EQ(one[1].handsOffWinRate, 0.0);
    EXPECT_GT(one[0].cleanSeconds, 5);
}
