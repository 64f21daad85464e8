// What reaches the output device, heard through OpenAL Soft's wave-file
// backend: frames run at a real pace while the device mixes.
#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "support/probe.h"
#include "support/wave_capture.h"

namespace {

constexpr double kQuiet = 0.002;  // RMS of an output with nothing in it

// A world with a speaker, driven at 60 frames per real second.
struct Stage {
    test::WaveCapture wave;
    engine::World world{test::TestOptions()};
    engine::AudioSource& source = world.CreateObject("Speaker").AddComponent<engine::AudioSource>();
    int frames = 0;

    bool Open() { return wave.Open(); }
    void RunUntil(double seconds) {
        while (frames / 60.0 < seconds) {
            world.Frame();
            ++frames;
            wave.WaitUntil(frames / 60.0);
        }
    }
};

#define OPEN_OR_SKIP(stage) \
    if (!(stage).Open()) GTEST_SKIP() << "OpenAL cannot open its wave-file output here"

TEST(AudioOutput, AOneShotIsHeardAndSilenceIsNot) {
    Stage s;
    OPEN_OR_SKIP(s);
    s.RunUntil(0.2);
    double before = s.wave.Elapsed();
    s.source.PlayOneShot(test::Tone("beep", 440, 0.3));
    s.RunUntil(0.8);
    s.wave.Finish();
    EXPECT_LT(s.wave.Rms(0, before - 0.02), kQuiet);
    double heard = s.wave.FirstSound();
    ASSERT_GT(heard, 0);
    EXPECT_GT(s.wave.Tone(440, heard + 0.05, heard + 0.25), 0.2);
    // It starts within a frame or two of the call, and ends with the clip.
    EXPECT_LT(heard - before, 0.08);
    EXPECT_LT(s.wave.Rms(heard + 0.35, heard + 0.45), kQuiet);
}

TEST(AudioOutput, MutedSourcesAndAZeroMasterVolumeAreSilent) {
    for (bool muteTheSource : {true, false}) {
        SCOPED_TRACE(muteTheSource ? "muted source" : "master volume 0");
        Stage s;
        OPEN_OR_SKIP(s);
        if (muteTheSource) s.source.mute = true;
        else engine::AudioListener::SetVolume(0);
        s.source.clip = test::Tone("hum", 220, 0.4);
        s.source.loop = true;
        s.source.Play();
        s.source.PlayOneShot(test::Tone("beep", 440, 0.3));
        s.RunUntil(0.5);
        EXPECT_TRUE(s.source.isPlaying());
        s.wave.Finish();
        ASSERT_GT(s.wave.seconds(), 0.3);
        EXPECT_LT(s.wave.Rms(0, s.wave.seconds()), kQuiet);
    }
}

TEST(AudioOutput, TwoOneShotsSoundTogether) {
    Stage s;
    OPEN_OR_SKIP(s);
    s.RunUntil(0.1);
    s.source.PlayOneShot(test::Tone("low", 440, 0.6, 0.3f));
    s.RunUntil(0.25);
    s.source.PlayOneShot(test::Tone("high", 1000, 0.3, 0.3f));
    s.RunUntil(0.9);
    s.wave.Finish();
    double start = s.wave.FirstSound();
    ASSERT_GT(start, 0);
    // While both play, both tones are in the output at full strength.
    double from = start + 0.2, to = start + 0.4;
    EXPECT_GT(s.wave.Tone(440, from, to), 0.15);
    EXPECT_GT(s.wave.Tone(1000, from, to), 0.15);
    // Before the second starts, only the first.
    EXPECT_LT(s.wave.Tone(1000, start + 0.02, start + 0.12), 0.02);
}

TEST(AudioOutput, ALoopKeepsGoingPastItsClip) {
    Stage s;
    OPEN_OR_SKIP(s);
    s.source.clip = test::Tone("hum", 300, 0.1);
    s.source.loop = true;
    s.source.Play();
    s.RunUntil(0.7);
    s.wave.Finish();
    double start = s.wave.FirstSound();
    ASSERT_GE(start, 0);
    for (double t = start + 0.05; t < start + 0.55; t += 0.1) EXPECT_GT(s.wave.Rms(t, t + 0.05), 0.1) << "at " << t;
}

}  // namespace
