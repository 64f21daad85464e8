// Hears what the game plays: opens the audio device with OpenAL Soft's
// wave-file backend (a configuration written here, once per process) and,
// when finished, reads the written file back as mono samples to measure.
//
// The backend mixes in real time, so a test runs its frames at a real pace
// (Pace) for as long as it wants to hear.
#pragma once

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/audio.h"
#include "support/temp_dir.h"

namespace test {

class WaveCapture {
public:
    static constexpr int kRate = 44100;

    // Opens the device; false when OpenAL cannot (the test then skips).
    bool Open() {
        static TempDir* dir = nullptr;
        if (!dir) {
            // OpenAL Soft reads its configuration once per process, so every
            // capture of the process writes to the same file, each in turn.
            dir = new TempDir;  // lives to the end of the process
            std::ofstream conf(dir->path() / "alsoft.conf");
            conf << "[general]\ndrivers=wave\nchannels=mono\nsample-type=int16\nfrequency=" << kRate
                 << "\n[wave]\nfile=" << (dir->path() / "out.wav").string() << "\n";
            conf.close();
            ::setenv("ALSOFT_CONF", (dir->path() / "alsoft.conf").c_str(), 1);
            ::setenv("ALSOFT_DRIVERS", "wave", 1);
        }
        file_ = dir->path() / "out.wav";
        opened_ = engine::AudioDevice::Open();
        start_ = std::chrono::steady_clock::now();
        return opened_;
    }
    ~WaveCapture() {
        if (opened_) engine::AudioDevice::Close();
    }

    // Seconds of real time since the device opened.
    double Elapsed() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }
    // Sleeps until `seconds` after the device opened.
    void WaitUntil(double seconds) const {
        double left = seconds - Elapsed();
        if (left > 0) std::this_thread::sleep_for(std::chrono::duration<double>(left));
    }

    // Closes the device and reads what it wrote.
    void Finish() {
        double closing = Elapsed();
        if (opened_) engine::AudioDevice::Close();
        opened_ = false;
        samples = Read(file_);
        // The output began a little before Open returned: the file is longer
        // than our clock by that much (less the part period not yet written).
        lead = seconds() - closing;
    }
    // Seconds of output written before Open returned (known after Finish).
    double lead = 0;

    // Root mean square of [from, to) seconds of the output (full scale 1).
    double Rms(double from, double to) const {
        std::size_t a = Index(from), b = Index(to);
        if (b <= a) return 0;
        double sum = 0;
        for (std::size_t i = a; i < b; ++i) sum += samples[i] * samples[i];
        return std::sqrt(sum / static_cast<double>(b - a));
    }
    // Seconds into the output of the first sample louder than level, or -1.
    double FirstSound(double level = 0.01) const {
        for (std::size_t i = 0; i < samples.size(); ++i)
            if (std::fabs(samples[i]) > level) return static_cast<double>(i) / kRate;
        return -1;
    }
    // Amplitude of the frequency hz within [from, to) seconds (Goertzel).
    double Tone(double hz, double from, double to) const {
        std::size_t a = Index(from), b = Index(to);
        if (b <= a) return 0;
        double w = 2 * M_PI * hz / kRate, c = 2 * std::cos(w), s1 = 0, s2 = 0;
        for (std::size_t i = a; i < b; ++i) {
            double s0 = samples[i] + c * s1 - s2;
            s2 = s1;
            s1 = s0;
        }
        double power = s1 * s1 + s2 * s2 - c * s1 * s2;
        return 2 * std::sqrt(std::max(0.0, power)) / static_cast<double>(b - a);
    }
    double seconds() const { return static_cast<double>(samples.size()) / kRate; }

    std::vector<float> samples;  // mono, full scale 1

private:
    std::size_t Index(double seconds) const {
        double i = std::max(0.0, seconds) * kRate;
        return std::min(samples.size(), static_cast<std::size_t>(i));
    }

    // A RIFF/WAVE file of 16-bit or 32-bit float samples, channels mixed down.
    static std::vector<float> Read(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<float> out;
        if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0) return out;
        auto u16 = [&](std::size_t at) {
            std::uint16_t v;
            std::memcpy(&v, bytes.data() + at, 2);
            return v;
        };
        auto u32 = [&](std::size_t at) {
            std::uint32_t v;
            std::memcpy(&v, bytes.data() + at, 4);
            return v;
        };
        int format = 1, channels = 1, bits = 16;
        for (std::size_t at = 12; at + 8 <= bytes.size();) {
            std::uint32_t size = u32(at + 4);
            std::size_t body = at + 8;
            std::size_t end = std::min(bytes.size(), body + size);
            if (std::memcmp(bytes.data() + at, "fmt ", 4) == 0 && end >= body + 16) {
                format = u16(body);
                channels = std::max<int>(1, u16(body + 2));
                bits = u16(body + 14);
                if (format == 0xFFFE && end >= body + 26) format = u16(body + 24);  // extensible
            } else if (std::memcmp(bytes.data() + at, "data", 4) == 0) {
                // A file cut short (size not yet patched) still holds its samples.
                if (size == 0 || size == 0xFFFFFFFFu) end = bytes.size();
                int width = bits / 8;
                std::size_t frame = static_cast<std::size_t>(width * channels);
                for (std::size_t p = body; p + frame <= end; p += frame) {
                    float sum = 0;
                    for (int c = 0; c < channels; ++c) {
                        std::size_t q = p + static_cast<std::size_t>(c * width);
                        if (format == 3 && bits == 32) {
                            float f;
                            std::memcpy(&f, bytes.data() + q, 4);
                            sum += f;
                        } else if (bits == 16) {
                            sum += static_cast<float>(static_cast<std::int16_t>(u16(q))) / 32768.0f;
                        }
                    }
                    out.push_back(sum / static_cast<float>(channels));
                }
            }
            at = body + size + (size & 1);
        }
        return out;
    }

    std::filesystem::path file_;
    bool opened_ = false;
    std::chrono::steady_clock::time_point start_;
};

// A sine tone clip, for tests that listen for it.
inline engine::ClipRef Tone(const std::string& name, double hz, double seconds, float amplitude = 0.5f) {
    int rate = 22050;
    std::vector<std::int16_t> s(static_cast<std::size_t>(seconds * rate));
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<std::int16_t>(amplitude * 32767 * std::sin(2 * M_PI * hz * static_cast<double>(i) / rate));
    return engine::AudioClip::FromSamples(name, std::move(s), 1, rate);
}

}  // namespace test
