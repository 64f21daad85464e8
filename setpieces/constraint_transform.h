// Keeps its object at another object's world pose (and its scale), without
// being its child. Also applied while a level is laid out without playing.
#pragma once

#include "engine/core/core.h"

enum class ScaleMode { LocalScale = 0, HierarchyScale = 1 };

class ConstraintTransform : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> m_target;  // designer
    ScaleMode scaleMode = ScaleMode::LocalScale;
    engine::Ref<engine::Transform> m_transform;  // its own, cached at the first frame

    void FirstFrame() override;
    void Frame() override;
    // The copy itself; works before the first frame on its own transform.
    void Follow();
};
