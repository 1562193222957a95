/*
 * Binds each service component class to a string name; renaming a class leaves that name as it is
 * until the string is changed too.
 */
#include "services/register.h"

#include "engine/level/registry.h"
#include "services/ads_gestion.h"
#include "services/daily_reward.h"
#include "services/instance_ads.h"

namespace corvalt {

void registerServicesTypes(eng::TypeRegistry& registry) {
    registry.add<InstanceADS>("InstanceADS");
    registry.add<AdsGestion>("AdsGestion");
    registry.add<OpenURL>("OpenURL");
    registry.add<LinkUrl>("LinkUrl");
    registry.add<DailyReward>("DailyReward");
}

}  // namespace corvalt
