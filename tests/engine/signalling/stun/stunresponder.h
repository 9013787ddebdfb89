// A small STUN responder for the tests: four sockets on 127.0.0.1 and
// 127.0.0.2 (primary and alternate port each), answering Binding Requests
// on its own thread with hand-built responses, and able to misbehave.
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

namespace stuntest {

constexpr uint32_t kPrimaryIp = 0x7F000001;   // 127.0.0.1
constexpr uint32_t kAlternateIp = 0x7F000002; // 127.0.0.2
constexpr uint32_t kStrangerIp = 0x7F000003;  // 127.0.0.3: a host that is not the server

enum class AddressMode { Both, XorOnly, MappedOnly, Neither };

struct ResponderConfig {
    bool answerPlain = true;       // answer requests without CHANGE-REQUEST
    bool answerChanges = true;     // answer change-IP / change-port requests
    AddressMode addresses = AddressMode::Both;
    bool sendChangedAddress = true;
    bool spoofFirst = false;       // before each real answer: one with a wrong id, one from a stranger
    bool realAnswer = true;        // false: only the spoofed answers are sent
    int answerDelayMs = 0;         // each answer leaves this long after its request came
    uint32_t mappedIp = 0;         // the address the answers say the request came from; 0: its real one
};

// A responder that answers every request, each after `delayMs`, as a NAT's
// public side at `mappedIp` is seen.
inline ResponderConfig Answering(uint32_t mappedIp, int delayMs)
{
    ResponderConfig config;
    config.mappedIp = mappedIp;
    config.answerDelayMs = delayMs;
    return config;
}

// A responder that answers nothing.
inline ResponderConfig Silent()
{
    ResponderConfig config;
    config.answerPlain = false;
    config.answerChanges = false;
    return config;
}

// The STUN servers a NAT detection meets, and whether it finds the public
// address `mappedIp` with each: one that answers; one slower than a round of
// the NAT test, within the mapping's wait; one that never answers.
struct DetectionServer {
    const char* name;
    ResponderConfig config;
    bool mapped;
};
inline std::vector<DetectionServer> DetectionServers(uint32_t mappedIp)
{
    return {
        {"answering", Answering(mappedIp, 0), true},
        {"slow", Answering(mappedIp, 600), true},
        {"silent", Silent(), false},
    };
}

inline int OpenUdp(uint32_t ip, uint16_t port)
{
    int s = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(ip);
    if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        close(s);
        return -1;
    }
    return s;
}

inline uint16_t LocalPort(int s)
{
    sockaddr_in a{};
    socklen_t n = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &n);
    return ntohs(a.sin_port);
}

inline void Put16(std::vector<uint8_t>& v, uint16_t x)
{
    v.push_back(uint8_t(x >> 8));
    v.push_back(uint8_t(x));
}
inline void Put32(std::vector<uint8_t>& v, uint32_t x)
{
    Put16(v, uint16_t(x >> 16));
    Put16(v, uint16_t(x));
}
inline void PutAddress(std::vector<uint8_t>& v, uint16_t type, uint32_t ip, uint16_t port, bool xored)
{
    if (xored) {
        port ^= 0x2112;
        ip ^= 0x2112A442;
    }
    Put16(v, type);
    Put16(v, 8);
    v.push_back(0);
    v.push_back(1);
    Put16(v, port);
    Put32(v, ip);
}

class Responder {
public:
    explicit Responder(ResponderConfig config) : config_(config)
    {
        // Primary port p and alternate port p + 1 on both addresses.
        for (int attempt = 0; attempt < 50 && sockets_[0] < 0; ++attempt) {
            int probe = OpenUdp(kPrimaryIp, 0);
            uint16_t p = LocalPort(probe);
            close(probe);
            if (p >= 65534)
                continue;
            int s[4] = {OpenUdp(kPrimaryIp, p), OpenUdp(kPrimaryIp, uint16_t(p + 1)), OpenUdp(kAlternateIp, p),
                        OpenUdp(kAlternateIp, uint16_t(p + 1))};
            if (s[0] >= 0 && s[1] >= 0 && s[2] >= 0 && s[3] >= 0) {
                memcpy(sockets_, s, sizeof s);
                port_ = p;
            } else {
                for (int x : s)
                    if (x >= 0)
                        close(x);
            }
        }
        stranger_ = OpenUdp(kStrangerIp, 0);
        thread_ = std::thread([this] { Run(); });
    }
    ~Responder()
    {
        stop_ = true;
        thread_.join();
        for (int s : sockets_)
            if (s >= 0)
                close(s);
        if (stranger_ >= 0)
            close(stranger_);
    }
    uint16_t port() const { return port_; }
    // The Binding Requests received for one test (the first byte of the
    // transaction id names it), on any of the four sockets.
    int requests(int test) const { return test >= 0 && test < kTests ? requests_[test].load() : 0; }

private:
    // index: bit 1 = alternate IP, bit 0 = alternate port
    void Run()
    {
        while (!stop_) {
            SendDue();
            pollfd fds[4];
            for (int i = 0; i < 4; ++i)
                fds[i] = {sockets_[i], POLLIN, 0};
            if (poll(fds, 4, pending_.empty() ? 20 : 2) <= 0)
                continue;
            for (int i = 0; i < 4; ++i)
                if (fds[i].revents & POLLIN)
                    Answer(i);
        }
    }

    // An answer held back by answerDelayMs (the responder's thread only).
    struct Pending {
        std::chrono::steady_clock::time_point due;
        int socket;
        std::vector<uint8_t> datagram;
        sockaddr_in to;
    };

    void SendDue()
    {
        const auto now = std::chrono::steady_clock::now();
        for (size_t i = 0; i < pending_.size();) {
            if (pending_[i].due > now) {
                ++i;
                continue;
            }
            SendNow(pending_[i].socket, pending_[i].datagram, pending_[i].to);
            pending_.erase(pending_.begin() + long(i));
        }
    }

    void Answer(int index)
    {
        uint8_t in[2048];
        sockaddr_in from{};
        socklen_t fromLength = sizeof from;
        ssize_t n = recvfrom(sockets_[index], in, sizeof in, 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
        if (n < 20 || in[0] != 0 || in[1] != 1)
            return;
        if (in[8] < kTests)
            ++requests_[in[8]];
        uint32_t change = 0;
        for (ssize_t at = 20; at + 8 <= n;) {
            uint16_t type = uint16_t(in[at] << 8 | in[at + 1]);
            uint16_t size = uint16_t(in[at + 2] << 8 | in[at + 3]);
            if (type == 3 && size == 4)
                change = in[at + 7];
            at += 4 + ((size + 3) & ~3);
        }
        const bool changeIp = change & 0x04, changePort = change & 0x02;
        if ((changeIp || changePort) ? !config_.answerChanges : !config_.answerPlain)
            return;
        int reply = index ^ ((changeIp ? 2 : 0) | (changePort ? 1 : 0));
        const uint32_t clientIp = config_.mappedIp ? config_.mappedIp : ntohl(from.sin_addr.s_addr);
        const uint16_t clientPort = ntohs(from.sin_port);

        if (config_.spoofFirst) {
            std::vector<uint8_t> wrongId = Build(in, clientIp ^ 0x00000F00, uint16_t(clientPort ^ 0x5555));
            wrongId[13] ^= 0xFF;
            SendFrom(sockets_[reply], wrongId, from);
            SendFrom(stranger_, Build(in, kStrangerIp, 4444), from);
        }
        if (config_.realAnswer)
            SendFrom(sockets_[reply], Build(in, clientIp, clientPort), from);
    }

    std::vector<uint8_t> Build(const uint8_t* request, uint32_t mappedIp, uint16_t mappedPort)
    {
        std::vector<uint8_t> v;
        Put16(v, 0x0101);
        Put16(v, 0);
        v.insert(v.end(), request + 4, request + 20);
        if (config_.addresses == AddressMode::Both || config_.addresses == AddressMode::MappedOnly)
            PutAddress(v, 0x0001, mappedIp, mappedPort, false);
        if (config_.sendChangedAddress)
            PutAddress(v, 0x0005, kAlternateIp, uint16_t(port_ + 1), false);
        if (config_.addresses == AddressMode::Both || config_.addresses == AddressMode::XorOnly)
            PutAddress(v, 0x0020, mappedIp, mappedPort, true);
        v[2] = uint8_t((v.size() - 20) >> 8);
        v[3] = uint8_t(v.size() - 20);
        return v;
    }

    void SendFrom(int s, const std::vector<uint8_t>& v, const sockaddr_in& to)
    {
        if (config_.answerDelayMs <= 0) {
            SendNow(s, v, to);
            return;
        }
        pending_.push_back(
            {std::chrono::steady_clock::now() + std::chrono::milliseconds(config_.answerDelayMs), s, v, to});
    }

    static void SendNow(int s, const std::vector<uint8_t>& v, const sockaddr_in& to)
    {
        sendto(s, v.data(), v.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    }

    ResponderConfig config_;
    int sockets_[4] = {-1, -1, -1, -1};
    int stranger_ = -1;
    uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    static constexpr int kTests = 16;
    std::atomic<int> requests_[kTests] = {};
    std::vector<Pending> pending_;
    std::thread thread_;
};

} // namespace stuntest
