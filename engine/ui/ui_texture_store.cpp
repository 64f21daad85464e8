/*
 * Keeps UI textures by id. The store's version rises with each change, and a texture's own version
 * when its pixels are replaced, so a holder of copies can tell what is stale.
 */
#include <utility>

#include "engine/ui/ui.h"

namespace engine {

int UiTextureStore::Add(int width, int height, std::vector<std::uint8_t> rgba) {
    int id = nextId_++;
    UiTexture& t = textures_[id];
    t.id = id;
    t.width = width;
    t.height = height;
    t.rgba = std::move(rgba);
    ++version_;
    return id;
}

// The id stays the same, so quads that refer to it need no update. An unknown id changes nothing
// and returns false.
bool UiTextureStore::Replace(int id, int width, int height, std::vector<std::uint8_t> rgba) {
    auto it = textures_.find(id);
    if (it == textures_.end()) return false;
    it->second.width = width;
    it->second.height = height;
    it->second.rgba = std::move(rgba);
    ++it->second.version;
    ++version_;
    return true;
}

void UiTextureStore::Remove(int id) {
    if (textures_.erase(id) > 0) ++version_;
}

const UiTexture* UiTextureStore::Find(int id) const {
    auto it = textures_.find(id);
    return it == textures_.end() ? nullptr : &it->second;
}

}  // namespace engine
