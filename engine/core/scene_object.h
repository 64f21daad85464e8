// Scene objects: a name, a tag, a layer, an active switch, a transform and
// the components it owns. Objects are made by the world (World::CreateObject)
// and belong to a scene; destroy them with World::Destroy.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/transform.h"

namespace engine {

class Scene;

class SceneObject : public Tracked {
public:
    std::string name;
    std::string tag = "Untagged";
    int layer = 0;                   // 0..31
    bool hiddenFromListing = false;  // left out of scene listings and searches by name

    ~SceneObject() override;

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    World& world() const { return *world_; }
    Scene& scene() const { return *scene_; }

    bool activeSelf() const { return activeSelf_; }
    // Active itself and all its parents.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    bool CompareTag(std::string_view t) const { return tag == t; }
    // Moves this object's whole hierarchy (from its root) to the kept scene,
    // which survives scene loads.
    void KeepAcrossLoads();
    // Destroy has been asked for (it happens at the end of the frame).
    bool destroyQueued() const { return destroyQueued_; }

    // ----------------------------------------------------- components
    // Adds a component. On an active object outside a scene build, its
    // Created and Enabled run before this returns.
    template <class T, class... A>
    T& AddComponent(A&&... args) {
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T& ref = *c;
        Attach(std::move(c));
        return ref;
    }
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyQueued_) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyQueued_) out.push_back(t);
        return out;
    }
    // Depth first through this object and its descendants.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* child : transform_.children())
            if (T* t = child->object().GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = &transform_; t; t = t->parent())
            if (T* c = t->object().GetComponent<T>()) return c;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // Changes whenever a component is added, queued for destruction or
    // removed: a list of components found by type stays right while it is
    // the same.
    std::uint64_t componentsVersion() const { return componentsVersion_; }

    struct Key {  // only the world makes scene objects
    private:
        friend class World;
        Key() = default;
    };
    SceneObject(Key, World& world, Scene& scene, std::string name);

private:
    friend class World;
    friend class Scene;
    friend class Transform;
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (T* t : GetComponents<T>()) out.push_back(t);
        for (Transform* child : transform_.children())
            child->object().CollectInChildren(out, includeInactive);
    }
    void Attach(std::unique_ptr<Component> component);
    void ParentChanged();

    World* world_;
    Scene* scene_;
    std::size_t sceneSlot_ = 0;  // its place in scene_'s object list
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    std::uint64_t componentsVersion_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyQueued_ = false;
    bool awake_ = true;  // false while its Assemble call runs
};

template <class T>
T* Component::GetComponent() const {
    return object_->GetComponent<T>();
}

}  // namespace engine
