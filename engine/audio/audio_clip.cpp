#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include <cstdlib>
#include <map>

#include "engine/audio/audio.h"

namespace engine {

AudioClip::AudioClip(std::string name, std::vector<std::int16_t> samples, int channels, int sampleRate)
    : name_(std::move(name)), samples_(std::move(samples)), channels_(channels), sampleRate_(sampleRate) {}

ClipRef AudioClip::FromSamples(std::string name, std::vector<std::int16_t> samples, int channels, int sampleRate) {
    if (channels < 1 || channels > 2 || sampleRate <= 0) return nullptr;
    return std::make_shared<const AudioClip>(std::move(name), std::move(samples), channels, sampleRate);
}

ClipRef AudioClip::Load(const std::filesystem::path& path) {
    // Decoded once per process: every scene that names the file shares it.
    static std::map<std::string, ClipRef> decoded;
    std::error_code ec;
    std::filesystem::path key = std::filesystem::weakly_canonical(path, ec);
    if (ec) key = path;
    if (auto it = decoded.find(key.string()); it != decoded.end()) return it->second;

    if (path.empty() || !std::filesystem::is_regular_file(path, ec)) {
        Log::Error("cannot read the sound '{}': no such file", path.string());
        return nullptr;
    }
    int channels = 0, rate = 0;
    short* pcm = nullptr;
    int frames = stb_vorbis_decode_filename(path.c_str(), &channels, &rate, &pcm);
    if (frames <= 0 || channels < 1 || channels > 2 || rate <= 0) {
        std::free(pcm);
        Log::Error("cannot read the sound '{}': not an OGG Vorbis file of one or two channels", path.string());
        return nullptr;
    }
    std::vector<std::int16_t> samples(pcm, pcm + static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels));
    std::free(pcm);
    auto clip = std::make_shared<const AudioClip>(path.stem().string(), std::move(samples), channels, rate);
    decoded.emplace(key.string(), clip);
    return clip;
}

}  // namespace engine
