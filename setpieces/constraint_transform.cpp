/*
 * Copies the target's world pose and the chosen scale onto its own transform every frame, and does
 * nothing without a target.
 */
#include "setpieces/constraint_transform.h"

void ConstraintTransform::FirstFrame() { m_transform = transform(); }

void ConstraintTransform::Frame() { Follow(); }

void ConstraintTransform::Follow() {
    if (!m_target) return;
    engine::Transform& own = m_transform ? *m_transform : transform();
    own.SetPositionAndRotation(m_target->position(), m_target->rotation());
    // Either value is written as a local scale, so this object's own parents still multiply it.
    own.SetLocalScale(scaleMode == ScaleMode::HierarchyScale ? m_target->lossyScale() : m_target->localScale());
}
