#include "engine/storage/key_value_file.h"
#include "engine/storage/storage.h"

namespace engine {

SaveFile::SaveFile(World& world)
    : file_(std::make_unique<KeyValueFile>(KeyValueFile::PathInDataDir(world, "save.db"),
                                          KeyValueFile::DurabilityIn(world))) {}

// Defined here because unique_ptr needs the complete KeyValueFile to delete it, and storage.h only
// declares that class.
SaveFile::~SaveFile() = default;

void SaveFile::SaveInt(std::string_view key, int value) {
    file_->Put(key, StoredValue(std::int32_t{value}));
}

int SaveFile::LoadInt(std::string_view key, int absent) const {
    const std::int32_t* v = file_->FindAs<std::int32_t>(key);
    return v ? *v : absent;
}

void SaveFile::SaveBool(std::string_view key, bool value) {
    file_->Put(key, StoredValue(value));
}

bool SaveFile::LoadBool(std::string_view key, bool absent) const {
    const bool* v = file_->FindAs<bool>(key);
    return v ? *v : absent;
}

// Looks at the key alone, so it can be true while LoadInt gives absent, as for a key saved by
// SaveBool.
bool SaveFile::KeyExists(std::string_view key) const {
    return file_->Find(key) != nullptr;
}

void SaveFile::DeleteFile() {
    file_->RemoveFile();
}

SaveFile& Save() {
    return World::Current().Subsystem<SaveFile>();
}

// Copies the entries, so later saves leave the result unchanged.
StoredEntries SaveFile::Entries() const {
    StoredEntries out;
    for (const auto& [key, value] : file_->values()) out.emplace_back(key, value);
    return out;
}

}  // namespace engine
