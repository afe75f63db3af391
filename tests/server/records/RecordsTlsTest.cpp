// The records server over HTTPS with a certificate made for the test (openssl, at test time;
// nothing secret is kept in the repository): a client that trusts the test's authority gets
// answers, a client that expects another name or trusts only the system's authorities is
// turned away, the game trusts a private authority only when it is given one, and no host off
// loopback is served without TLS.

#include "support/RecordsServerProcess.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>

namespace tv {
namespace {

using testing::RecordsServerProcess;
using testing::ScratchFolder;

// A private authority and a server certificate signed by it for the address 127.0.0.1 only.
struct TestCertificates {
    std::filesystem::path authority, cert, key;
    bool made = false;
    std::string output;

    explicit TestCertificates(const std::filesystem::path& folder)
        : authority(folder / "ca.pem"), cert(folder / "server.pem"), key(folder / "server.key") {
        const auto caKey = folder / "ca.key";
        const auto request = folder / "server.csr";
        const auto extensions = folder / "server.ext";
        std::ofstream(extensions) << "subjectAltName = IP:127.0.0.1\n";
        const std::vector<std::vector<std::string>> steps = {
            {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
             caKey.string(), "-out", authority.string(), "-days", "2", "-subj", "/CN=Torvane test authority"},
            {"req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", key.string(),
             "-out", request.string(), "-subj", "/CN=127.0.0.1"},
            {"x509", "-req", "-in", request.string(), "-CA", authority.string(), "-CAkey", caKey.string(),
             "-CAcreateserial", "-out", cert.string(), "-days", "2", "-extfile", extensions.string()},
        };
        for (const auto& step : steps) {
            if (testing::RunProgram("/usr/bin/openssl", step, output) != 0) return;
        }
        made = true;
    }
};

httplib::Client TrustingClient(const std::string& host, int port, const std::filesystem::path& authority) {
    httplib::Client client("https://" + host + ":" + std::to_string(port));
    client.set_ca_cert_path(authority.c_str());
    client.enable_server_certificate_verification(true);
    client.set_connection_timeout(5);
    client.set_read_timeout(10);
    return client;
}

TEST(RecordsTlsTest, AClientThatTrustsTheCertificateIsServedAndOthersAreTurnedAway) {
    ScratchFolder folder("records-tls");
    const TestCertificates certificates(folder.path());
    ASSERT_TRUE(certificates.made) << certificates.output;
    RecordsServerProcess server({folder.path() / "data",
                                 {"--tls-cert", certificates.cert.string(), "--tls-key", certificates.key.string()},
                                 true});
    ASSERT_TRUE(server.Started()) << server.Output();
    EXPECT_NE(server.Output().find("records: serving HTTPS on port"), std::string::npos) << server.Output();

    auto good = TrustingClient("127.0.0.1", server.Port(), certificates.authority);
    const auto health = good.Get("/health");
    ASSERT_TRUE(health) << httplib::to_string(health.error());
    EXPECT_EQ(health->status, 200);
    EXPECT_EQ(health->body, R"({"ok":true})");
    // The whole sign-in and a write go through the encrypted connection.
    const auto player = testing::SignIn(good, "Secure");
    ASSERT_FALSE(player.token.empty());
    EXPECT_EQ(testing::PutRace(good, player.token, "1", player.id, testing::RaceBody(player.id, "Secure", "70000"))->status,
              200);

    // The same server under a name its certificate does not carry.
    auto wrongName = TrustingClient("localhost", server.Port(), certificates.authority);
    const auto refused = wrongName.Get("/health");
    EXPECT_FALSE(refused);
    if (!refused) {
        EXPECT_EQ(refused.error(), httplib::Error::SSLServerVerification);
    }

    // A client that trusts only the system's authorities does not know the test's one.
    httplib::Client stranger("https://127.0.0.1:" + std::to_string(server.Port()));
    stranger.set_ca_cert_path("/nonexistent-no-authority.pem");
    stranger.enable_server_certificate_verification(true);
    EXPECT_FALSE(stranger.Get("/health"));

    // Plain HTTP on the TLS port gets no answer.
    auto plain = server.Client();
    const auto clear = plain.Get("/health");
    EXPECT_TRUE(!clear || clear->status != 200);
}

// The game's own client: an upload over HTTPS goes through when the game is given the
// certificate's authority with --records-ca, and waits in the outbox, sending nothing, when it
// trusts only the system's authorities.
TEST(RecordsTlsTest, TheGameUploadsOnlyToAServerWhoseCertificateItTrusts) {
    ScratchFolder folder("records-tls-game");
    const TestCertificates certificates(folder.path());
    ASSERT_TRUE(certificates.made) << certificates.output;
    RecordsServerProcess server({folder.path() / "server",
                                 {"--tls-cert", certificates.cert.string(), "--tls-key", certificates.key.string()},
                                 true});
    ASSERT_TRUE(server.Started()) << server.Output();
    // Whatever the machine trusts by its environment, the game here knows only the system's
    // authorities unless it is told otherwise.
    ::unsetenv("SSL_CERT_FILE");
    ::unsetenv("SSL_CERT_DIR");
    const std::string records = "--records=https://127.0.0.1:" + std::to_string(server.Port());
    const auto race = [&](const std::string& data, const std::vector<std::string>& trust) {
        std::string output;
        std::vector<std::string> args{"--headless", "--quiet", "--scene", "4", "--autopilot", "--seed", "1",
                                      "--data-dir", (folder.path() / data).string(), "--player-name", "Tls",
                                      records, "--results", (folder.path() / (data + ".json")).string()};
        args.insert(args.end(), trust.begin(), trust.end());
        const int code = testing::RunProgram(TORVANE_GAME_BIN, args, output);
        EXPECT_EQ(code, 0) << output;
        std::ifstream in(folder.path() / (data + ".json"));
        return nlohmann::json::parse(in);
    };

    const auto untrusted = race("stranger", {});
    EXPECT_EQ(untrusted["upload"]["status"], "queued") << untrusted.dump();
    EXPECT_TRUE(untrusted["board"].empty());
    EXPECT_EQ(server.Output().find("PUT"), std::string::npos) << server.Output();

    const auto trusted = race("player", {"--records-ca", certificates.authority.string()});
    EXPECT_EQ(trusted["upload"]["status"], "sent") << trusted.dump();
    ASSERT_EQ(trusted["board"].size(), 1u) << trusted.dump();
    EXPECT_EQ(trusted["board"][0]["time"], trusted["upload"]["time"]);
}

// An authority file the game cannot use stops it at start, naming the file, rather than
// leaving it to fail every upload later.
TEST(RecordsTlsTest, TheGameRefusesToStartWithAnAuthorityFileItCannotUse) {
    ScratchFolder folder("records-tls-game-ca");
    const TestCertificates certificates(folder.path());
    ASSERT_TRUE(certificates.made) << certificates.output;
    const auto missing = folder.path() / "no-such-authority.pem";
    struct Case {
        const char* what;
        std::filesystem::path file;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"a missing file", missing, "does not exist"},
        {"a folder", folder.path(), "not a file"},
        {"a key instead of certificates", certificates.key, "holds no PEM certificate"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string output;
        const std::vector<std::string> args{"--headless", "--quiet", "--scene", "4", "--seconds", "1",
                                            "--data-dir", (folder.path() / "data").string(),
                                            "--records=https://127.0.0.1:1", "--records-ca", c.file.string()};
        EXPECT_EQ(testing::RunProgram(TORVANE_GAME_BIN, args, output), 2) << output;
        EXPECT_NE(output.find(c.file.string()), std::string::npos) << output;
        EXPECT_NE(output.find(c.message), std::string::npos) << output;
    }
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "data" / "records-outbox.db"));
}

TEST(RecordsTlsTest, StartStopsOnMissingOrMismatchedCertificateFilesAndOffLoopbackWithoutThem) {
    ScratchFolder folder("records-tls-refuse");
    const TestCertificates certificates(folder.path());
    ASSERT_TRUE(certificates.made) << certificates.output;
    const TestCertificates other(folder.path() / ".." / (folder.path().filename().string() + "-other"));
    std::string output;
    const auto data = (folder.path() / "data").string();
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"a certificate without its key", {"--tls-cert", certificates.cert.string()}, "go together"},
        {"a key without its certificate", {"--tls-key", certificates.key.string()}, "go together"},
        {"a missing certificate file", {"--tls-cert", data + "/none.pem", "--tls-key", certificates.key.string()}, "none.pem"},
        {"the key of another certificate", {"--tls-cert", certificates.cert.string(), "--tls-key", other.key.string()}, "cannot load"},
        {"a key file that is no key", {"--tls-cert", certificates.cert.string(), "--tls-key", certificates.authority.string()}, "cannot load"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args{"records", "--listen", "127.0.0.1:0", "--data-dir", data};
        args.insert(args.end(), c.args.begin(), c.args.end());
        EXPECT_EQ(RecordsServerProcess::RunToExit(args, output), 2) << output;
        EXPECT_NE(output.find(c.message), std::string::npos) << output;
    }
    for (const char* host : {"0.0.0.0:0", "[::]:0", "192.0.2.1:8780"}) {
        SCOPED_TRACE(host);
        EXPECT_EQ(RecordsServerProcess::RunToExit({"records", "--listen", host, "--data-dir", data}, output), 2);
        EXPECT_NE(output.find("off loopback the server needs --tls-cert and --tls-key"), std::string::npos) << output;
    }
    std::filesystem::remove_all(folder.path() / ".." / (folder.path().filename().string() + "-other"));
}

} // namespace
} // namespace tv
