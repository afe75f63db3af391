#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Sequence.h"
#include "platform/services/TestAdProvider.h"

namespace tv {

class GameObject;

/// The rewarded-advert gate in front of random online rooms. At its creation it initialises
/// the advert network and keeps one advert of its unit loaded. The online button shows the
/// waiting screen and starts a waiting sequence that shows the advert at the first 5 s check
/// that finds it loaded; an advert of its own unit watched to the end loads the next one and
/// asks the room manager to join a random room. Load and show errors hide the waiting screen
/// and tell the player in a toast. A failed initialisation is tried again after 5, 10, 20 and
/// 40 s, then every 60 s.
class AdsInitializer : public Component, public AdListener {
    TV_COMPONENT(AdsInitializer, Component)
public:
    static void Reflect(TypeBuilder<AdsInitializer>& b);

    /// Seconds between the checks of a waiting sequence.
    static constexpr double kWaitSeconds = 5.0;

    /// The game's identifiers with the advert network (account configuration, set in the scene).
    std::string _androidGameId;
    std::string _iOSGameId;
    /// The network runs in test mode unless the scene turns it off.
    bool _testMode = true;
    /// The identifier chosen at initialisation.
    std::string _gameId;
    /// The rewarded unit on each platform (account configuration) and the one in use.
    std::string _androidAdUnitId = "rewarded-android";
    std::string _iOSAdUnitId = "rewarded-ios";
    std::string _adUnitId;
    /// The waiting screen, shown by the online button.
    Ref<GameObject> adsThanksScreen;
    /// An advert of `_adUnitId` is loaded and not yet watched to the end.
    bool adLoaded = false;
    /// The menu's room manager; its "connectMulti" runs after a completed advert.
    Ref<Component> multiplayerManager;
    /// Initialisations tried so far (the retry delay grows with them).
    int initAttempts = 0;

    /// The online button.
    void prepareForAd();
    /// Opens `url` (http or https only) with the desktop's link handler.
    void OpenDiscord(const std::string& url);

    /// The delay before initialisation attempt `attempt` + 1 after `attempt` failures:
    /// 5, 10, 20, 40 s, then 60 s.
    static double RetryDelay(int failures);

    void Awake() override;
    void OnDestroy() override;

    void OnInitializationComplete() override;
    void OnInitializationFailed(AdInitError error, const std::string& message) override;
    void OnAdLoaded(const std::string& unit) override;
    void OnAdFailedToLoad(const std::string& unit, AdLoadError error, const std::string& message) override;
    void OnShowFailure(const std::string& unit, AdShowError error, const std::string& message) override;
    void OnShowComplete(const std::string& unit, AdCompletion completion) override;

private:
    void InitializeAds();
    void LoadAd();
    void ShowAd();
    Sequence waitForAd();
    Sequence retryInitialize(double delay);
    void ShowAndroidToastMessage(const std::string& message);
    void HideWaitingScreen();
    TestAdProvider* Ads() const;
};

} // namespace tv
