/*
 * Loads, creates and saves the local player's profile as one small JSON file. LoadOrCreate either
 * fills a profile from that file or draws a random id and saves it at once. The setters change
 * memory alone, so a new name or secret lasts only after a call to Save. The secret and the server
 * it belongs to are set and written as a pair.
 */
#include "platform/services/PlayerProfile.h"

#include "platform/core/Log.h"
#include "platform/db/Base64Url.h"
#include "platform/core/JsonReader.h"
#include "platform/db/RecordRules.h"

#include <sodium.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>


namespace tv {

namespace {
constexpr const char* kFileName = "profile.json";
} // namespace

PlayerProfile PlayerProfile::LoadOrCreate(const std::filesystem::path& folder) {
    PlayerProfile profile;
    profile.file_ = folder / kFileName;
    std::error_code missing;
    if (std::filesystem::exists(profile.file_, missing)) {
        std::string problem;
        const auto json = JsonReader::ReadFile(profile.file_, JsonReader::Limits{8, 64 * 1024}, problem);
        // An absent or non-string member reads as empty, so a file without a name or secret still
        // loads; the id has to pass the check below.
        const auto member = [&](const char* name) -> std::string {
            if (!json || !json->is_object() || !json->contains(name) || !(*json)[name].is_string()) return {};
            return (*json)[name].get<std::string>();
        };
        if (json && !RecordRules::PlayerIdProblem(member("id"))) {
            profile.id_ = member("id");
            profile.name_ = member("name");
            profile.secretServer_ = member("secretServer");
            profile.secret_ = member("secret");
            return profile;
        }
        Log::error((json ? profile.file_.string() + ": /id: not a player id" : problem) +
                   "; set aside as profile.json.corrupt, a new profile is made");
        std::error_code error;
        std::filesystem::rename(profile.file_, profile.file_.string() + ".corrupt", error);
    }
    if (sodium_init() < 0) Log::error("libsodium failed to start");
    // 16 bytes are 128 bits; at 6 bits a character that takes 22 base64url characters.
    std::string bytes(16, '\0');
    randombytes_buf(bytes.data(), bytes.size());
    profile.id_ = EncodeBase64Url(bytes);
    profile.Save();
    return profile;
}

std::optional<std::string> PlayerProfile::SecretFor(const std::string& server) const {
    // The server is compared as exact text: the same address with a slash added counts as another
    // server and yields no secret.
    if (secret_.empty() || secretServer_ != server) return std::nullopt;
    return secret_;
}

void PlayerProfile::SetName(std::string name) { name_ = std::move(name); }

void PlayerProfile::SetSecret(std::string server, std::string secret) {
    secretServer_ = std::move(server);
    secret_ = std::move(secret);
}

bool PlayerProfile::Save() const {
    nlohmann::ordered_json json;
    json["id"] = id_;
    json["name"] = name_;
    if (!secret_.empty()) {
        json["secretServer"] = secretServer_;
        json["secret"] = secret_;
    }
    const std::string text = json.dump(2) + "\n";
    std::error_code error;
    std::filesystem::create_directories(file_.parent_path(), error);
    // A new file with mode 0600 from its creation, renamed over the old one, so the secret is
    // never readable by others and a crash leaves the old profile or the new one whole.
    const std::string partial = file_.string() + ".partial";
    const int fd = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    // The mode given to open applies only to a file it creates, so fchmod also narrows a leftover
    // partial file before the secret goes in. A short write counts as failure, and fsync comes
    // before the rename so the new name never points at unwritten data.
    bool good = fd >= 0 && ::fchmod(fd, 0600) == 0 &&
                ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
    if (fd >= 0) ::close(fd);
    if (good) {
        std::filesystem::rename(partial, file_, error);
        good = !error;
    }
    if (!good) Log::error(file_.string() + ": cannot save the profile");
    return good;
}

} // namespace tv
