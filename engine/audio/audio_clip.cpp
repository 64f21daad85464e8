/*
 * Turns sample data or OGG Vorbis files into shared, read-only clips. Load takes a clip's format
 * and frame count from the headers and leaves decoding to the first samples() call; when the
 * headers give no usable count it decodes at once. The frame count set at construction is what
 * length() rests on, so samples() fits what it decodes to that count. Neither the table of loaded
 * clips nor the late decode takes a lock.
 */
#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include <cstdlib>
#include <map>

#include "engine/audio/audio.h"

namespace engine {

// frames_ is counted from the member samples_, which is declared, and so filled, before it. An
// incomplete last frame is not counted: 5 samples in 2 channels give 2 frames. file_ stays empty,
// which tells samples() there is nothing to decode.
AudioClip::AudioClip(std::string name, std::vector<std::int16_t> samples, int channels, int sampleRate)
    : name_(std::move(name)),
      samples_(std::move(samples)),
      frames_(channels > 0 ? samples_.size() / static_cast<std::size_t>(channels) : 0),
      channels_(channels),
      sampleRate_(sampleRate) {}

AudioClip::AudioClip(std::string name, std::filesystem::path file, std::size_t frames, int channels, int sampleRate)
    : name_(std::move(name)), file_(std::move(file)), frames_(frames), channels_(channels), sampleRate_(sampleRate) {}

ClipRef AudioClip::FromSamples(std::string name, std::vector<std::int16_t> samples, int channels, int sampleRate) {
    if (channels < 1 || channels > 2 || sampleRate <= 0) return nullptr;
    return std::make_shared<const AudioClip>(std::move(name), std::move(samples), channels, sampleRate);
}

const std::vector<std::int16_t>& AudioClip::samples() const {
    if (decoded_ || file_.empty()) return samples_;
    // Set before the attempt, so a file that fails is neither decoded nor reported again.
    decoded_ = true;
    {
        int channels = 0, rate = 0;
        short* pcm = nullptr;
        int frames = stb_vorbis_decode_filename(file_.c_str(), &channels, &rate, &pcm);
        if (frames > 0 && channels == channels_)
            samples_.assign(pcm, pcm + static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels));
        else
            Log::Error("cannot decode the sound '{}': it plays silently", file_.string());
        // pcm is still null if the decoder failed early, which free accepts. The resize below then
        // pads or cuts: 44000 mono frames decoded for a clip of 44100 get 100 zeros, and a failed
        // decode gives all zeros.
        std::free(pcm);
        // The length the clip has had since it was loaded holds: the playheads ran by it.
        samples_.resize(frames_ * static_cast<std::size_t>(channels_), 0);
    }
    return samples_;
}

ClipRef AudioClip::Load(const std::filesystem::path& path) {
    // Loaded once per process: every scene that names the file shares it.
    static std::map<std::string, ClipRef> loaded;
    std::error_code ec;
    // Different spellings of one path, such as a/../b.ogg and b.ogg, come to the same key.
    std::filesystem::path key = std::filesystem::weakly_canonical(path, ec);
    if (ec) key = path;
    if (auto it = loaded.find(key.string()); it != loaded.end()) return it->second;

    if (path.empty() || !std::filesystem::is_regular_file(path, ec)) {
        // Failures are not stored in the table, so a later call looks at the disk again.
        Log::Error("cannot read the sound '{}': no such file", path.string());
        return nullptr;
    }
    // The headers say what the clip is; its length is the last page's sample
    // position, which for a file that does not give one is found by decoding.
    int error = 0;
    stb_vorbis* file = stb_vorbis_open_filename(path.c_str(), &error, nullptr);
    int channels = 0, rate = 0;
    std::size_t frames = 0;
    if (file) {
        stb_vorbis_info info = stb_vorbis_get_info(file);
        channels = info.channels;
        rate = static_cast<int>(info.sample_rate);
        frames = stb_vorbis_stream_length_in_samples(file);
        stb_vorbis_close(file);
    }
    ClipRef clip;
    // file is already closed here and is only tested for null.
    if (file && frames > 0 && channels >= 1 && channels <= 2 && rate > 0) {
        clip = std::make_shared<const AudioClip>(path.stem().string(), path, frames, channels, rate);
    } else {
        short* pcm = nullptr;
        int decoded = stb_vorbis_decode_filename(path.c_str(), &channels, &rate, &pcm);
        if (decoded <= 0 || channels < 1 || channels > 2 || rate <= 0) {
            std::free(pcm);
            Log::Error("cannot read the sound '{}': not an OGG Vorbis file of one or two channels", path.string());
            return nullptr;
        }
        std::vector<std::int16_t> samples(pcm, pcm + static_cast<std::size_t>(decoded) * static_cast<std::size_t>(channels));
        std::free(pcm);
        clip = std::make_shared<const AudioClip>(path.stem().string(), std::move(samples), channels, rate);
    }
    // The table keeps a reference, so a loaded clip lives until the process ends.
    loaded.emplace(key.string(), clip);
    return clip;
}

}  // namespace engine
