#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

namespace tv::testing {

/// A bad link on loopback: a UDP relay between one client and a server that delays every
/// datagram (with jitter, so some overtake others), drops some and sends some twice, from a
/// seeded generator. The client talks to Port(); the relay talks to the server.
class LossyRelay {
public:
    struct Settings {
        double delaySeconds = 0.25;  ///< one way, each direction
        double jitterSeconds = 0.02; ///< added at random, 0..this (reorders close datagrams)
        double loss = 0.05;          ///< share of datagrams dropped, 0..1
        double duplicates = 0.10;    ///< share sent twice, 0..1
        std::uint32_t seed = 1;
    };
    LossyRelay(int serverPort, Settings settings);
    ~LossyRelay();
    LossyRelay(const LossyRelay&) = delete;
    LossyRelay& operator=(const LossyRelay&) = delete;

    int Port() const { return port_; }
    /// Datagrams seen, dropped and doubled so far (both directions).
    std::uint64_t Seen() const { return seen_; }
    std::uint64_t Dropped() const { return dropped_; }
    std::uint64_t Doubled() const { return doubled_; }

private:
    void Run(int serverPort);

    Settings settings_;
    int front_ = -1; ///< the client's side
    int back_ = -1;  ///< the server's side
    int port_ = -1;
    std::atomic<bool> stop_{false};
    std::atomic<std::uint64_t> seen_{0}, dropped_{0}, doubled_{0};
    std::thread thread_;
};

} // namespace tv::testing
