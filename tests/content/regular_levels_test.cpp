// What every regular level in levels/ promises a player: a save point, a
// finish worth crashing through, course coins and at least one set piece,
// with a float in the ravine of every gap jump.
#include <gtest/gtest.h>

#include <algorithm>

#include "content/level_file.h"
#include "content/level_table.h"
#include "setpieces/floating_platform.h"
#include "setpieces/global_smooth_rotation.h"
#include "setpieces/helicopter_controller.h"
#include "setpieces/miscellaneous_objects_appearance.h"
#include "setpieces/move_any_object_forward.h"
#include "setpieces/play_particles_on_triggering.h"
#include "setpieces/randomize_object_state.h"
#include "setpieces/sky_box_plane_controller.h"
#include "support/level_fixture.h"

namespace {

// Regular level files are checked twice: as parsed data, for what they contain, and built into a
// world, for the set pieces in its scene. CountOf walks the active scene and counts objects that
// carry a component, so two of the same type on one object count once. The ravine rule joins the
// two views, with gaps taken from the data and platforms from the scene. Helicopters are totalled
// over the whole folder, as a single level may have none.
template <class T>
int CountOf(engine::World& world) {
    int n = 0;
    for (const auto& o : world.ActiveScene().objects())
        if (o->GetComponent<T>()) ++n;
    return n;
}

}  // namespace

TEST(RegularLevels, EachHasASavePointAFinishCoinsAndSetPiecesAFloatInEveryRavine) {
    const auto files = content::RegularLevelFiles(std::string(TR_SOURCE_DIR) + "/levels");
    // A fixed number keeps the loop from passing over an empty folder; adding or removing a level
    // means changing it.
    ASSERT_EQ(files.size(), 24u);
    int helicopters = 0;
    for (const auto& file : files) {
        // Adds the file's name to each failure in this pass of the loop.
        SCOPED_TRACE(file.string());
        content::LevelLoad load = content::LoadLevelFile(file);
        ASSERT_TRUE(load.level) << load.error.Describe();
        const content::LevelData& level = *load.level;
        EXPECT_GE(level.savePoints.size(), 1u);
        EXPECT_TRUE(level.finish.present);
        EXPECT_GE(level.panes.size(), 5u);
        EXPECT_GE(level.cubes.size(), 1u);
        EXPECT_GE(level.coins.size(), 20u) << "rows of course coins along the way";
        const auto gaps = std::count_if(level.segments.begin(), level.segments.end(),
                                        [](const content::Segment& s) { return s.gap; });

        // A new fixture is built for each file, so no objects carry over. The reference to its
        // world is good only within this pass.
        test::LevelFixture f(level);
        engine::World& w = *f.world;
        const int platforms = CountOf<FloatingPlatform>(w);
        const int setPieces = platforms + CountOf<HelicopterController>(w) + CountOf<MoveAnyObjectForward>(w) +
                              CountOf<MiscellaneousObjectsAppearance>(w) + CountOf<RandomizeObjectState>(w) +
                              CountOf<PlayParticlesOnTriggering>(w) + CountOf<GlobalSmoothRotation>(w) +
                              CountOf<SkyBoxPlaneController>(w);
        EXPECT_GE(setPieces, 1);
        // Levels without a gap are exempt; they still need some set piece by the check above.
        if (gaps > 0) {
            EXPECT_GE(platforms, 1) << "a float in a ravine";
        }
        helicopters += CountOf<HelicopterController>(w);
    }
    EXPECT_GE(helicopters, 2) << "a helicopter chases the rider in some levels";
}
