#include "pulseserver.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sched.h>
#include <signal.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace testaudio {

namespace {

// Every sink here is a null sink that renders ahead of its clock by the
// shortest latency a client of it (or of its monitor) asks for, and by two
// seconds when none asks for any. A client that comes then (a new stream, or
// the ALSA plugin's stream made afresh when the PCM is prepared after an
// underrun) waits out the rest of those two seconds: the sink takes back
// only as much as the new, shorter latency, and plays nothing new before its
// clock reaches the end of what it rendered. Without rewinds a null sink
// renders at most 50 ms ahead, whoever is connected, as a sound card with a
// short period would.
const char kStandardConfig[] = R"(
load-module module-null-sink sink_name=studio_out rate=48000 norewinds=1 sink_properties="device.description='Studio Out' alsa.card=5 alsa.device=0"
load-module module-null-sink sink_name=tone_bus rate=48000 norewinds=1 sink_properties="device.description='Tone Bus'"
load-module module-sine sink=tone_bus frequency=1000
load-module module-remap-source source_name=desk_mic master=tone_bus.monitor source_properties="device.description='Desk Mic' alsa.card=5 alsa.device=0"
load-module module-sine-source source_name=sine_src rate=44100 frequency=440
load-module module-null-sink sink_name=hw_out rate=48000 norewinds=1 sink_properties="device.description='Card 5 Hardware Out'"
load-module module-null-sink sink_name=hw_tone rate=48000 norewinds=1 sink_properties="device.description='Card 5 Hardware Tone'"
load-module module-sine sink=hw_tone frequency=440
)";

// The "hardware" PCMs of every card, whatever card and device are asked for.
const char kAlsaConfig[] = R"(
pcm.hw {
  @args [ CARD DEV SUBDEV ]
  @args.CARD { type string }
  @args.DEV { type integer }
  @args.SUBDEV { type integer default -1 }
  type asym
  playback.pcm { type pulse device "hw_out" }
  capture.pcm { type pulse device "hw_tone.monitor" }
}
)";

bool WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream f(path);
    f << text;
    return bool(f);
}

bool SocketAnswers(const std::string& path)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
    const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    close(fd);
    return ok;
}

// The server runs its sinks' and sources' threads at real-time priority
// where it may, but its main thread, which carries every client's data to
// and from them, at an ordinary one: on a machine crowded beyond its cores
// that thread waits for hundreds of milliseconds now and then, and every
// stream on the server runs dry, whatever its client does. It is raised to
// its own input and output threads' priority, so a test hears the client
// and not the machine's load. Where the system refuses, it stays as it was.
void KeepMainThreadScheduled(pid_t pid)
{
    sched_param param{};
    param.sched_priority = kServerPriority;
    sched_setscheduler(pid, SCHED_RR, &param);
}

void SetOrUnset(const char* name, bool had, const std::string& value)
{
    if (had)
        setenv(name, value.c_str(), 1);
    else
        unsetenv(name);
}

} // namespace

PulseServer::PulseServer(const std::string& extraConfig)
{
    char pattern[] = "/tmp/zuvo-pulse-XXXXXX";
    if (!mkdtemp(pattern))
        return;
    dir_ = pattern;
    const std::string config = "load-module module-native-protocol-unix socket=" + dir_ +
                               "/native auth-anonymous=1\n" + kStandardConfig + extraConfig + "\n";
    if (!WriteFile(dir_ + "/server.pa", config) || !WriteFile(dir_ + "/asound.conf", kAlsaConfig))
        return;

    Launch();
}

bool PulseServer::start()
{
    if (pid_ > 0 || dir_.empty())
        return ok_;
    // The socket of a server that ended without removing it.
    unlink((dir_ + "/native").c_str());
    return Launch();
}

bool PulseServer::Launch()
{
    pid_ = fork();
    if (pid_ < 0)
        return false;
    if (pid_ == 0) {
        const int log = open((dir_ + "/server.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int null = open("/dev/null", O_RDONLY);
        if (log >= 0) {
            dup2(log, 1);
            dup2(log, 2);
        }
        if (null >= 0)
            dup2(null, 0);
        setenv("HOME", dir_.c_str(), 1);
        setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
        setenv("PULSE_RUNTIME_PATH", (dir_ + "/runtime").c_str(), 1);
        setenv("PULSE_STATE_PATH", (dir_ + "/state").c_str(), 1);
        unsetenv("PULSE_SERVER");
        const std::string script = dir_ + "/server.pa";
        execlp("pulseaudio", "pulseaudio", "--daemonize=no", "-n", "-F", script.c_str(), "--exit-idle-time=-1",
               "--use-pid-file=no", "--disallow-exit=yes", "--log-target=stderr", "--log-level=notice",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return false;
        }
        if (SocketAnswers(dir_ + "/native")) {
            ok_ = true;
            KeepMainThreadScheduled(pid_);
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

PulseServer::~PulseServer()
{
    stop();
    if (!dir_.empty()) {
        const std::string cmd = "rm -rf '" + dir_ + "'";
        if (std::system(cmd.c_str()) != 0)
            std::fprintf(stderr, "could not remove %s\n", dir_.c_str());
    }
}

void PulseServer::crash()
{
    if (pid_ <= 0)
        return;
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    ok_ = false;
}

void PulseServer::stop()
{
    if (pid_ <= 0)
        return;
    kill(pid_, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int status = 0;
    while (waitpid(pid_, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    pid_ = -1;
    ok_ = false;
}

std::string PulseServer::logText() const
{
    std::ifstream f(dir_ + "/server.log");
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

bool PulseServer::pactl(const std::string& args, std::string* out) const
{
    const std::string cmd = "PULSE_SERVER='" + address() + "' pactl " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p)
        return false;
    std::string text;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        text.append(buf, n);
    const int status = pclose(p);
    if (out)
        *out = text;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

PulseEnvironment::PulseEnvironment(const PulseServer& server)
{
    if (const char* v = std::getenv("PULSE_SERVER")) {
        hadServer_ = true;
        oldServer_ = v;
    }
    if (const char* v = std::getenv("ALSA_CONFIG_PATH")) {
        hadAlsa_ = true;
        oldAlsa_ = v;
    }
    setenv("PULSE_SERVER", server.address().c_str(), 1);
    setenv("ALSA_CONFIG_PATH", (server.dir() + "/asound.conf").c_str(), 1);
}

PulseEnvironment::~PulseEnvironment()
{
    SetOrUnset("PULSE_SERVER", hadServer_, oldServer_);
    SetOrUnset("ALSA_CONFIG_PATH", hadAlsa_, oldAlsa_);
}

} // namespace testaudio
