/*
 * Keeps the one list of item kinds, sorted by order and then by table name. Kinds enter it through
 * RegisterItemKind while namespace-scope variables are initialised; ParseLevel later walks it to
 * read a level, and LevelFormat joins its examples into the documentation.
 */
#include "content/level_items.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace content {

namespace {

std::vector<ItemKind>& Registry() {
    // Created on first call, so a kind can register from its own file whichever file is
    // initialised first.
    static std::vector<ItemKind> kinds;
    return kinds;
}

}  // namespace

bool RegisterItemKind(ItemKind kind) {
    std::vector<ItemKind>& kinds = Registry();
    for (const ItemKind& k : kinds) {
        if (k.table == kind.table) {
            std::fprintf(stderr, "level item kind '%s' is registered twice\n", kind.table.c_str());
            std::abort();
        }
    }
    // Kept in order as they come, so that reading the list never changes it.
    auto at = std::find_if(kinds.begin(), kinds.end(), [&](const ItemKind& k) {
        // Finds the first kind that must come after the new one: 130 goes before an existing 140,
        // and equal orders are settled by name. If there is none, the new kind goes to the end.
        return k.order > kind.order || (k.order == kind.order && k.table > kind.table);
    });
    kinds.insert(at, std::move(kind));
    return true;
}

const std::vector<ItemKind>& ItemKinds() { return Registry(); }

std::string LevelFormat() {
    std::string out;
    for (const ItemKind& k : ItemKinds()) {
        if (k.format.empty()) continue;
        if (!out.empty()) out += "\n";
        out += k.format;
        if (out.back() != '\n') out += "\n";
    }
    return out;
}

}  // namespace content
