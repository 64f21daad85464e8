// `tumbleroll preview LEVEL OUT.png`: one picture of a whole level for its
// designer. On the left the level from above (in two strips, start to the
// middle and the middle to the end) and from the side, the course running
// left to right, with its obstacles, save points, boost pads, slow patches,
// dead zones (in red), set pieces, the finish and its panes; on the right
// what the player sees at the start.
#pragma once

#include <string>

#include "content/level_data.h"

namespace content {

// Renders offscreen (no display needed). False with `error` when it cannot.
bool RenderLevelPreview(const LevelData& level, const std::string& outPng, std::string& error);

}  // namespace content
