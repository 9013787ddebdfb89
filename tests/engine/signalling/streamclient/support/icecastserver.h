// Debian's icecast2 for the stream client's tests: started on 127.0.0.1 on
// free ports with a generated configuration in a temporary folder, as the
// unprivileged user nobody when the tests run as root (icecast2 refuses
// root), and stopped by its process id.
#pragma once
#include "support/audiotest.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

namespace icecasttest {

constexpr char kSourcePassword[] = "s0urce-Secret";
constexpr char kAdminPassword[] = "adm1n-Secret";
constexpr char kShoutcastMount[] = "/sc";

class IcecastServer {
public:
    IcecastServer() = default;
    ~IcecastServer();
    IcecastServer(const IcecastServer&) = delete;
    IcecastServer& operator=(const IcecastServer&) = delete;

    // True once icecast2 answers its statistics page; false (with a reason)
    // when it is missing or does not come up.
    bool Start(std::string* reason);
    void Stop();                // SIGTERM, then SIGKILL after 3 s
    // A stopped server started again on the port it had, as a server whose
    // machine came back; false (with a reason) when it does not come up.
    bool StartAgain(std::string* reason);
    void Pause(bool paused);    // SIGSTOP / SIGCONT: a server that stops reading
    int32_t Port() const { return port_; } // listeners and HTTP sources; SHOUTcast sources use Port() + 1
    std::string Server() const { return "127.0.0.1:" + std::to_string(port_); }

    // One value of a mount's entry on the admin statistics page ("" when the
    // mount or the value is not there within 2 s).
    std::string MountValue(const std::string& mount, const std::string& name) const;
    std::string MountValueNow(const std::string& mount, const std::string& name) const;
    // True once the statistics page was read without the mount (the server
    // lets a mount go a moment after its source closed). A log-on the server
    // has taken but whose source has not started yet holds the mount without
    // showing there: wait for a source to show before its end is waited for.
    bool WaitMountGone(const std::string& mount, int timeoutMs) const;
    // What the server logged (its access and error logs), for a failure's
    // message.
    std::string Logs() const;

private:
    static constexpr int kPortChoices = 5;
    static constexpr int kReadyTimeoutMs = 20000;
    enum class Launched { Ready, PortTaken, Failed };
    // Writes the configuration for port_ and starts icecast2 on it.
    Launched Launch(bool root, std::string* reason);
    // Keeps a reply from waiting for the server's next visitor.
    void StartNudges();

    audiotest::TempDir dir_;
    pid_t pid_ = -1;
    int32_t port_ = 0;
    std::thread nudger_;
    std::atomic<bool> nudging_{false};
    std::atomic<bool> nudgesPaused_{false};
};

// A listener on a mount: reads the body bytes on a thread of its own.
class MountListener {
public:
    ~MountListener();
    bool Open(int32_t port, const std::string& mount); // true once the reply headers arrived
    // Waits until at least `bytes` body bytes arrived or timeoutMs passed.
    std::vector<uint8_t> Take(size_t bytes, int timeoutMs);

private:
    int socket_ = -1;
    std::thread reader_;
    std::atomic<bool> stop_{false};
    std::atomic<size_t> received_{0};
    std::vector<uint8_t> body_; // written by the reader until it ends
    std::vector<uint8_t> headerRest_;
};

// A TCP port on 127.0.0.1 that accepts connections (the kernel completes
// them) and never answers.
class SilentListener {
public:
    SilentListener();
    ~SilentListener();
    int32_t Port() const { return port_; }

private:
    int socket_ = -1;
    int32_t port_ = 0;
};

// A free TCP port on 127.0.0.1 whose next port is free too.
int32_t FreePortPair();

// One HTTP GET on 127.0.0.1 with optional basic authorisation; the whole
// reply, or "" on failure.
std::string HttpGet(int32_t port, const std::string& path, const std::string& user, const std::string& password);

} // namespace icecasttest
