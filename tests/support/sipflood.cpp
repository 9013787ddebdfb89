#include "tests/support/sipflood.h"

#include "tests/support/loopbackports.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

namespace testsupport {

namespace {

// How often the reader looks whether it should end.
constexpr int kReaderWakeMs = 50;

// The value of a header line of a SIP message, empty when there is none.
std::string Header(const std::string& message, const char* name)
{
    // The key starts with CRLF, so the request or status line is never matched and a name like
    // "X-Call-ID" does not match "Call-ID"; the match is case-sensitive.
    const std::string key = std::string("\r\n") + name + ":";
    const size_t at = message.find(key);
    if (at == std::string::npos)
        return std::string();
    size_t start = at + key.size();
    while (start < message.size() && message[start] == ' ')
        ++start;
    const size_t end = message.find("\r\n", start);
    // A value with no CRLF after it runs to the end of the message.
    return message.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

} // namespace

SipFlood::SipFlood()
{
    fd_ = BindLoopback(SOCK_DGRAM, 0, &port_);
    // The reader is started only when the socket was bound; otherwise ok() is false and nothing
    // runs.
    if (fd_ >= 0)
        reader_ = std::thread([this] { Read(); });
}

SipFlood::~SipFlood()
{
    Stop();
    reading_ = false;
    if (reader_.joinable())
        reader_.join();
    if (fd_ >= 0)
        close(fd_);
}

std::string SipFlood::Send(const std::string& method, uint16_t target, const std::string& headers,
                           const std::string& body)
{
    // The id combines the local port with a counter, so it is unique per flood and per socket.
    const std::string id = "flood" + std::to_string(port_) + "x" + std::to_string(nextId_.fetch_add(1));
    const std::string local = "127.0.0.1:" + std::to_string(port_);
    const std::string remote = "127.0.0.1:" + std::to_string(target);
    // Extra `headers` go just before Content-Length, which counts the bytes of `body`.
    const std::string message = method + " sip:zuvo@" + remote + " SIP/2.0\r\n" +
                                "Via: SIP/2.0/UDP " + local + ";branch=z9hG4bK" + id + ";rport\r\n" +
                                "Max-Forwards: 70\r\n" +
                                "From: <sip:flood@" + local + ">;tag=" + id + "\r\n" +
                                "To: <sip:zuvo@" + remote + ">\r\n" +
                                "Call-ID: " + id + "\r\n" +
                                "CSeq: 1 " + method + "\r\n" +
                                "Contact: <sip:flood@" + local + ">\r\n" + headers +
                                "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(target);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Without a socket nothing goes out, but the request is still counted and its id returned.
    if (fd_ >= 0)
        sendto(fd_, message.data(), message.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof(to));
    sent_.fetch_add(1);
    return id;
}

void SipFlood::Start(const std::vector<std::string>& methods, uint16_t target, int perSecond, int durationMs)
{
    // Stopping first keeps at most one flood thread.
    Stop();
    if (methods.empty() || perSecond <= 0)
        return;
    stopFlood_ = false;
    running_ = true;
    flood_ = std::thread([this, methods, target, perSecond, durationMs] {
        const auto start = std::chrono::steady_clock::now();
        const auto end = start + std::chrono::milliseconds(durationMs);
        for (int64_t n = 0; !stopFlood_.load(); ++n) {
            // Send times come from the start, not the last send: at 200 a second, request 3 is due
            // 15000 µs in, and after a late wake-up the overdue requests go out without sleeping.
            const auto due = start + std::chrono::microseconds(n * 1000000 / perSecond);
            // With 200 a second for 1000 ms, request 200 is due exactly at the end, so 200 are
            // sent.
            if (due >= end)
                break;
            std::this_thread::sleep_until(due);
            Send(methods[size_t(n) % methods.size()], target);
        }
        running_ = false;
    });
}

void SipFlood::Stop()
{
    stopFlood_ = true;
    if (flood_.joinable())
        flood_.join();
    running_ = false;
}

int SipFlood::Answered(int status) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it = countByStatus_.find(status);
    return it == countByStatus_.end() ? 0 : it->second;
}

int SipFlood::StatusOf(const std::string& callId) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it = finalStatus_.find(callId);
    return it == finalStatus_.end() ? 0 : it->second;
}

std::string SipFlood::Summary() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    std::string text;
    for (const auto& entry : countByStatus_)
        text += (text.empty() ? "" : " ") + std::to_string(entry.first) + "x" + std::to_string(entry.second);
    return text.empty() ? "no answer" : text;
}

bool SipFlood::WaitForAnswered(int status, int count, int timeoutMs) const
{
    std::unique_lock<std::mutex> lock(mutex_);
    // Returns false when the timeout passes before the count is reached.
    return answered_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
        const auto it = countByStatus_.find(status);
        return it != countByStatus_.end() && it->second >= count;
    });
}

void SipFlood::Read()
{
    std::vector<char> buffer(65536);
    while (reading_.load()) {
        pollfd watch{fd_, POLLIN, 0};
        // The poll timeout lets the loop see a cleared reading_ within kReaderWakeMs.
        if (poll(&watch, 1, kReaderWakeMs) <= 0)
            continue;
        const ssize_t got = recv(fd_, buffer.data(), buffer.size(), 0);
        if (got <= 0)
            continue;
        const std::string message(buffer.data(), size_t(got));
        // Only responses count; requests sent to this socket are ignored.
        if (message.compare(0, 8, "SIP/2.0 ") != 0)
            continue;
        const int status = std::atoi(message.c_str() + 8);
        // Provisional 1xx answers are not final, and a status line that does not parse gives 0 and
        // is skipped here too.
        if (status < 200)
            continue;
        const std::string callId = Header(message, "Call-ID");
        std::lock_guard<std::mutex> lock(mutex_);
        // Only the first final answer per Call-ID counts, so retransmissions are ignored; answers
        // without a Call-ID all share the empty key.
        if (!finalStatus_.emplace(callId, status).second)
            continue;
        ++countByStatus_[status];
        answered_.notify_all();
    }
}

} // namespace testsupport
