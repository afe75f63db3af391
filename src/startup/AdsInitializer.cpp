/*
 * Drives a rewarded advert through a chain of network callbacks, with this component as the
 * listener. Awake starts initialisation, whose success requests an advert and whose failure
 * schedules another attempt. A loaded advert only sets adLoaded; the sequence started by
 * prepareForAd polls that flag and shows the advert. Completion then clears the flag, requests the
 * next advert and calls the room manager.
 */
#include "startup/AdsInitializer.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/ReflectionBuilder.h"
#include "platform/net/engine/RoomSession.h"
#include "platform/services/LinkOpener.h"
#include "platform/ui/Toast.h"

namespace tv {

TV_DEFINE_COMPONENT(AdsInitializer)

void AdsInitializer::Reflect(TypeBuilder<AdsInitializer>& b) {
    b.Field("_androidGameId", &AdsInitializer::_androidGameId)
        .Field("_iOSGameId", &AdsInitializer::_iOSGameId)
        .Field("_testMode", &AdsInitializer::_testMode)
        .Field("_gameId", &AdsInitializer::_gameId)
        .Field("_androidAdUnitId", &AdsInitializer::_androidAdUnitId)
        .Field("_iOSAdUnitId", &AdsInitializer::_iOSAdUnitId)
        .Field("_adUnitId", &AdsInitializer::_adUnitId)
        .Field("adsThanksScreen", &AdsInitializer::adsThanksScreen)
        .Field("adLoaded", &AdsInitializer::adLoaded)
        .Field("multiplayerManager", &AdsInitializer::multiplayerManager)
        .Method("prepareForAd", &AdsInitializer::prepareForAd)
        .Method("OpenDiscord", &AdsInitializer::OpenDiscord);
}

// The table is indexed from one failure: 1 gives 5 s, 4 gives 40 s. Counts outside 1 to 4,
// including 0, give 60 s, so the index never leaves the table.
double AdsInitializer::RetryDelay(int failures) {
    constexpr double kFirst[] = {5, 10, 20, 40};
    return failures >= 1 && failures <= 4 ? kFirst[failures - 1] : 60;
}

TestAdProvider* AdsInitializer::Ads() const { return engine().GetModule<TestAdProvider>(); }

void AdsInitializer::Awake() {
    InitializeAds();
    // Every platform uses the Android unit.
    _adUnitId = _androidAdUnitId;
}

// The network was given this object as its listener in Initialize, Load and Show, so the tie is
// dropped before the object goes away.
void AdsInitializer::OnDestroy() {
    if (auto* ads = Ads()) ads->Forget(this);
}

void AdsInitializer::InitializeAds() {
    _gameId = _androidGameId; // the desktop is not iOS
    // Counted before the call, so a failure reported even during Initialize already finds this
    // attempt included: the first failure reads 1 and waits 5 s.
    ++initAttempts;
    if (auto* ads = Ads()) ads->Initialize(_gameId, _testMode, this);
    else Log::error("Ad initialisation: no advert network in this engine");
}

void AdsInitializer::OnInitializationComplete() {
    Log::info("Ad initialisation complete.");
    LoadAd();
}

// Each failure leads through retryInitialize back to InitializeAds, so attempts go on without a
// limit until one succeeds. The count is never reset here; a third failure waits 20 s, a fifth and
// later ones 60 s.
void AdsInitializer::OnInitializationFailed(AdInitError error, const std::string& message) {
    // Trying again at once, as often as it fails, would spin the network as fast as frames
    // come; the delay grows instead.
    const double delay = RetryDelay(initAttempts);
    StartSequence(retryInitialize(delay), "retryInitialize");
    Log::info("Ad initialisation failed: " + std::string(AdErrorName(error)) + " - " + message +
              " (trying again in " + std::to_string(static_cast<int>(delay)) + " s)");
}

Sequence AdsInitializer::retryInitialize(double delay) {
    co_await WaitSeconds{delay};
    InitializeAds();
}

void AdsInitializer::LoadAd() {
    Log::info("Loading Ad: " + _adUnitId);
    if (auto* ads = Ads()) ads->Load(_adUnitId, this);
    adLoaded = false;
}

void AdsInitializer::OnAdLoaded(const std::string& unit) {
    Log::info("Ad Loaded: " + unit);
    // Reports for other units are logged but leave the flag alone, since ShowAd asks for this unit
    // only.
    if (unit == _adUnitId) adLoaded = true;
}

void AdsInitializer::prepareForAd() {
    if (GameObject* screen = adsThanksScreen.get()) screen->SetActive(true);
    // An advert already in hand is kept rather than requested again; the waiting sequence starts
    // in both cases.
    if (!adLoaded) LoadAd();
    StartSequence(waitForAd(), "waitForAd");
}

Sequence AdsInitializer::waitForAd() {
    // Never at once: the first look is after 5 s, then every 5 s until one is loaded.
    for (;;) {
        // The wait comes before the check, so the waiting screen stays up for at least 5 s even
        // with an advert ready. A load that finishes 6 s after the press is noticed at the 10 s
        // check.
        co_await WaitSeconds{kWaitSeconds};
        if (adLoaded) {
            ShowAd();
            co_return;
        }
    }
}

void AdsInitializer::ShowAd() {
    if (auto* ads = Ads()) ads->Show(_adUnitId, this);
}

void AdsInitializer::OnShowComplete(const std::string& unit, AdCompletion completion) {
    // A skipped advert, or one of another unit, stops here: no new load, no room, and adLoaded
    // keeps its value.
    if (unit != _adUnitId || completion != AdCompletion::Completed) return;
    Log::info("Rewarded advert completed");
    // Cleared before the request, so a load reported during the call itself is not overwritten.
    adLoaded = false;
    if (auto* ads = Ads()) ads->Load(_adUnitId, this);
    // Checked after the next advert is requested, so a scene without a manager still gets that
    // load.
    if (!multiplayerManager.get()) {
        Log::error("AdsInitializer: no room manager to join a random room");
        return;
    }
    // The reference is to a plain Component, so the method is reached by its name; renaming it on
    // the manager must be matched here.
    multiplayerManager->Call("connectMulti");
}

void AdsInitializer::HideWaitingScreen() {
    if (GameObject* screen = adsThanksScreen.get()) screen->SetActive(false);
}

// Nothing is retried from here, unlike a failed initialisation. The next prepareForAd requests an
// advert again while adLoaded is false.
void AdsInitializer::OnAdFailedToLoad(const std::string& unit, AdLoadError error, const std::string& message) {
    HideWaitingScreen();
    const std::string name(AdErrorName(error));
    ShowAndroidToastMessage("Error loading Ad : " + name + " - " + message);
    Log::error("Error loading Ad Unit " + unit + ": " + name + " - " + message);
}

void AdsInitializer::OnShowFailure(const std::string& unit, AdShowError error, const std::string& message) {
    HideWaitingScreen();
    const std::string name(AdErrorName(error));
    ShowAndroidToastMessage("Error showing Ad : " + name + " - " + message);
    Log::error("Error showing Ad Unit " + unit + ": " + name + " - " + message);
}

void AdsInitializer::ShowAndroidToastMessage(const std::string& message) {
    // The scene's toast line stands for the phone's toast; without one the toast is skipped.
    if (auto* session = engine().GetModule<RoomSession>()) session->NoteToast(message);
    if (Toast* toast = engine().FindObjectOfType<Toast>(true).get()) toast->Show(message);
}

void AdsInitializer::OpenDiscord(const std::string& url) {
    if (auto* links = engine().GetModule<LinkOpener>()) links->Open(url);
    else Log::error("OpenDiscord: no link handler in this engine");
}

} // namespace tv
