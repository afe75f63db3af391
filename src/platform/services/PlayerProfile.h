#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace tv {

/// The local player: a stable id (22 base64url characters from 16 random bytes), a display
/// name, and the secret a records server handed out at registration, kept with that server's
/// address. Stored as "profile.json" in the data folder, readable by its owner only (0600).
class PlayerProfile {
public:
    /// Reads the profile of `folder`, making and saving a new id when there is none. A
    /// damaged file is set aside as "profile.json.corrupt" and a new profile is made; the
    /// reason goes to the log.
    static PlayerProfile LoadOrCreate(const std::filesystem::path& folder);

    const std::string& Id() const { return id_; }
    const std::string& Name() const { return name_; }
    /// The secret for the records server at `server`, if registered there.
    std::optional<std::string> SecretFor(const std::string& server) const;

    void SetName(std::string name);
    void SetSecret(std::string server, std::string secret);
    /// Writes the file (mode 0600, replaced whole). False, with a log line, if it cannot.
    bool Save() const;

private:
    std::filesystem::path file_;
    std::string id_;
    std::string name_;
    std::string secretServer_;
    std::string secret_;
};

} // namespace tv
