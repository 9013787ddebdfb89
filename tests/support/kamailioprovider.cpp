#include "tests/support/kamailioprovider.h"
#include "tests/support/loopbackports.h"
#include "tests/support/netnamespace.h"
#include "tests/support/waitfor.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <csignal>
#include <dirent.h>
#include <fstream>
#include <ftw.h>
#include <iterator>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace testsupport {

// Named apart: the test support library is built as one unit with the other
// peers' helpers.
namespace kamailioprovider {

constexpr int kReadyTimeoutMs = 15000;
constexpr int kPortChoices = 5;
const char kBindFailed[] = "Address already in use";
const char kModules[] = "/usr/lib/x86_64-linux-gnu/kamailio/modules/";

std::string ReadText(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// The parent of a process from /proc/<pid>/stat ("pid (name) state ppid ..."); 0 when it is gone.
pid_t ParentOf(pid_t pid)
{
    const std::string stat = ReadText("/proc/" + std::to_string(pid) + "/stat");
    const size_t close = stat.rfind(')');
    if (close == std::string::npos || close + 4 >= stat.size())
        return 0;
    char state = 0;
    int parent = 0;
    if (std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &parent) != 2 || state == 'Z')
        return 0;
    return pid_t(parent);
}

int RemoveEntry(const char* path, const struct stat*, int, FTW*)
{
    return remove(path);
}

// The challenge of a request without good credentials: WWW- (401) or
// Proxy-Authenticate (407), with a fresh nonce each time.
std::string Challenge(int status)
{
    return status == 407 ? "proxy_challenge(\"$fd\", \"0\")" : "www_challenge(\"$fd\", \"0\")";
}

std::string Authenticated(int status, const std::string& password)
{
    const std::string check = status == 407 ? "pv_proxy_authenticate" : "pv_www_authenticate";
    return check + "(\"$fd\", \"" + password + "\", \"0\")";
}

std::string Configuration(const KamailioOptions& o, int port)
{
    const std::string account = "$au == \"" + o.user + "\"";
    std::string c;
    c += "#!KAMAILIO\n"
         // exit_timeout: the main process kills workers that outlast its end signal by 3 s.
         "debug=2\nlog_stderror=yes\nfork=yes\nchildren=1\ndisable_tcp=yes\nauto_aliases=no\nexit_timeout=3\n"
         "dns=no\nrev_dns=no\nuse_dns_cache=no\n";
    c += "listen=udp:" + o.address + ":" + std::to_string(port) + "\n";
    c += std::string("mpath=\"") + kModules + "\"\n";
    for (const char* m : {"tm", "sl", "rr", "pv", "maxfwd", "textops", "siputils", "xlog", "auth"})
        c += std::string("loadmodule \"") + m + ".so\"\n";
    if (o.keepsLocations) {
        for (const char* m : {"usrloc", "registrar", "nathelper"})
            c += std::string("loadmodule \"") + m + ".so\"\n";
        // The address a REGISTER came from is where its contact is reached.
        c += "modparam(\"nathelper\", \"received_avp\", \"$avp(RECEIVED)\")\n"
             "modparam(\"registrar\", \"received_avp\", \"$avp(RECEIVED)\")\n";
    }
    c += "request_route {\n"
         "    xlog(\"L_NOTICE\", \"request $rm user=$au\\n\");\n"
         "    if (!mf_process_maxfwd_header(\"10\")) { sl_send_reply(\"483\", \"Too Many Hops\"); exit; }\n"
         "    if (has_totag()) {\n"
         "        if (loose_route()) { t_relay(); exit; }\n"
         "        if (is_method(\"ACK\")) { if (t_check_trans()) { t_relay(); } exit; }\n"
         "        sl_send_reply(\"404\", \"Not here\"); exit;\n"
         "    }\n"
         "    if (is_method(\"CANCEL\")) { if (t_check_trans()) { t_relay(); } exit; }\n";
    if (o.keepsLocations) {
        // Behind NAT (received or rport differ from the Via): answers go
        // where the request came from, and the contact is reached there.
        c += "    if (nat_uac_test(\"18\")) { force_rport(); if (is_method(\"REGISTER\")) { fix_nated_register(); } }\n"
             "    if (is_method(\"INVITE\") && $rU == \"" + o.user + "\") {\n"
             "        if (!lookup(\"location\")) { sl_send_reply(\"404\", \"Not Found\"); exit; }\n"
             "        record_route();\n"
             "        if (!t_relay()) { sl_reply_error(); }\n"
             "        exit;\n"
             "    }\n";
    }
    c += "    if (is_method(\"REGISTER\")) {\n"
         "        if (!" + Authenticated(o.registerChallenge, o.password) + " || !(" + account + ")) {\n"
         "            " + Challenge(o.registerChallenge) + "; exit;\n"
         "        }\n"
         + std::string(o.keepsLocations ? "        if (!save(\"location\")) { sl_reply_error(); }\n        exit;\n"
                                        : "        append_to_reply(\"Contact: $ct;expires=60\\r\\n\");\n"
                                          "        sl_send_reply(\"200\", \"OK\"); exit;\n") +
         "    }\n";
    c += "    if (is_method(\"INVITE\")) {\n";
    if (o.inviteChallenge) {
        c += "        if (!" + Authenticated(o.inviteChallenge, o.password) + " || !(" + account + ")) {\n"
             "            " + Challenge(o.inviteChallenge) + "; exit;\n"
             "        }\n"
             "        consume_credentials();\n";
    }
    c += "        record_route();\n"
         "        $ru = \"sip:" + o.studio + "\";\n"
         "        if (!t_relay()) { sl_reply_error(); }\n"
         "        exit;\n"
         "    }\n"
         "    sl_send_reply(\"405\", \"Method Not Allowed\");\n"
         "}\n";
    return c;
}

// Whether address:port in the namespace is taken (a bind there fails).
bool BoundInNamespace(const std::string& name, const std::string& address, int port)
{
    const int probe = UdpSocketIn(name, address, port);
    if (probe < 0)
        return true;
    close(probe);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return false;
}

// The processes whose parent is `parent` (read from /proc).
std::vector<pid_t> ChildrenOf(pid_t parent)
{
    std::vector<pid_t> children;
    DIR* d = opendir("/proc");
    if (!d)
        return children;
    while (dirent* e = readdir(d)) {
        const pid_t pid = pid_t(std::atoi(e->d_name));
        if (pid <= 0)
            continue;
        if (ParentOf(pid) == parent)
            children.push_back(pid);
    }
    closedir(d);
    return children;
}

// A worker of the ended main process that still runs: handed to the
// system's reaper (its parent is no longer `main`), and still this
// provider's kamailio (its command line names the configuration).
bool OrphanedWorker(pid_t worker, pid_t main, const std::string& config)
{
    const pid_t parent = ParentOf(worker);
    if (parent <= 0 || parent == main)
        return false;
    const std::string command = ReadText("/proc/" + std::to_string(worker) + "/cmdline");
    return command.find(config) != std::string::npos;
}

} // namespace kamailioprovider

KamailioProvider::KamailioProvider(const std::string& folder) : folder_(folder) {}

KamailioProvider::~KamailioProvider()
{
    Stop();
    if (!keep_ && !folder_.empty())
        nftw(folder_.c_str(), kamailioprovider::RemoveEntry, 8, FTW_DEPTH | FTW_PHYS);
}

bool KamailioProvider::Start(const KamailioOptions& options)
{
    for (int choice = 0; choice < kamailioprovider::kPortChoices; ++choice) {
        if (StartOnce(options))
            return true;
        if (Log().find(kamailioprovider::kBindFailed) == std::string::npos)
            return false; // not a port taken under our feet
    }
    return false;
}

bool KamailioProvider::StartOnce(const KamailioOptions& options)
{
    Stop();
    port_ = options.port > 0 ? options.port : FreeUdpPort();
    if (port_ == 0)
        return false;
    mkdir(folder_.c_str(), 0700);
    mkdir((folder_ + "/run").c_str(), 0700);
    const std::string config = folder_ + "/kamailio.cfg";
    {
        std::ofstream file(config);
        file << kamailioprovider::Configuration(options, port_);
        if (!file)
            return false;
    }
    // -DD: the main process stays in the foreground (its workers are its
    // children, which it ends with itself); small memory pools, as a test
    // provider handles a handful of requests.
    std::vector<std::string> args{"kamailio", "-f", config, "-DD", "-E", "-m", "32", "-M", "4",
                                  "-Y", folder_ + "/run", "-w", folder_ + "/run",
                                  "-P", folder_ + "/run/kamailio.pid"};
    if (!options.inNamespace.empty())
        args.insert(args.begin(), {"ip", "netns", "exec", options.inNamespace});
    if (!process_.Start(args, folder_ + "/log.txt"))
        return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kamailioprovider::kReadyTimeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        if (Log().find(kamailioprovider::kBindFailed) != std::string::npos) {
            Stop();
            return false;
        }
        if (options.inNamespace.empty() ? WaitUdpPortBound(uint16_t(port_), 100)
                                        : kamailioprovider::BoundInNamespace(options.inNamespace, options.address, port_))
            return true;
        if (kill(process_.Pid(), 0) != 0)
            return false;
    }
    return false;
}

int KamailioProvider::Requests(const std::string& method, bool withCredentials) const
{
    const std::string log = Log();
    const std::string mark = "request " + method + " user=";
    int count = 0;
    for (size_t at = log.find(mark); at != std::string::npos; at = log.find(mark, at + 1)) {
        const size_t start = at + mark.size();
        const size_t end = log.find('\n', start);
        const std::string user = log.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // kamailio names a missing pseudo-variable "<null>".
        const bool carried = !user.empty() && user != "<null>";
        if (carried == withCredentials)
            ++count;
    }
    return count;
}

bool KamailioProvider::WaitForLog(const std::string& text, int timeoutMs) const
{
    return testsupport::WaitUntilSleeping([&] { return Log().find(text) != std::string::npos; }, timeoutMs, 20);
}

std::string KamailioProvider::Log() const
{
    return kamailioprovider::ReadText(folder_ + "/log.txt");
}

void KamailioProvider::Stop()
{
    const pid_t main = process_.Pid();
    if (main <= 0)
        return;
    // Its workers, by their ids: should the main process have to be killed
    // (a loaded machine), they would outlive it holding the port.
    const std::vector<pid_t> workers = kamailioprovider::ChildrenOf(main);
    kill(main, SIGTERM);
    process_.Finish(10.0);
    for (const pid_t worker : workers)
        if (kamailioprovider::OrphanedWorker(worker, main, folder_ + "/kamailio.cfg"))
            kill(worker, SIGKILL);
}

} // namespace testsupport
