/*
 * Fills the overlay's text rows from the game services whenever it is enabled, so reopening it
 * picks up new unlocks. Rows, configured achievements and their states are matched by index.
 */
#include "shell/AchievementsScreen.h"

#include <ctime>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/ReflectionBuilder.h"
#include "platform/services/GameServices.h"
#include "platform/ui/Text.h"

namespace tv {

namespace {

// Uses UTC, so the day does not depend on the device's time zone: 86400 gives "unlocked
// 1970-01-02".
std::string UnlockDate(long long seconds) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm utc{};
    gmtime_r(&t, &utc);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d", &utc);
    return std::string("unlocked ") + buf;
}

} // namespace

TV_DEFINE_COMPONENT(AchievementsScreen)

void AchievementsScreen::Reflect(TypeBuilder<AchievementsScreen>& b) {
    b.Field("rows", &AchievementsScreen::rows).Method("close", &AchievementsScreen::close);
}

void AchievementsScreen::close() { gameObject().SetActive(false); }

void AchievementsScreen::OnEnable() {
    const auto* services = engine().GetModule<GameServices>();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        Text* row = rows[i].get();
        if (!row) continue;
        // Without services, or for rows beyond the configured achievements, the text is blanked so
        // that no placeholder from the scene shows.
        if (!services || i >= services->config().achievements.size()) {
            row->SetText("");
            continue;
        }
        const AchievementInfo& a = services->config().achievements[i];
        // Relies on the state list being at least as long as the configured one.
        const AchievementState& s = services->achievements()[i];
        row->SetText(a.title + "  -  " + (s.firstUnlock > 0 ? UnlockDate(s.firstUnlock) : std::string("locked")) +
                     "\n" + a.description);
    }
}

} // namespace tv
