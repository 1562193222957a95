#pragma once
// The rewards and online services' component types: the ad manager, the
// level's offers, the link buttons and the daily reward.

namespace eng {
class TypeRegistry;
}

namespace corvalt {

void registerServicesTypes(eng::TypeRegistry& registry);

}  // namespace corvalt
