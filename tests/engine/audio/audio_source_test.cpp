// Audio sources keep their own state (playing, playhead, mute, volume) on the
// world's frame time, with or without an output device.
#include <gtest/gtest.h>

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include <cstdlib>
#include <fstream>

#include "engine/audio/audio.h"
#include "support/probe.h"
#include "support/wave_capture.h"

namespace {

struct Speaker {
    engine::World world{test::TestOptions()};
    engine::AudioSource& source = world.CreateObject("Speaker").AddComponent<engine::AudioSource>();
};

TEST(AudioSource, AClipPlaysToItsEndAndALoopGoesOn) {
    Speaker s;
    s.source.clip = test::Tone("beep", 440, 0.5);
    s.source.Play();
    EXPECT_TRUE(s.source.isPlaying());
    s.world.RunFrames(15);  // 0.25 s
    EXPECT_NEAR(s.source.time(), 0.25, 1e-6);
    s.world.RunFrames(16);
    EXPECT_FALSE(s.source.isPlaying());

    s.source.loop = true;
    s.source.Play();
    s.world.RunFrames(45);  // 0.75 s: once round and half again
    EXPECT_TRUE(s.source.isPlaying());
    EXPECT_NEAR(s.source.time(), 0.25, 1e-6);
}

TEST(AudioSource, MutedStillPlaysAndPitchSetsThePace) {
    Speaker s;
    s.source.clip = test::Tone("beep", 440, 0.5);
    s.source.mute = true;
    s.source.pitch = 2;
    s.source.Play();
    s.world.RunFrames(12);  // 0.2 s at double speed
    EXPECT_TRUE(s.source.isPlaying());
    EXPECT_NEAR(s.source.time(), 0.4, 1e-6);
    s.world.RunFrames(4);
    EXPECT_FALSE(s.source.isPlaying());
}

TEST(AudioSource, OneShotsOverlapAndStopWithTheSource) {
    Speaker s;
    auto a = test::Tone("a", 440, 0.5), b = test::Tone("b", 660, 0.2);
    s.source.PlayOneShot(a);
    s.world.RunFrames(3);
    s.source.PlayOneShot(b);
    s.source.PlayOneShot(b);
    EXPECT_EQ(s.source.oneShots(), (std::vector<const engine::AudioClip*>{a.get(), b.get(), b.get()}));
    EXPECT_FALSE(s.source.isPlaying());  // one-shots are not the source's clip
    s.world.RunFrames(13);               // b's are over
    EXPECT_EQ(s.source.oneShots(), (std::vector<const engine::AudioClip*>{a.get()}));
    s.source.Stop();
    EXPECT_TRUE(s.source.oneShots().empty());
}

TEST(AudioSource, NothingPlaysWithoutAClipOrWhileDisabled) {
    Speaker s;
    s.source.Play();
    s.source.PlayOneShot(nullptr);
    EXPECT_FALSE(s.source.isPlaying());
    EXPECT_TRUE(s.source.oneShots().empty());

    s.source.clip = test::Tone("beep", 440, 1);
    s.source.loop = true;
    s.source.Play();
    s.source.SetEnabled(false);  // disabling stops
    EXPECT_FALSE(s.source.isPlaying());
    s.source.Play();
    s.source.PlayOneShot(s.source.clip);
    EXPECT_FALSE(s.source.isPlaying());
    EXPECT_TRUE(s.source.oneShots().empty());

    s.source.playOnEnable = true;
    s.source.SetEnabled(true);
    EXPECT_TRUE(s.source.isPlaying());
}

TEST(AudioSource, ADestroyedSourceIsForgotten) {
    Speaker s;
    s.source.clip = test::Tone("beep", 440, 1);
    s.source.Play();
    s.world.Destroy(s.source.object());
    s.world.RunFrames(2);  // the system no longer advances it
    SUCCEED();
}

TEST(AudioSource, TheSoundsGeneratorLeavesTheWorldsDrawsAlone) {
    float expected = 0;
    {
        engine::World quiet(test::TestOptions(42));
        expected = engine::Random::Value();
    }
    std::vector<float> pitches;
    {
        engine::World loud(test::TestOptions(42));
        for (int i = 0; i < 5; ++i) pitches.push_back(engine::AudioRandom::Range(0.95f, 1.05f));
        EXPECT_EQ(engine::Random::Value(), expected);
    }
    engine::World again(test::TestOptions(42));
    for (float p : pitches) EXPECT_EQ(engine::AudioRandom::Range(0.95f, 1.05f), p);  // seeded from the run
}

TEST(AudioDevice, AMissingDeviceSaysSoOnceAndEverythingGoesOn) {
    // Only OpenAL Soft's own backends are tried (no system sound server is
    // probed), and none of them has an output of this name.
    ::setenv("ALSOFT_DRIVERS", "null", 0);
    engine::LogCapture log;
    EXPECT_FALSE(engine::AudioDevice::Open("no such output"));
    EXPECT_FALSE(engine::AudioDevice::IsOpen());
    EXPECT_TRUE(log.Contains("no sound device"));
    Speaker s;
    s.source.clip = test::Tone("beep", 440, 0.5);
    engine::AudioListener::SetVolume(0);
    s.source.Play();
    s.world.RunFrames(6);
    EXPECT_TRUE(s.source.isPlaying());
    EXPECT_EQ(engine::AudioListener::Volume(), 0.0f);
}

TEST(AudioClip, DecodesOggOnceAndRefusesOtherFiles) {
    test::TempDir dir;
    {
        std::ofstream bad(dir.path() / "bad.ogg");
        bad << "not a sound";
    }
    engine::LogCapture log;
    EXPECT_EQ(engine::AudioClip::Load(dir.path() / "bad.ogg"), nullptr);
    EXPECT_EQ(engine::AudioClip::Load(dir.path() / "missing.ogg"), nullptr);
    EXPECT_TRUE(log.Contains("cannot read the sound"));

    auto path = std::filesystem::path(TR_SOURCE_DIR) / "tests/engine/audio/ping.ogg";
    engine::ClipRef clip = engine::AudioClip::Load(path);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip, engine::AudioClip::Load(path));  // shared
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_NEAR(clip->length(), 0.25, 0.01);
    EXPECT_EQ(clip->name(), "ping");
}

// A loaded clip knows its length from the file's headers and decodes its
// samples only when they are asked for: for every sound the game ships, both
// are what decoding the whole file gives.
TEST(AudioClip, ALoadedClipIsTheWholeFilesDecode) {
    const auto folder = std::filesystem::path(TR_SOURCE_DIR) / "assets/sounds";
    int checked = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".ogg") continue;
        SCOPED_TRACE(entry.path().filename().string());
        int channels = 0, rate = 0;
        short* pcm = nullptr;
        const int frames = stb_vorbis_decode_filename(entry.path().c_str(), &channels, &rate, &pcm);
        ASSERT_GT(frames, 0);
        std::vector<std::int16_t> fresh(pcm, pcm + static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels));
        std::free(pcm);

        engine::ClipRef clip = engine::AudioClip::Load(entry.path());
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->frames(), static_cast<std::size_t>(frames));
        EXPECT_EQ(clip->channels(), channels);
        EXPECT_EQ(clip->sampleRate(), rate);
        EXPECT_EQ(clip->samples(), fresh);
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

}  // namespace
