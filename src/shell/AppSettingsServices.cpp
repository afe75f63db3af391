// AppSettings: the game services' start-up, sign-in and achievements.
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/services/GameServices.h"
#include "platform/ui/Text.h"
#include "shell/AppSettings.h"
#include "shell/PrefKeys.h"

namespace tv {

// Sets up the game services in a fixed order, then always asks to authenticate. A user id that is
// already present is reported and its name shown first, without waiting for that answer.
void AppSettings::StartServices() {
    auto* services = engine().GetModule<GameServices>();
    if (!services) return;
    services->InitializePush(services->config().pushId);
    services->Initialize();
    services->EnableDebugLog();
    services->ActivateSocialPlatform();
    const std::string id = services->LocalUserId();
    // An id shorter than six characters, the empty one included, counts as no signed-in user.
    if (id.size() >= 6) {
        services->CheckDependencies([services](const std::string& status) {
            if (status == "available") {
                Log::debug("services: dependencies available");
                services->LogLoginEvent();
            } else {
                Log::error("services: dependency check failed: " + status);
            }
        });
        Log::info("services: signed in as " + id);
        if (Text* name = userNameText.get()) name->SetText(services->LocalUserName());
    }
    Engine& e = engine();
    // The callback holds a Ref instead of a bare this and checks it before use. If the component
    // is gone, only the on-screen name is skipped; the id and name are still stored.
    Ref<AppSettings> self = this;
    services->Authenticate([&e, services, self](bool success) {
        if (!success) {
            Log::info("Failed Login");
            return;
        }
        Log::info("Success Login");
        const std::string userId = services->LocalUserId();
        const std::string userName = services->LocalUserName();
        if (AppSettings* shell = self.get())
            if (Text* name = shell->userNameText.get()) name->SetText(userName);
        Log::info("services: player " + userId);
        e.prefs().SetString(prefkeys::kUserID, userId);
        e.prefs().SetString(prefkeys::kUserName, userName);
    });
}

void AppSettings::setAchievment(int i) {
    auto* services = engine().GetModule<GameServices>();
    // The index must be 0 to 2 and also lie within the configured list. The negative test has to
    // come before the cast, which would turn -1 into a huge number.
    if (!services || i < 0 || i > 2 || static_cast<std::size_t>(i) >= services->config().achievements.size()) return;
    // The report's outcome matters only to the platform.
    services->ReportProgress(services->config().achievements[static_cast<std::size_t>(i)].id, 100.0, nullptr);
}

void AppSettings::showAchievments() {
    if (GameObject* screen = achievementsScreen.get()) screen->SetActive(true);
}

} // namespace tv
