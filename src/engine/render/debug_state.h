#pragma once
// DebugStateSource: a component that can say in a few words what it is
// doing (a hunter's state, "enPersecucion"). The window's debug overlay
// (F3) writes it by its object, next to the object's navigation path.

#include <string>

namespace eng {

class DebugStateSource {
public:
    virtual ~DebugStateSource() = default;
    virtual std::string debugState() const = 0;
};

}  // namespace eng
