#include "content/world_look.h"

namespace content {

namespace {

// City at dusk: a deep sky going orange at the horizon, a low warm sun, and
// the windows lit. Desert at noon: a pale hot sky and a high white sun over
// the sand. Green hills on a fresh morning: blue sky, soft haze.
const WorldLook kLooks[] = {
    {"city",
     {0.16f, 0.2f, 0.45f, 1}, {0.98f, 0.62f, 0.45f, 1}, {0.72f, 0.52f, 0.52f, 1}, 50, 230,
     {1.0f, 0.8f, 0.6f, 1}, 1.0f, {0.52f, 0.5f, 0.64f, 1}, {22, -55, 0},
     {0.34f, 0.35f, 0.4f, 1}, {0.95f, 0.95f, 0.9f, 1}, {0.92f, 0.2f, 0.2f, 1},
     {0.62f, 0.6f, 0.6f, 1}, {0.38f, 0.37f, 0.4f, 1}, {0.3f, 0.3f, 0.34f, 1}},
    {"desert",
     {0.3f, 0.55f, 0.92f, 1}, {0.98f, 0.9f, 0.74f, 1}, {0.95f, 0.85f, 0.68f, 1}, 70, 260,
     {1.0f, 0.96f, 0.86f, 1}, 1.15f, {0.55f, 0.5f, 0.45f, 1}, {62, -30, 0},
     {0.36f, 0.34f, 0.36f, 1}, {1.0f, 0.85f, 0.2f, 1}, {0.95f, 0.95f, 0.95f, 1},
     {0.93f, 0.8f, 0.58f, 1}, {0.9f, 0.72f, 0.46f, 1}, {0.85f, 0.62f, 0.4f, 1}},
    {"hills",
     {0.28f, 0.52f, 0.95f, 1}, {0.82f, 0.92f, 1.0f, 1}, {0.78f, 0.88f, 0.95f, 1}, 60, 240,
     {1.0f, 0.97f, 0.88f, 1}, 1.0f, {0.45f, 0.52f, 0.6f, 1}, {45, -40, 0},
     {0.4f, 0.41f, 0.45f, 1}, {0.98f, 0.98f, 0.98f, 1}, {0.98f, 0.98f, 0.98f, 1},
     {0.42f, 0.62f, 0.25f, 1}, {0.38f, 0.66f, 0.28f, 1}, {0.3f, 0.55f, 0.26f, 1}},
};

}  // namespace

const WorldLook& LookOf(WorldKind kind) { return kLooks[static_cast<int>(kind)]; }

std::optional<WorldKind> WorldNamed(const std::string& name) {
    for (int i = 0; i < 3; ++i)
        if (name == kLooks[i].name) return static_cast<WorldKind>(i);
    return std::nullopt;
}

const char* WorldName(WorldKind kind) { return LookOf(kind).name; }

}  // namespace content
