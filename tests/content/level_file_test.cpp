// Level files: a good file reads whole; a bad one is refused with its line and reason.
#include <gtest/gtest.h>

#include "content/course.h"
#include "content/level_file.h"
#include "content/level_items.h"

using content::ParseLevel;

namespace {

// Shared by the reading test and the first Course test, so a change to a slope, bank or length
// here shifts the numbers in both. The two segments make a course 60 long with their joint at z
// 30; the pane at z 62 lies past that end and is still accepted.
const char* kGood = R"(
[level]
name = "Two slopes"

[rider]
vehicle = "Bicycle"
min_x = -4
max_x = 4
flip_curve = [[0, 0], [1, 1]]

[[segment]]
length = 30
slope = 10

[[segment]]
length = 30
slope = 20
bank = 10
gap = false

[[obstacle]]
z = 25
x = 1.5
physics = false

[[save_point]]
id = 0
z = 10

[finish]
z = 58

[[pane]]
z = 62
multiplier = 3
)";

}  // namespace

TEST(LevelFile, AGoodFileReadsWhole) {
    content::LevelLoad load = ParseLevel(kGood, "good.toml");
    ASSERT_TRUE(load.level) << load.error.Describe();
    const content::LevelData& l = *load.level;
    EXPECT_EQ(l.name, "Two slopes");
    EXPECT_EQ(l.rider.vehicle, content::Vehicle::Bicycle);
    EXPECT_FLOAT_EQ(l.rider.minX, -4);
    ASSERT_EQ(l.segments.size(), 2u);
    EXPECT_FLOAT_EQ(l.segments[1].bank, 10);
    ASSERT_EQ(l.obstacles.size(), 1u);
    EXPECT_FALSE(l.obstacles[0].physics);
    // The file sets only physics on this obstacle, so this checks the default of a key left out.
    EXPECT_TRUE(l.obstacles[0].resetOnRespawn);
    // No spawn place is given in the file: it falls 1 past the save point's own z, 10 + 1 = 11.
    EXPECT_FLOAT_EQ(l.savePoints[0].spawnZ, 11);
    EXPECT_TRUE(l.finish.present);
    EXPECT_FLOAT_EQ(l.panes[0].multiplier, 3);
    EXPECT_EQ(l.rider.flipCurve.size(), 2u);
}

TEST(LevelFile, BadFilesNameTheLineAndTheFault) {
    struct Case {
        const char* text;
        int line;
        const char* reason;
    };
    const Case cases[] = {
        {"[[segment]]\nlength = 10\nslop = 3\n", 3, "unknown key 'slop'"},
        {"[[segment]]\nlength = -1\n", 2, "length in [[segment]] #1 is -1"},
        {"[[segment]]\nlength = \"long\"\n", 2, "must be a number"},
        {"[rider]\nvehicle = \"Sled\"\n[[segment]]\n", 2, "vehicle 'Sled'"},
        {"[rider]\nmin_x = 3\nmax_x = 2\n[[segment]]\n", 1, "min_x in [rider] must be below max_x"},
        {"[alignment]\nmin_distance = 2\nmax_distance = 2\n[[segment]]\n", 1, "divide by zero"},
        {"[[segment]]\n[[save_point]]\nid = 1\n", 0, "id 0 is missing"},
        {"[[segment]]\n[[save_point]]\nid = 0\n[[save_point]]\nid = 0\n", 4, "two save points have id 0"},
        {"[level]\nname = \"x\"\n", 0, "no [[segment]]"},
        {"[[segment]]\nlength = 10\n[[pane]]\nz = 3\n", 0, "no [finish]"},
        {"[[segment]\nlength = 10\n", 1, ""},  // broken TOML
        {"[[segment]]\n[[obstacle]]\nshape = \"cone\"\n", 3, "shape 'cone'"},
        {"[[segment]]\n[[coin]]\nz = 5\nvalue = 0\n", 4, "value in [[coin]] #1 is 0"},
        {"[[segment]]\n[[coin]]\nvalue = 2.5\n", 3, "must be a whole number"},
        {"[[segment]]\n[[coin]]\ncount = 500\n", 3, "count in [[coin]] #1 is 500"},
        {"[[segment]]\n[[coin]]\nworth = 5\n", 3, "unknown key 'worth'"},
    };
    for (const Case& c : cases) {
        content::LevelLoad load = ParseLevel(c.text, "bad.toml");
        EXPECT_FALSE(load.level) << c.text;
        EXPECT_EQ(load.error.file, "bad.toml");
        EXPECT_EQ(load.error.line, c.line) << c.text << " -> " << load.error.Describe();
        EXPECT_NE(load.error.reason.find(c.reason), std::string::npos) << load.error.Describe();
    }
    // A file that cannot be opened comes back the same way as a bad one, with no level and a
    // filled error, so callers need only one check.
    content::LevelLoad missing = content::LoadLevelFile("/nonexistent/level.toml");
    EXPECT_FALSE(missing.level);
    EXPECT_NE(missing.error.Describe().find("/nonexistent/level.toml: cannot open"), std::string::npos)
        << missing.error.Describe();
}

// The format's documentation is every kind's example; read together they make
// a good level, so no documented key is one the reader refuses.
TEST(LevelFile, TheDocumentedFormatIsALevelThatReads) {
    std::string format = content::LevelFormat();
    for (const content::ItemKind& k : content::ItemKinds()) {
        EXPECT_FALSE(k.format.empty()) << k.table;
        // Single brackets match both forms, because [[coin]] contains [coin].
        EXPECT_NE(format.find("[" + k.table + "]"), std::string::npos) << k.table;
    }
    content::LevelLoad load = ParseLevel(format, "format.toml");
    EXPECT_TRUE(load.level) << load.error.Describe();
    // A table of no known kind is refused too, not skipped, so a misspelt header cannot silently
    // drop its items.
    content::LevelLoad unknown = ParseLevel("[[segment]]\n[[crate]]\nz = 1\n", "bad.toml");
    EXPECT_NE(unknown.error.reason.find("unknown key 'crate' in the file"), std::string::npos);
}

TEST(Course, CurvesSmoothlyDownhillAndBanks) {
    content::LevelLoad load = ParseLevel(kGood, "good.toml");
    ASSERT_TRUE(load.level);
    content::Course course(*load.level);
    EXPECT_FLOAT_EQ(course.Length(), 60);
    EXPECT_FLOAT_EQ(course.SurfaceHeight(0), 0);
    // Downhill all the way, steeper in the second segment, and no kink at the joint.
    float lastSlope = course.SlopeAt(0);
    // Steps of 0.5 with at most 1 of slope change each mean that the turn from 10 to 20 must
    // spread over at least ten steps, or 5 units of z. A sudden jump at the joint would fail.
    for (float z = 0.5f; z < 60; z += 0.5f) {
        EXPECT_LT(course.SurfaceHeight(z), course.SurfaceHeight(z - 0.5f));
        EXPECT_LE(std::fabs(course.SlopeAt(z) - lastSlope), 1.0f) << "at z " << z;
        lastSlope = course.SlopeAt(z);
    }
    // Both places lie 20 from the joint at z 30, far enough from the smoothing for the slope to
    // equal the file's value.
    EXPECT_NEAR(course.SlopeAt(10), 10, 1e-4);
    EXPECT_NEAR(course.SlopeAt(50), 20, 1e-4);
    // Banked: the right side lies lower; the surface normal leans to the right.
    EXPECT_LT(course.SurfaceHeight(50, 3), course.SurfaceHeight(50, -3));
    // Taken as degrees, a bank of 10 leans the normal by about sin 10 = 0.17, so 0.1 proves the
    // direction with some room to spare.
    EXPECT_GT(course.Normal(50).x, 0.1f);
    EXPECT_GT(course.Normal(10).z, 0.1f);  // downhill: the normal leans forward
}

TEST(Course, TheRibbonSkipsGapsAndFacesUp) {
    content::LevelData level;
    // Built directly, without the reader. The lengths 20, 6 and 20 put the gap from z 20 to z 26.
    level.segments = {{20, 5, 0, 10, false}, {6, 5, 0, 10, true}, {20, 5, 0, 10, false}};
    content::Course course(level);
    auto mesh = course.BuildMesh();
    // Without this check an empty mesh would pass, as the loop below would never run.
    ASSERT_GT(mesh->TriangleCount(), 0u);
    for (std::size_t t = 0; t < mesh->triangles.size(); t += 3) {
        engine::Vec3 a = mesh->vertices[mesh->triangles[t]], b = mesh->vertices[mesh->triangles[t + 1]],
                     c = mesh->vertices[mesh->triangles[t + 2]];
        // The order of a triangle's corners decides the sign: swapping two of them turns the cross
        // product downwards.
        EXPECT_GT(glm::cross(b - a, c - a).y, 0) << "triangle " << t / 3;
        float z = (a.z + b.z + c.z) / 3;
        // Judged by the triangle's centre. A quad bridging the gap from 20 to 26 would have
        // centres at about 22 and 24, both caught; the 0.2 at each end keeps the edges themselves
        // out of the test.
        EXPECT_FALSE(z > 20.2f && z < 25.8f) << "ground in the gap at z " << z;
    }
    EXPECT_TRUE(course.IsGap(23));
    EXPECT_FALSE(course.IsGap(10));
}

TEST(LevelFile, ACoinRowBecomesOneCoinPerPlace) {
    content::LevelLoad load = ParseLevel("[[segment]]\n[[coin]]\nz = 10\nx = -2\ncount = 3\nspacing = 2\nvalue = 4\n"
                                         "[[coin]]\nz = 40\n",
                                         "coins.toml");
    ASSERT_TRUE(load.level) << load.error.Describe();
    const auto& coins = load.level->coins;
    // The row gives three coins and the second table, which sets no count, gives one.
    ASSERT_EQ(coins.size(), 4u);
    for (int i = 0; i < 3; ++i) {
        // The row runs along z from its first coin: 10, 12, 14, all with the same x and value.
        EXPECT_FLOAT_EQ(coins[static_cast<std::size_t>(i)].z, 10.0f + 2.0f * static_cast<float>(i));
        EXPECT_FLOAT_EQ(coins[static_cast<std::size_t>(i)].x, -2);
        EXPECT_EQ(coins[static_cast<std::size_t>(i)].value, 4);
    }
    EXPECT_EQ(coins[3].value, 1);
}
