// The sound-effects players: crash sounds, the vehicles' loop switches and
// their ground test, and the coin pickup's pitch.
#include <gtest/gtest.h>

#include "audio/bicycle_sfx_player.h"
#include "audio/skate_sfx_player.h"
#include "audio/ui_click_sounds.h"
#include "content/layers.h"
#include "content/level_sounds.h"
#include "support/level_fixture.h"

namespace {

using engine::AudioClip;
using engine::ClipRef;

// A silent clip long enough to stay listed for the whole test.
ClipRef Marker(const std::string& name) {
    // 8000 * 120 samples at 8000 a second last 120 s, more than the longest ride below, which
    // waits at most twice 20 s.
    return AudioClip::FromSamples(name, std::vector<std::int16_t>(8000 * 120), 1, 8000);
}

// Names the source's one-shots in list order. The loops play on sources of their own and are
// checked through isPlaying() and mute instead.
std::vector<std::string> Heard(const engine::AudioSource& source) {
    std::vector<std::string> out;
    for (const AudioClip* c : source.oneShots()) out.push_back(c->name());
    return out;
}

int CountOf(const std::vector<std::string>& heard, const std::string& name) {
    return static_cast<int>(std::count(heard.begin(), heard.end(), name));
}

// A ground plate on the ground layer and a vehicle's sound player above it,
// in a world of its own.
template <class Player>
struct Bench {
    // Holds the objects that the raw pointers below refer to, so those are good only while the
    // world and the object live.
    engine::World world{test::TestOptions()};
    EventsController* hub = nullptr;
    Player* player = nullptr;
    engine::AudioSource* effects = nullptr;
    engine::AudioSource* ground = nullptr;  // the rolling loop
    engine::AudioSource* air = nullptr;     // the bicycle's air loop

    Bench() {
        world.Assemble([&] {
            hub = &world.CreateObject("EventsController").AddComponent<EventsController>();
            engine::SceneObject& plate = world.CreateObject("Ground");
            plate.layer = content::layers::kGround;
            plate.transform().SetPosition({0, -0.5f, 0});  // its top at y = 0
            plate.AddComponent<engine::BoxCollider>(engine::Vec3(50, 1, 50));
            engine::SceneObject& o = world.CreateObject("RiderSounds");
            // 0.1 above the plate is inside the 0.2 limit of the ground test, so the player begins
            // on the ground.
            o.transform().SetPosition({0, 0.1f, 0});
            effects = &o.AddComponent<engine::AudioSource>();
            ground = &o.AddComponent<engine::AudioSource>();
            ground->clip = Marker("roll");
            ground->loop = true;
            // Muted but set to play: as in a real level, the roll runs silently before the ride,
            // and the start event only has to unmute it.
            ground->mute = true;
            ground->playOnEnable = true;
            player = &o.AddComponent<Player>();
            player->SFXAudioSource = *effects;
            // Must name the plate's layer, or the ground test would find nothing below the player.
            player->GroundLayerMask = content::layers::Mask(content::layers::kGround);
            player->OnHitGroundSFX = {Marker("land")};
            player->BoodyImpactSFXs = {Marker("impact")};
            player->ScreamSFX = {Marker("scream1"), Marker("scream2")};
            player->PainSFX = {Marker("pain")};
            player->danceSFX = Marker("dance");
            // Only the bicycle has an air loop. For the skate the pointer stays null, and the
            // shared tests branch on that.
            if constexpr (std::is_same_v<Player, BicycleSFXPlayer>) {
                air = &o.AddComponent<engine::AudioSource>();
                air->clip = Marker("air");
                air->loop = true;
                player->LoopBicycleOnGroundAudioSource = *ground;
                player->LoopBicycleOnAirAudioSource = *air;
                player->OnStartGameSFX = Marker("start");
            } else {
                player->LoopSkatingAudioSource = *ground;
                player->RollOutOfGroundSFX = {Marker("takeoff")};
            }
        });
        world.Frame();
    }
    // The plate's top is at y = 0, so the argument is the exact height above the ground. It also
    // puts x and z back to 0, over the plate.
    void At(float height) {
        player->transform().SetPosition({0, height, 0});
        world.Frame();  // a frame of 1/60 s holds at least one physics step
    }
    std::vector<std::string> heard() const { return Heard(*effects); }
};

template <class Player>
class VehicleSounds : public ::testing::Test {};
using Players = ::testing::Types<SkateSFXPlayer, BicycleSFXPlayer>;
// Runs each typed test below once for the skate and once for the bicycle.
TYPED_TEST_SUITE(VehicleSounds, Players);

TYPED_TEST(VehicleSounds, TakeOffAboveTheLimitAndLandAtIt) {
    Bench<TypeParam> b;
    b.hub->OnStartGame.Raise();
    EXPECT_TRUE(b.ground->isPlaying());
    EXPECT_FALSE(b.ground->mute);
    b.At(0.2f);  // exactly the limit: still on the ground
    EXPECT_FALSE(b.player->isInAir);
    b.At(0.21f);
    EXPECT_TRUE(b.player->isInAir);
    EXPECT_TRUE(b.ground->mute);
    EXPECT_TRUE(b.ground->isPlaying());  // muted, not stopped
    if (b.air) {
        EXPECT_TRUE(b.air->isPlaying());
        EXPECT_FALSE(b.air->mute);
    } else {
        // Without an air loop, the skate marks the take-off with a single sound.
        EXPECT_EQ(CountOf(b.heard(), "takeoff"), 1);
    }
    b.At(3);  // higher still: nothing new
    b.At(0.2f);
    EXPECT_FALSE(b.player->isInAir);
    EXPECT_FALSE(b.ground->mute);
    // One landing for the whole flight, whatever heights it passed through.
    EXPECT_EQ(CountOf(b.heard(), "land"), 1);
    if (b.air) {
        EXPECT_FALSE(b.air->isPlaying());
    }
}

// A ground test that finds nothing changes nothing, and both states are tried: a player in the air
// does not land, and one on the ground does not take off.
TYPED_TEST(VehicleSounds, NoGroundWithinReachLeavesTheStateAlone) {
    Bench<TypeParam> b;
    b.hub->OnStartGame.Raise();
    b.At(0.5f);
    ASSERT_TRUE(b.player->isInAir);
    // Set directly because At() keeps x at 0. The plate is 50 wide, so it ends at x = 25.
    b.player->transform().SetPosition({200, 0.1f, 0});  // past the plate's edge: nothing below
    b.world.Frame();
    EXPECT_TRUE(b.player->isInAir);
    b.player->transform().SetPosition({0, 100.6f, 0});  // the plate more than 100 below
    b.world.Frame();
    EXPECT_TRUE(b.player->isInAir);
    EXPECT_EQ(CountOf(b.heard(), "land"), 0);
    b.At(0.1f);  // ground again
    EXPECT_FALSE(b.player->isInAir);
    // Now from the ground state: height 5 over nothing must not count as a take-off, though 0.21
    // over the plate does.
    b.player->transform().SetPosition({200, 5, 0});
    b.world.Frame();
    EXPECT_FALSE(b.player->isInAir);
}

TYPED_TEST(VehicleSounds, TheEndOfTheRideFreezesTheLoopsUntilARespawn) {
    // Pointers to the hub's event members let one body cover the win, the loss and the crash.
    for (auto end : {&EventsController::OnWinGame, &EventsController::OnLooseGame,
                     &EventsController::OnPlayerTouchObstacles}) {
        // A fresh bench for each event, so that no flag or sound of the previous ending carries
        // over into the counts.
        Bench<TypeParam> b;
        b.hub->OnStartGame.Raise();
        (b.hub->*end).Raise();
        EXPECT_TRUE(b.player->isGameEnded);
        EXPECT_TRUE(b.ground->mute);
        // The bicycle freezes with the roll muted and the air loop playing, the same pair as in
        // flight.
        if (b.air) {
            EXPECT_TRUE(b.air->isPlaying());
        }
        b.At(2);    // no take-off ...
        b.At(0.1f);
        // Forced by hand, since the frozen ground test did not set it at height 2. With the test
        // running, the next move to 0.1 would count as a landing.
        b.player->isInAir = true;
        b.At(0.1f);  // ... and no landing
        EXPECT_EQ(CountOf(b.heard(), "land"), 0);
        EXPECT_EQ(CountOf(b.heard(), "takeoff"), 0);
        b.player->PlayHitGroundSFX();  // the loops stay frozen whatever asks
        EXPECT_TRUE(b.ground->mute);

        // The respawn has to undo the freeze by itself: no frame runs between the event and the
        // checks that follow it.
        b.hub->OnPlayerRespawn.Raise();
        EXPECT_FALSE(b.player->isGameEnded);
        EXPECT_FALSE(b.ground->mute);
        if (b.air) {
            EXPECT_FALSE(b.air->isPlaying());
            EXPECT_EQ(CountOf(b.heard(), "start"), 2);  // the start and the respawn
        }
        b.At(0.5f);
        EXPECT_TRUE(b.player->isInAir);  // the ground test runs again
    }
}

TYPED_TEST(VehicleSounds, TheDanceMusicStartsBeforeTheWinSilencesTheRide) {
    Bench<TypeParam> b;
    b.hub->OnStartGame.Raise();
    b.hub->OnDancePerforming.Raise();
    b.hub->OnWinGame.Raise();
    // The dance is a one-shot on the effects source, so the win, which mutes the roll, leaves it
    // listed.
    EXPECT_EQ(CountOf(b.heard(), "dance"), 1);
    EXPECT_TRUE(b.ground->mute);
}

TYPED_TEST(VehicleSounds, ADestroyedPlayerHearsNoMoreEvents) {
    Bench<TypeParam> b;
    b.world.Destroy(b.player->object());
    b.world.Frame();
    b.hub->OnStartGame.Raise();
    b.hub->OnWinGame.Raise();
    SUCCEED();  // nothing called into the destroyed player (the sanitizer build checks)
}

TEST(CrashSounds, OneScreamPerSceneAndEmptyListsPlayNothing) {
    Bench<SkateSFXPlayer> b;
    // The vehicle's player is also the object that other code reaches through
    // SFXManager::Instance.
    EXPECT_EQ(SFXManager::Instance.get(), b.player);
    b.player->PlayScreamSFX();
    b.player->PlayScreamSFX();
    std::vector<std::string> heard = b.heard();
    // Either scream may be picked, so the two counts are added: two requests must give one sound
    // in total.
    EXPECT_EQ(CountOf(heard, "scream1") + CountOf(heard, "scream2"), 1);
    EXPECT_TRUE(b.player->isScreamSFXPlayed);
    b.player->PainSFX.clear();
    b.player->PlayPainSFX();
    b.player->FinalHitSFX = nullptr;
    b.player->PlayOnHitFinalObstacleSFX();
    // The emptied pain list and the null final-hit clip add nothing, which leaves the one scream
    // from above.
    EXPECT_EQ(b.heard().size(), 1u);
}

// A level with a dead zone across the course: the rider and every bone enter it.
TEST(CrashSounds, ADeadZoneScreamsOnceHoweverManyPartsFallIn) {
    content::LevelData level = test::PlainSlope();
    content::Box zone;
    zone.z = 20;
    zone.size = {12, 3, 4};
    level.deadZones.push_back(zone);
    test::LevelFixture f(level);
    // Markers replace the level's own clips so that each sound stays listed and can be counted by
    // name.
    SFXManager& sfx = *SFXManager::Instance;
    sfx.ScreamSFX = {Marker("scream")};
    sfx.BoodyImpactSFXs = {Marker("impact")};
    sfx.PainSFX = {Marker("pain")};
    f.Start();
    ASSERT_TRUE(f.RunUntil([&] { return f.Saw("lose"); }, 10));
    // Gives the remaining bones another second to fall into the zone, so that a scream repeated
    // for a later part would show up in the count.
    f.Run(1);
    std::vector<std::string> heard = Heard(*sfx.SFXAudioSource);
    EXPECT_EQ(CountOf(heard, "scream"), 1);
    EXPECT_GE(CountOf(heard, "impact"), 1);  // the fall itself: impact, then pain
    EXPECT_GE(CountOf(heard, "pain"), 1);
    // Relies on the one-shots being listed in the order they were played: the impact comes before
    // the scream.
    EXPECT_EQ(heard.front(), "impact");
}

TEST(CoinSound, TenPickupsSpreadThePitchAndEachCutsTheLast) {
    test::LevelFixture f(test::PlainSlope());
    GameManager& game = *GameManager::Instance;
    ASSERT_TRUE(game.audioSource);
    ClipRef ping = Marker("coin");
    // Both start outside the allowed band of 0.95 to 1.05, on the far side, so the first pitch
    // replaces them both.
    float low = 2, high = 0;
    for (int i = 0; i < 10; ++i) {
        game.PlayAudioSFX(ping);
        float p = game.audioSource->pitch;
        EXPECT_GE(p, 0.95f);
        EXPECT_LE(p, 1.05f);
        low = std::min(low, p);
        high = std::max(high, p);
        EXPECT_TRUE(game.audioSource->isPlaying());
        // Read before the next frame runs. The previous ping has already had a frame to advance,
        // so 0 shows that it was cut and the clip restarted.
        EXPECT_EQ(game.audioSource->time(), 0);  // from the start
        f.world->Frame();
    }
    // The band is 0.1 wide. Ten pickups must cover more than 0.03 of it, which a constant pitch
    // would fail.
    EXPECT_GT(high - low, 0.03f);
}

}  // namespace

namespace {

TEST(ButtonClicks, EveryButtonOfTheSceneClicksWhenPressed) {
    engine::World world{test::TestOptions()};
    engine::UiButton* shown = nullptr;
    engine::UiButton* hidden = nullptr;
    UiClickSounds* clicks = nullptr;
    world.Assemble([&] {
        shown = &world.CreateObject("Start").AddComponent<engine::UiButton>();
        engine::SceneObject& later = world.CreateObject("Continue");
        hidden = &later.AddComponent<engine::UiButton>();
        // Inactive while the click sounds start up, yet its press must click too: the search for
        // buttons has to include hidden ones.
        later.SetActive(false);
        engine::SceneObject& o = world.CreateObject("UiClickSounds");
        clicks = &o.AddComponent<UiClickSounds>();
        clicks->clickAudioSource = o.AddComponent<engine::AudioSource>();
        clicks->clickSFX = Marker("click");
    });
    world.Frame();
    shown->Press();
    hidden->Press();
    EXPECT_EQ(Heard(*clicks->clickAudioSource), (std::vector<std::string>{"click", "click"}));
    world.Destroy(clicks->object());
    world.Frame();
    shown->Press();  // no handler left behind
}

}  // namespace

namespace {

TEST(LevelSounds, OnlyPlainNamesOfTheSoundsFolderAreLoaded) {
    EXPECT_NE(content::LoadSound("coin"), nullptr);
    // Begins after the good load, so what it captures comes from the refused names alone.
    engine::LogCapture log;
    for (const char* name : {"", "../sounds/coin", "/etc/passwd", "sounds/coin", "no_such_sound"})
        EXPECT_EQ(content::LoadSound(name), nullptr) << name;
    // Both kinds of refusal must be reported: a name that is empty or a path, and a plain name
    // with no sound behind it.
    EXPECT_TRUE(log.Contains("not the name of a sound"));
    EXPECT_TRUE(log.Contains("is missing"));
}

}  // namespace

namespace {

// A real level: a crash into a wall across the course, then the revive.
TEST(RideSounds, ABicycleCrashSilencesTheRollAndTheReviveRingsTheBellAgain) {
    content::LevelData level = test::PlainSlope(160);
    level.rider.vehicle = content::Vehicle::Bicycle;
    content::SavePointData point;
    point.id = 0;
    // Ahead of the wall at 40, so the ride reaches the save point before the crash and has
    // somewhere to respawn.
    point.z = 12;
    point.spawnZ = 14;
    level.savePoints = {point};
    content::Obstacle wall;
    wall.z = 40;
    wall.size = {12, 1.6f, 1};
    level.obstacles.push_back(wall);
    test::LevelFixture f(level);
    // A cast to a reference throws on a mismatch, so the test ends here if the level built another
    // vehicle's player.
    auto& bike = dynamic_cast<BicycleSFXPlayer&>(*SFXManager::Instance);
    // Replaced before the start, so that the start's ring is already the marker and makes the
    // first of the two counted at the end.
    bike.OnStartGameSFX = Marker("bell");
    engine::AudioSource& rolling = *bike.LoopBicycleOnGroundAudioSource;
    EXPECT_TRUE(rolling.isPlaying());  // from the level's start, silent
    EXPECT_TRUE(rolling.mute);

    f.Start();
    EXPECT_FALSE(rolling.mute);
    ASSERT_TRUE(f.RunUntil([&] { return f.Saw("fall"); }, 20));
    EXPECT_TRUE(rolling.mute);
    EXPECT_TRUE(bike.LoopBicycleOnAirAudioSource->isPlaying());
    ASSERT_TRUE(f.RunUntil([&] { return UIController::Instance->isRevivePageAlreadyBeingDisplayed; }, 20));
    // Pressed only once the revive page is up. No frame runs afterwards, so the sounds must have
    // changed within this call.
    UIController::Instance->OnPressContiniue();
    EXPECT_FALSE(rolling.mute);
    EXPECT_FALSE(bike.LoopBicycleOnAirAudioSource->isPlaying());
    EXPECT_EQ(CountOf(Heard(*bike.SFXAudioSource), "bell"), 2);
}

}  // namespace
