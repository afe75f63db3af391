/*
 * Sets up HTTP clients for the records server and examines an authority file before use. The two
 * are independent: Client passes the path on without calling AuthorityProblem, which reports in
 * words what is wrong with a file.
 */
#include "platform/db/RecordsEndpoint.h"

#include <httplib.h>

#include <filesystem>
#include <fstream>

namespace tv {

namespace {
// A bundle of authorities is small; anything far larger is not one.
constexpr std::streamsize kMaxAuthorityBytes = 4 * 1024 * 1024;
} // namespace

RecordsEndpoint::RecordsEndpoint(std::string server, std::string authorityFile)
    : server_(std::move(server)), authorityFile_(std::move(authorityFile)) {}

httplib::Client RecordsEndpoint::Client(int connectSeconds, int readSeconds) const {
    httplib::Client client(server_);
    client.set_connection_timeout(connectSeconds);
    client.set_read_timeout(readSeconds);
    // A file that fails to load makes every HTTPS request fail; it never turns checking off.
    if (!authorityFile_.empty()) client.set_ca_cert_path(authorityFile_.c_str());
    client.enable_server_certificate_verification(true);
    return client;
}

std::string RecordsEndpoint::AuthorityProblem(const std::string& file) {
    std::error_code error;
    // The error_code overload reports a failed lookup as false instead of throwing, so it ends in
    // the same message.
    if (!std::filesystem::is_regular_file(file, error))
        return "the records authority file " + file + " does not exist or is not a file";
    std::ifstream in(file, std::ios::binary);
    if (!in) return "cannot read the records authority file " + file;
    // One byte beyond the limit is requested, so a file of exactly 4 MiB passes and a longer one
    // shows itself without being read whole.
    std::string text(static_cast<std::size_t>(kMaxAuthorityBytes) + 1, '\0');
    in.read(text.data(), kMaxAuthorityBytes + 1);
    // A file shorter than the buffer sets the end and fail flags on a normal read, so only the bad
    // flag counts as an error.
    if (in.bad()) return "cannot read the records authority file " + file;
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (text.size() > static_cast<std::size_t>(kMaxAuthorityBytes))
        return "the records authority file " + file + " is larger than 4 MiB";
    if (text.find("-----BEGIN CERTIFICATE-----") == std::string::npos)
        return "the records authority file " + file + " holds no PEM certificate";
    return {};
}

} // namespace tv
