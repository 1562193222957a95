#pragma once
// Handles that read empty once their target is gone. Components keep these,
// never raw pointers, across frames: a door that remembers a hunter must see
// "no hunter" after the hunter is destroyed, not a dangling pointer.

#include <memory>

#include "engine/core/invariant.h"

namespace eng {

class Trackable {
public:
    Trackable() : cell_(std::make_shared<Trackable*>(this)) {}
    virtual ~Trackable() { *cell_ = nullptr; }
    Trackable(const Trackable&) = delete;
    Trackable& operator=(const Trackable&) = delete;

protected:
    // Called when the target is destroyed (before its memory goes), so that
    // handles read empty from that moment on.
    void releaseHandles() { *cell_ = nullptr; }

private:
    template <class T>
    friend class Ref;
    std::shared_ptr<Trackable*> cell_;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) {
        if (target) cell_ = static_cast<const Trackable*>(target)->cell_;
    }
    template <class U>
        requires std::is_base_of_v<T, U>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    T* get() const {
        if (!cell_ || !*cell_) return nullptr;
        return static_cast<T*>(*cell_);
    }
    // Dereferencing is for handles known to be set: test with `if (ref)` or
    // take get() where "none" is expected.
    T* operator->() const {
        T* t = get();
        CORVALT_INVARIANT(t != nullptr, "dereferenced an empty handle");
        return t;
    }
    T& operator*() const {
        T* t = get();
        CORVALT_INVARIANT(t != nullptr, "dereferenced an empty handle");
        return *t;
    }
    explicit operator bool() const { return get() != nullptr; }
    void reset() { cell_.reset(); }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
    std::shared_ptr<Trackable*> cell_;
};

}  // namespace eng
