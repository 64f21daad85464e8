#include "setpieces/characters_manager.h"

#include "economy/progress_keys.h"
#include "engine/storage/storage.h"

namespace keys = progress_keys;

void CharactersManager::Enabled() {
    int i = engine::Save().LoadInt(keys::CharacterInUse, keys::kCharacterInUseAbsent);
    // A stored index with no model (a damaged or foreign save) shows the
    // first character rather than no rider at all.
    if (i < 0 || i >= static_cast<int>(characters.size()) || !characters[static_cast<std::size_t>(i)]) {
        engine::Log::Error("\"CharacterInUse\" is {}, but there are {} character models; showing the first", i,
                           characters.size());
        i = 0;
    }
    if (characters.empty() || !characters[static_cast<std::size_t>(i)]) return;
    characters[static_cast<std::size_t>(i)]->SetActive(true);
}
