// A game event: an ordered list of (object, operation) handlers.
//
//  - Add appends a handler; adding the same pair twice makes it run twice.
//  - Remove drops the last equal pair; removing an absent pair does nothing.
//  - Raise calls a snapshot of the list synchronously, in the order the
//    handlers were added. Handlers added or removed while it runs take effect
//    from the next raise. A handler whose object has been destroyed is
//    skipped. Raising an event with no handlers does nothing.
#pragma once

#include <array>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/core/ref.h"

namespace engine {

class Event {
public:
    template <class T>
    void Add(T* object, void (T::*operation)()) {
        handlers_.push_back(Make(object, operation));
    }

    template <class T>
    void Remove(T* object, void (T::*operation)()) {
        Handler h = Make(object, operation);
        for (auto it = handlers_.rbegin(); it != handlers_.rend(); ++it) {
            if (it->SameAs(h)) {
                handlers_.erase(std::next(it).base());
                return;
            }
        }
    }

    void Raise() const;
    std::size_t Count() const { return handlers_.size(); }
    void Clear() { handlers_.clear(); }

private:
    using OperationBytes = std::array<unsigned char, 2 * sizeof(void*)>;

    struct Handler {
        void* object = nullptr;
        OperationBytes operation{};
        void (*invoke)(const Handler&) = nullptr;
        bool tracked = false;
        std::weak_ptr<char> alive;

        bool SameAs(const Handler& o) const {
            return object == o.object && invoke == o.invoke && operation == o.operation;
        }
    };

    template <class T>
    static void Invoke(const Handler& h) {
        void (T::*op)();
        std::memcpy(&op, h.operation.data(), sizeof op);
        (static_cast<T*>(h.object)->*op)();
    }

    template <class T>
    static Handler Make(T* object, void (T::*operation)()) {
        static_assert(sizeof operation == sizeof(OperationBytes),
                      "operations of classes with virtual bases cannot be event handlers");
        Handler h;
        h.object = object;
        std::memcpy(h.operation.data(), &operation, sizeof operation);
        h.invoke = &Invoke<T>;
        if constexpr (std::is_base_of_v<Tracked, T>) {
            h.tracked = true;
            h.alive = object->LifeToken();
        }
        return h;
    }

    std::vector<Handler> handlers_;
};

}  // namespace engine
