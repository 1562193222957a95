#pragma once
// The ads mediation service. The game only starts it, after the age dialog,
// with fixed privacy settings; it never asks it to show anything, and it
// grants nothing by itself (rewards are granted by the game at once).

#include <string>

namespace eng {

class Log;

struct AdsPrivacy {
    bool consentGiven = false;
    bool childDirected = false;
    bool optOutOfSale = false;
    friend bool operator==(const AdsPrivacy&, const AdsPrivacy&) = default;
};

class Ads {
public:
    virtual ~Ads() = default;
    virtual void initialise(const AdsPrivacy& privacy) = 0;
    virtual bool initialised() const = 0;
    virtual AdsPrivacy privacy() const = 0;
};

// There is no mediation SDK on the desktop: this one remembers that it was
// started and with what, and says so in the log when given one. A second
// start changes nothing.
class RecordingAds final : public Ads {
public:
    explicit RecordingAds(Log* log = nullptr) : log_(log) {}
    void initialise(const AdsPrivacy& privacy) override;
    bool initialised() const override { return initialised_; }
    AdsPrivacy privacy() const override { return privacy_; }
    int initialiseCalls() const { return calls_; }

private:
    Log* log_;
    bool initialised_ = false;
    AdsPrivacy privacy_;
    int calls_ = 0;
};

}  // namespace eng
