/*
 * Chooses what stands behind the game's records: an HTTP store with a sign-in and an outbox file
 * when a server is named, otherwise an embedded store written under the profile's id. The sign-in
 * is held by shared pointer, so the caller and the store draw on the same token.
 */
#include "platform/services/RecordsDatabase.h"

#include "platform/db/HttpStore.h"
#include "platform/db/LocalStore.h"
#include "platform/services/RecordsSignIn.h"

namespace tv {

namespace {

/// Hands the store a sign-in that others hold too.
class SharedTokens final : public TokenSource {
public:
    explicit SharedTokens(std::shared_ptr<TokenSource> inner) : inner_(std::move(inner)) {}
    std::string PlayerId() const override { return inner_->PlayerId(); }
    std::optional<std::string> Token(bool renew) override { return inner_->Token(renew); }

private:
    std::shared_ptr<TokenSource> inner_;
};

} // namespace

std::unique_ptr<Database> OpenRecordsDatabase(const std::filesystem::path& dataDir,
                                              const std::optional<std::string>& server,
                                              const PlayerProfile& profile, const std::string& authorityFile,
                                              std::shared_ptr<TokenSource>* signIn) {
    // An empty server string counts as no server; `signIn` is then left as the caller had it.
    if (server && !server->empty()) {
        const RecordsEndpoint endpoint(*server, authorityFile);
        auto shared = std::make_shared<RecordsSignIn>(endpoint, profile);
        // Must come before the move below, which leaves `shared` empty.
        if (signIn) *signIn = shared;
        return std::make_unique<Database>(std::make_unique<HttpStore>(
            endpoint, std::make_unique<SharedTokens>(std::move(shared)), dataDir / "records-outbox.db"));
    }
    return std::make_unique<Database>(std::make_unique<LocalStore>(dataDir / "records-local.db", profile.Id()));
}

} // namespace tv
