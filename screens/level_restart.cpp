/*
 * Reloads the active scene by name, from R or the button.
 */
#include "screens/level_restart.h"

void LevelRestart::Frame() {
    if (engine::Input::KeyDown(engine::Key::R)) OnPressRestartLevel();
}

void LevelRestart::OnPressRestartLevel() { world().LoadScene(world().ActiveSceneName()); }
