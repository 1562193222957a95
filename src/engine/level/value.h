#pragma once
// The constant argument of a named operation, as level files and events
// give it.

#include <string>
#include <string_view>
#include <variant>

#include "engine/core/ref.h"

namespace eng {

class GameObject;

enum class ArgType { None, Bool, Int, Float, String, Object };
std::string_view toString(ArgType type);

using Arg = std::variant<std::monostate, bool, int, float, std::string, Ref<GameObject>>;

inline ArgType argTypeOf(const Arg& a) { return static_cast<ArgType>(a.index()); }

}  // namespace eng
