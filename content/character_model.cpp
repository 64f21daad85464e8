/*
 * Passes the model's activation on to its listed parts, skipping references that are empty.
 */
#include "content/character_model.h"

namespace content {

void CharacterModel::Enabled() {
    for (auto& p : parts)
        if (p) p->SetActive(true);
}

void CharacterModel::Disabled() {
    for (auto& p : parts)
        if (p) p->SetActive(false);
}

}  // namespace content
