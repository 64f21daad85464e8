// Small white icons painted on the CPU into the UI's texture store, for the
// shapes the UI cannot draw with its rectangles and circles (a speaker, a
// star). Tint them with the image's colour.
#pragma once

#include "engine/ui/ui.h"

namespace content::sprites {

// Each returns a texture id of a square white icon on a clear background.
int Speaker(engine::UiTextureStore& textures);       // with sound waves
int SpeakerMuted(engine::UiTextureStore& textures);  // with a cross
int Star(engine::UiTextureStore& textures);

}  // namespace content::sprites
