/*
 * Counts every start request but acts on the first alone: a later call with other settings leaves
 * the stored privacy values and the log as they were.
 */
#include "engine/services/ads.h"

#include "engine/core/log.h"

namespace eng {

void RecordingAds::initialise(const AdsPrivacy& privacy) {
    ++calls_;
    if (initialised_) return;
    initialised_ = true;
    privacy_ = privacy;
    if (log_)
        log_->info(std::string("Ads: mediation started (") + (privacy.consentGiven ? "consent given" : "no consent") +
                   ", " + (privacy.childDirected ? "child-directed" : "not child-directed") + ", " +
                   (privacy.optOutOfSale ? "opted out of data sale" : "no opt-out of data sale") + ")");
}

}  // namespace eng
