/*
 * Forwards datagrams between a client and a server on loopback through one thread, spoiling some
 * on the way. Each one received on either socket is counted, perhaps dropped, perhaps doubled, and
 * queued with a due time; the same loop sends those that are due out of the other socket. The
 * counters and the stop flag are atomics, since they are shared with the owner's thread.
 */
#include "support/LossyRelay.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <queue>
#include <random>
#include <vector>

namespace tv::testing {

namespace {

using Clock = std::chrono::steady_clock;

sockaddr_in Loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

struct Pending {
    Clock::time_point at;
    bool toServer;
    std::vector<char> bytes;
    // Used with std::greater, this puts the earliest due time on top of the queue.
    bool operator>(const Pending& other) const { return at > other.at; }
};

} // namespace

LossyRelay::LossyRelay(int serverPort, Settings settings) : settings_(settings) {
    front_ = socket(AF_INET, SOCK_DGRAM, 0);
    back_ = socket(AF_INET, SOCK_DGRAM, 0);
    // Port 0 lets the system choose a free port for each socket; getsockname then reads the front
    // one for Port(), before the thread starts.
    sockaddr_in any = Loopback(0);
    bind(front_, reinterpret_cast<sockaddr*>(&any), sizeof any);
    bind(back_, reinterpret_cast<sockaddr*>(&any), sizeof any);
    socklen_t length = sizeof any;
    getsockname(front_, reinterpret_cast<sockaddr*>(&any), &length);
    port_ = ntohs(any.sin_port);
    thread_ = std::thread([this, serverPort] { Run(serverPort); });
}

LossyRelay::~LossyRelay() {
    stop_ = true;
    // Joined before the sockets close, so the loop never polls a closed descriptor.
    thread_.join();
    close(front_);
    close(back_);
}

void LossyRelay::Run(int serverPort) {
    std::mt19937 random(settings_.seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const sockaddr_in server = Loopback(serverPort);
    sockaddr_in client{};
    bool haveClient = false;
    std::priority_queue<Pending, std::vector<Pending>, std::greater<>> queue;
    std::vector<char> buffer(65536);
    const auto later = [&] {
        // Each call draws new jitter, so the two copies of a doubled datagram can arrive apart.
        const double seconds = settings_.delaySeconds + settings_.jitterSeconds * unit(random);
        return Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    };
    while (!stop_) {
        pollfd fds[2] = {{front_, POLLIN, 0}, {back_, POLLIN, 0}};
        // Waits at most 1 ms, which bounds how late a due datagram or the stop flag is noticed.
        poll(fds, 2, 1);
        for (int side = 0; side < 2; ++side) {
            if (!(fds[side].revents & POLLIN)) continue;
            sockaddr_in from{};
            socklen_t length = sizeof from;
            const auto got = recvfrom(fds[side].fd, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&from),
                                      &length);
            if (got <= 0) continue;
            if (side == 0) {
                // Replies go to the address heard from last.
                client = from;
                haveClient = true;
            }
            ++seen_;
            if (unit(random) < settings_.loss) {
                ++dropped_;
                continue;
            }
            const bool toServer = side == 0;
            std::vector<char> bytes(buffer.begin(), buffer.begin() + got);
            if (unit(random) < settings_.duplicates) {
                ++doubled_;
                queue.push({later(), toServer, bytes});
            }
            queue.push({later(), toServer, std::move(bytes)});
        }
        while (!queue.empty() && queue.top().at <= Clock::now()) {
            const auto& next = queue.top();
            if (next.toServer)
                sendto(back_, next.bytes.data(), next.bytes.size(), 0, reinterpret_cast<const sockaddr*>(&server),
                       sizeof server);
            else if (haveClient)
                sendto(front_, next.bytes.data(), next.bytes.size(), 0, reinterpret_cast<const sockaddr*>(&client),
                       sizeof client);
            // Popped only after sending, as next refers to the queue's top.
            queue.pop();
        }
    }
}

} // namespace tv::testing
