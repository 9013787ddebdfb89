// TLS to the registrar on the real stack, against openssl's test server on
// 127.0.0.1: by default the server's certificate must chain to a trusted CA
// and name the host it is reached by; the opt-out accepts any certificate.
// Certificates are made for the run with the openssl tool.
#include "sipprun.h"

#include "engine/base/clock.h"
#include "engine/signalling/sipportsofia.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

using namespace siptest;

namespace {

bool Run(const std::string& command)
{
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// A test CA and server certificates signed by it, or self-signed.
class Certificates {
public:
    Certificates()
    {
        char pattern[] = "/tmp/zuvo-siptls-test-XXXXXX";
        dir_ = mkdtemp(pattern) ? pattern : "";
        ok_ = !dir_.empty() &&
              Run("openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -keyout " + dir_ +
                  "/ca.key -out " + dir_ + "/ca.pem -days 1 -subj '/CN=Zuvo Test CA'") &&
              Signed("right", "127.0.0.1") && Signed("wrong", "127.0.0.2") &&
              Run("openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -keyout " + dir_ +
                  "/self.key -out " + dir_ + "/self.pem -days 1 -subj '/CN=127.0.0.1'");
    }
    ~Certificates()
    {
        if (!dir_.empty())
            Run("rm -rf " + dir_);
    }
    bool ok() const { return ok_; }
    std::string Path(const std::string& file) const { return dir_ + "/" + file; }

private:
    bool Signed(const std::string& name, const std::string& commonName)
    {
        return Run("openssl req -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -keyout " + Path(name + ".key") +
                   " -out " + Path(name + ".csr") + " -subj '/CN=" + commonName + "'") &&
               Run("openssl x509 -req -in " + Path(name + ".csr") + " -CA " + Path("ca.pem") + " -CAkey " +
                   Path("ca.key") + " -CAcreateserial -out " + Path(name + ".pem") + " -days 1");
    }
    std::string dir_;
    bool ok_ = false;
};

// openssl's TLS test server for one connection; what it receives goes to a file.
class TlsServer {
public:
    TlsServer(const std::string& cert, const std::string& key, int port, const std::string& output)
        : output_(output)
    {
        int input[2];
        if (pipe(input) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(input[0], 0);
            const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(out, 1);
            dup2(out, 2);
            close(input[1]);
            execlp("openssl", "openssl", "s_server", "-accept", ("127.0.0.1:" + std::to_string(port)).c_str(),
                   "-cert", cert.c_str(), "-key", key.c_str(), "-naccept", "1", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(input[0]);
        stdin_ = input[1];   // kept open: the server ends when its input does
        listening_ = pid_ > 0 && WaitUntilListening(pid_, port, true, 10000);
    }
    ~TlsServer()
    {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        if (stdin_ >= 0)
            close(stdin_);
        unlink(output_.c_str());
    }
    // The server accepts connections on its port.
    bool listening() const { return listening_; }
    // The server ended (its one connection closed); not reaped, so the
    // destructor still waits for it by its id.
    bool Ended() const
    {
        siginfo_t ended{};
        return waitid(P_PID, id_t(pid_), &ended, WEXITED | WNOHANG | WNOWAIT) == 0 && ended.si_pid == pid_;
    }
    std::string Received() const
    {
        std::ifstream file(output_);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

private:
    pid_t pid_ = -1;
    bool listening_ = false;
    int stdin_ = -1;
    std::string output_;
};

// Registers over TLS through the stack and tells whether the REGISTER reached the server.
bool RegisterReaches(const std::string& cert, const std::string& key, int verify, const std::string& caFile)
{
    const int port = FreeUdpPort();
    TlsServer server(cert, key, port, "tls_server_" + std::to_string(port) + ".txt");
    EXPECT_TRUE(server.listening()) << server.Received();
    SipPort* sip = SipPortSofiaCreate();
    SipStackOptions options;
    options.bindAddress = "127.0.0.1";
    options.transport = kSipOverTcp;
    options.secure = 1;
    options.tlsVerify = verify;
    options.tlsCaFile = caFile.empty() ? nullptr : caFile.c_str();
    options.shutdownWaitMs = 100;   // the server never answers: nothing to wait for
    bool reached = false;
    if (sip->ops->start(sip->impl, &options) == 0) {
        const std::string registrar = "sip:127.0.0.1:" + std::to_string(port);
        SipRegisterRequest request{"<sip:alice@127.0.0.1>", registrar.c_str(), 1800, nullptr, "alice", "pw"};
        EXPECT_GT(sip->ops->registerStart(sip->impl, &request), 0);
        SipEvent* event = new SipEvent;
        // The server takes one connection: it ends when the stack refused
        // its certificate and closed, or holds the REGISTER.
        const int64_t end = MonotonicMs() + 10000;
        bool ended = false;
        while (MonotonicMs() < end && !reached && !ended) {
            ended = server.Ended();
            sip->ops->waitEvent(sip->impl, 50, event);
            reached = server.Received().find("REGISTER sip:127.0.0.1") != std::string::npos;
        }
        EXPECT_TRUE(reached || ended) << "neither refused nor registered within 10 s";
        delete event;
        sip->ops->stop(sip->impl);
    }
    sip->ops->destroy(sip->impl);
    return reached;
}

} // namespace

TEST(SipTls, ServerCertificateIsCheckedUnlessAnyIsAllowed)
{
    Certificates certs;
    ASSERT_TRUE(certs.ok());
    struct Case {
        const char* name;
        const char* cert;
        int verify;
        bool withTestCa;
        bool reaches;
    } cases[] = {
        {"trusted and naming the host", "right", 1, true, true},
        {"trusted but naming another host", "wrong", 1, true, false},
        {"self-signed, verified against the system CAs", "self", 1, false, false},
        {"self-signed, any certificate allowed", "self", 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RegisterReaches(certs.Path(std::string(c.cert) + ".pem"), certs.Path(std::string(c.cert) + ".key"),
                                  c.verify, c.withTestCa ? certs.Path("ca.pem") : std::string()),
                  c.reaches);
    }
}
