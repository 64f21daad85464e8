// Weak references to engine things.
//
// Every scene object, transform and component is `Tracked`: it carries a life
// token that expires when the thing is destroyed. A `Ref<T>` holds the pointer
// together with a weak view of that token, so it reads as null from the moment
// its target is gone. Nothing a behaviour keeps can dangle.
#pragma once

#include <cassert>
#include <cstddef>
#include <memory>
#include <type_traits>

namespace engine {

class Tracked {
public:
    Tracked() : lifeToken_(std::make_shared<char>(0)) {}
    Tracked(const Tracked&) = delete;
    Tracked& operator=(const Tracked&) = delete;
    virtual ~Tracked() = default;

    // Shared while the thing lives; expired once it is destroyed.
    const std::shared_ptr<char>& LifeToken() const { return lifeToken_; }

protected:
    // Makes every Ref to this thing read as null from now on.
    void Expire() { lifeToken_.reset(); }

private:
    std::shared_ptr<char> lifeToken_;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}  // NOLINT: a null Ref converts from nullptr
    Ref(T* target) : target_(target) {  // NOLINT: converts from a plain pointer
        if (target) token_ = target->LifeToken();
    }
    Ref(T& target) : Ref(&target) {}  // NOLINT: and from a reference
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}  // NOLINT

    // The target, or null once it has been destroyed.
    T* get() const { return token_.expired() ? nullptr : target_; }
    T* operator->() const {
        T* t = get();
        assert(t && "Ref to a destroyed or unset object: test the Ref before using it");
        return t;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return get() != nullptr; }
    void Reset() { *this = Ref(); }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
    T* target_ = nullptr;
    std::weak_ptr<char> token_;
};

}  // namespace engine
