// The showcase's ambient sound starts after its delay, from silence, and
// fades up a fixed step per frame to full volume.
#include <gtest/gtest.h>

#include "content/level_sounds.h"
#include "mystery/mystery_scene_audio_load.h"
#include "support/probe.h"

TEST(MysterySceneAudio, StartsAfterTheDelayAndFadesUpAStepPerFrame) {
    engine::World world(test::TestOptions());
    engine::AudioSource* ambient = nullptr;
    MysterySceneAudioLoad* load = nullptr;
    world.Assemble([&] {
        engine::SceneObject& o = world.CreateObject("Ambient");
        ambient = &o.AddComponent<engine::AudioSource>();
        ambient->clip = engine::AudioClip::FromSamples("ambient", std::vector<std::int16_t>(8000), 1, 8000);
        ambient->loop = true;
        ambient->volume = 0.7f;  // whatever the designer left: the fade starts from silence
        load = &o.AddComponent<MysterySceneAudioLoad>();
        load->helliAudio = *ambient;
        load->delayTime = 0.5f;
        load->volumeFadeSpeed = 0.25f;
    });
    world.RunFrames(29);  // 0.48 s
    EXPECT_FALSE(ambient->isPlaying());
    EXPECT_FALSE(load->isPlayingEnabled);
    world.RunFrames(1);  // the delayed call runs after this frame's per-frame step
    EXPECT_TRUE(load->isPlayingEnabled);
    EXPECT_TRUE(ambient->isPlaying());
    EXPECT_EQ(ambient->volume, 0.0f);
    for (float expected : {0.25f, 0.5f, 0.75f, 1.0f}) {
        world.Frame();
        EXPECT_FLOAT_EQ(ambient->volume, expected);
    }
    EXPECT_FALSE(load->enabled());  // done: full volume, no more steps
    world.RunFrames(3);
    EXPECT_FLOAT_EQ(ambient->volume, 1.0f);
    EXPECT_TRUE(ambient->isPlaying());
}

TEST(MysterySceneAudio, TheShowcaseAmbientLoopFadesInFromItsOwnClip) {
    engine::World world(test::TestOptions());
    world.Assemble([&] { content::BuildShowcaseAmbient(world); });
    auto* load = world.Find("MysterySceneAudioLoad")->GetComponent<MysterySceneAudioLoad>();
    ASSERT_TRUE(load->helliAudio);
    EXPECT_EQ(load->helliAudio->clip->name(), "mystery_ambient_loop");
    world.RunFor(3);
    EXPECT_TRUE(load->helliAudio->isPlaying());
    EXPECT_TRUE(load->helliAudio->loop);
    EXPECT_FLOAT_EQ(load->helliAudio->volume, 1.0f);
}
