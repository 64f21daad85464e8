// The four characters of the shop, in the shop's order: their names, builds,
// colours, hair or headgear and dances. Index 0 is the free rider every
// player starts with. The rig builder sizes the rider's bones from the build
// of the character in use and dresses it with each character's look; the
// shop builds a standing figure of each.
#pragma once

#include <array>
#include <string>

#include "engine/graphics/graphics.h"

namespace content {

enum class Headgear { Helmet, Beanie, Ponytail, Afro };
enum class DanceStyle { Wave, Stomp, Twirl, Bounce };

// Proportions against the first rider's (1 = the same).
struct Build {
    float legs = 1;   // leg bones' length
    float torso = 1;  // spine length and shoulder height
    float arms = 1;   // arm bones' length
    float width = 1;  // thickness of the body and limbs, shoulder width
    float head = 1;   // head size
};

struct CharacterLook {
    const char* name;
    Build build;
    engine::Color skin, shirt, pants, shoes, hair;
    Headgear headgear;
    DanceStyle dance;
};

inline constexpr int kCharacterCount = 4;
const std::array<CharacterLook, kCharacterCount>& Characters();
// The character at `index`; the first one for an index out of range.
const CharacterLook& CharacterAt(int index);

}  // namespace content
