#include "content/characters.h"

namespace content {

const std::array<CharacterLook, kCharacterCount>& Characters() {
    static const std::array<CharacterLook, kCharacterCount> table = {{
        // The free rider: average build, orange shirt, blue jeans, yellow helmet; waves.
        {"Rollo", {1, 1, 1, 1, 1},
         {1.0f, 0.80f, 0.64f, 1}, {0.98f, 0.42f, 0.26f, 1}, {0.20f, 0.30f, 0.62f, 1}, {0.95f, 0.95f, 0.95f, 1},
         {1.0f, 0.84f, 0.18f, 1}, Headgear::Helmet, DanceStyle::Wave},
        // Rarod: short legs, a broad heavy body, green hoodie, brown trousers, red beanie; stomps.
        {"Rarod", {0.9f, 1.02f, 0.95f, 1.35f, 1.05f},
         {0.55f, 0.36f, 0.24f, 1}, {0.20f, 0.62f, 0.30f, 1}, {0.42f, 0.30f, 0.20f, 1}, {0.15f, 0.15f, 0.15f, 1},
         {0.85f, 0.12f, 0.16f, 1}, Headgear::Beanie, DanceStyle::Stomp},
        // Viriv: tall and slim, violet top, white trousers, a long red ponytail that swings; twirls.
        {"Viriv", {1.12f, 1.06f, 1.08f, 0.8f, 0.95f},
         {0.98f, 0.86f, 0.76f, 1}, {0.55f, 0.25f, 0.80f, 1}, {0.94f, 0.94f, 0.90f, 1}, {0.55f, 0.25f, 0.80f, 1},
         {0.85f, 0.28f, 0.12f, 1}, Headgear::Ponytail, DanceStyle::Twirl},
        // Kiko: small with a big head and a round black afro, yellow raincoat, teal trousers; bounces.
        {"Kiko", {0.84f, 0.88f, 0.9f, 1.0f, 1.22f},
         {0.78f, 0.56f, 0.40f, 1}, {1.0f, 0.82f, 0.12f, 1}, {0.10f, 0.62f, 0.62f, 1}, {0.90f, 0.20f, 0.25f, 1},
         {0.08f, 0.07f, 0.07f, 1}, Headgear::Afro, DanceStyle::Bounce},
    }};
    return table;
}

const CharacterLook& CharacterAt(int index) {
    if (index < 0 || index >= kCharacterCount) return Characters()[0];
    return Characters()[static_cast<std::size_t>(index)];
}

}  // namespace content
