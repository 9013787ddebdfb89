// A SIP flood of a test, as anyone who reaches a SIP port can send it: plain
// requests from a UDP socket on 127.0.0.1, each with a Call-ID, tag and
// branch of its own (never a retransmission), sent one by one or at a steady
// rate from a thread of its own. A reader thread takes the answers and keeps
// each request's final status (the stack's retransmissions of it count once).
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

class SipFlood {
public:
    SipFlood();
    ~SipFlood();
    SipFlood(const SipFlood&) = delete;
    SipFlood& operator=(const SipFlood&) = delete;

    bool ok() const { return fd_ >= 0; }
    uint16_t Port() const { return port_; }

    // Sends one request of `method` to 127.0.0.1:`target`, with more header
    // lines (each ended by "\r\n") and a body; its Call-ID.
    std::string Send(const std::string& method, uint16_t target, const std::string& headers = std::string(),
                     const std::string& body = std::string());
    // Sends `perSecond` requests a second, of `methods` in turn, for
    // durationMs, from a thread of its own (paced by the clock, so a late
    // start catches up).
    void Start(const std::vector<std::string>& methods, uint16_t target, int perSecond, int durationMs);
    // Ends the timed flood (if it still runs) and joins its thread.
    void Stop();
    bool Running() const { return running_.load(); }
    int64_t Sent() const { return sent_.load(); }

    // Requests whose final answer had this status.
    int Answered(int status) const;
    // The final status of the request with this Call-ID; 0 while none came.
    int StatusOf(const std::string& callId) const;
    // "<status>x<count>" for every status answered so far, for a failure's message.
    std::string Summary() const;
    // Waits until `count` requests were answered with `status`.
    bool WaitForAnswered(int status, int count, int timeoutMs) const;

private:
    void Read();

    int fd_ = -1;
    uint16_t port_ = 0;
    std::atomic<bool> reading_{true};
    std::atomic<bool> running_{false};
    std::atomic<bool> stopFlood_{false};
    std::atomic<int64_t> sent_{0};
    std::atomic<int64_t> nextId_{0};
    std::thread reader_;
    std::thread flood_;
    mutable std::mutex mutex_;
    mutable std::condition_variable answered_;
    std::map<std::string, int> finalStatus_;   // by Call-ID
    std::map<int, int> countByStatus_;
};

} // namespace testsupport
