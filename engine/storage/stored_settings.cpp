#include "engine/storage/key_value_file.h"
#include "engine/storage/storage.h"

#include <cmath>

#include "engine/core/log.h"

namespace engine {

StoredSettings::StoredSettings(World& world)
    : file_(std::make_unique<KeyValueFile>(KeyValueFile::PathInDataDir(world, "settings.db"),
                                          KeyValueFile::DurabilityIn(world))) {}

StoredSettings::~StoredSettings() = default;

// True for a value of any type, including a non-finite float that GetFloat reports as absent.
bool StoredSettings::HasKey(std::string_view key) const {
    return file_->Find(key) != nullptr;
}

int StoredSettings::GetInt(std::string_view key, int absent) const {
    const std::int32_t* v = file_->FindAs<std::int32_t>(key);
    return v ? *v : absent;
}

float StoredSettings::GetFloat(std::string_view key, float absent) const {
    // A value no reader can use (not a number, infinite) reads as absent;
    // the store said so when it loaded or was given one.
    const float* v = file_->FindAs<float>(key);
    return v && std::isfinite(*v) ? *v : absent;
}

// The result is a new string, so it stays valid after the key is changed or deleted.
std::string StoredSettings::GetString(std::string_view key, std::string_view absent) const {
    const std::string* v = file_->FindAs<std::string>(key);
    return v ? *v : std::string(absent);
}

void StoredSettings::SetInt(std::string_view key, int value) {
    file_->Put(key, StoredValue(std::int32_t{value}));
}

void StoredSettings::SetFloat(std::string_view key, float value) {
    if (!std::isfinite(value)) {
        // One flag serves every key for the life of the process, so after the first bad value
        // later ones are stored without a log line.
        static bool warned = false;
        if (!warned)
            Log::Error("stored setting '{}' is given {}, not a finite number; it will read as absent", key, value);
        warned = true;
    }
    // Reached for non-finite values too: they replace what the key held, so GetFloat then gives
    // absent rather than the previous number.
    file_->Put(key, StoredValue(value));
}

void StoredSettings::SetString(std::string_view key, std::string_view value) {
    file_->Put(key, StoredValue(std::string(value)));
}

void StoredSettings::DeleteKey(std::string_view key) {
    file_->Erase(key);
}

void StoredSettings::DeleteAll() {
    file_->EraseAll();
}

StoredSettings& Settings() {
    return World::Current().Subsystem<StoredSettings>();
}

StoredEntries StoredSettings::Entries() const {
    StoredEntries out;
    for (const auto& [key, value] : file_->values()) out.emplace_back(key, value);
    return out;
}

}  // namespace engine
