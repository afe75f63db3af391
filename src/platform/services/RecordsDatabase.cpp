#include "platform/services/RecordsDatabase.h"

#include "platform/db/HttpStore.h"
#include "platform/db/LocalStore.h"
#include "platform/services/RecordsSignIn.h"

namespace tv {

std::unique_ptr<Database> OpenRecordsDatabase(const std::filesystem::path& dataDir,
                                              const std::optional<std::string>& server,
                                              const PlayerProfile& profile, const std::string& authorityFile) {
    if (server && !server->empty()) {
        const RecordsEndpoint endpoint(*server, authorityFile);
        return std::make_unique<Database>(std::make_unique<HttpStore>(
            endpoint, std::make_unique<RecordsSignIn>(endpoint, profile), dataDir / "records-outbox.db"));
    }
    return std::make_unique<Database>(std::make_unique<LocalStore>(dataDir / "records-local.db", profile.Id()));
}

} // namespace tv
