// The window's input source, fed with events as the window system sends them.
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/render/render.h"
#include "render_support.h"

namespace {

void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }

TEST(RenderWindowInput, EventsBecomeTheWorldsInput) {
    engine::World world;
    auto& renderer = world.Subsystem<engine::Renderer>();
    TR_OPEN_OR_SKIP(renderer, test::Offscreen(200, 100));
    engine::Window& window = *renderer.window();
    world.SetInputSource(window.MakeInputSource(world));
    engine::InputState& in = world.input();

    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = 20;
    e.motion.y = 10;  // from the top
    Push(e);
    e = {};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 20;
    e.button.y = 10;
    Push(e);
    e = {};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_f;
    Push(e);
    world.Frame();
    EXPECT_EQ(in.screenWidth, 200);
    EXPECT_EQ(in.screenHeight, 100);
    EXPECT_NEAR(in.pointer.x, 20.5, 1e-3);
    EXPECT_NEAR(in.pointer.y, 89.5, 1e-3);  // from the bottom
    EXPECT_TRUE(in.pointerDown);
    EXPECT_TRUE(engine::Input::KeyDown(engine::Key::F));

    e = {};
    e.type = SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    Push(e);
    e = {};
    e.type = SDL_FINGERDOWN;
    e.tfinger.x = 0.75f;
    e.tfinger.y = 0.25f;
    Push(e);
    world.Frame();
    // The button came up, then a finger went down, in the same frame.
    EXPECT_TRUE(in.pointerUp);
    EXPECT_TRUE(in.pointerDown);
    EXPECT_TRUE(in.pointerHeld);
    EXPECT_NEAR(in.pointer.x, 150, 1e-3);
    EXPECT_NEAR(in.pointer.y, 75, 1e-3);

    // The right arrow moves the pointer right, about a screen width a second.
    e = {};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_RIGHT;
    Push(e);
    const float before = in.pointer.x = 50;
    world.RunFrames(7);  // the first frame reads the key down
    EXPECT_NEAR(in.pointer.x, before + 200.0f * 6 / 60, 10.0);

    EXPECT_FALSE(window.ShouldQuit());
    e = {};
    e.type = SDL_QUIT;
    Push(e);
    world.Frame();
    EXPECT_TRUE(window.ShouldQuit());
}

}  // namespace
