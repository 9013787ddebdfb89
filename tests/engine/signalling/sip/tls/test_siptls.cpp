// TLS to the registrar on the real stack, against openssl's test server on
// 127.0.0.1: by default the server's certificate must chain to a trusted CA,
// be in date and name the host it is reached by (its common name, or an IP
// subject alternative name for an address); a refused one fails the
// registration at once with the reason; the opt-out accepts any
// certificate. Certificates are made for the run with the openssl tool.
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
              Signed("address", "Zuvo Test Registrar", "1", "subjectAltName=IP:127.0.0.1") &&
              Signed("expired", "127.0.0.1", "-1") &&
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
    // A certificate for name signed by the CA, valid for days from now (a
    // negative count: it ended before it began, i.e. it has expired), with
    // the extension given, if any.
    bool Signed(const std::string& name, const std::string& commonName, const std::string& days = "1",
                const std::string& extension = std::string())
    {
        const std::string extensionFile = Path(name + ".ext");
        if (!extension.empty()) {
            std::ofstream file(extensionFile);
            file << extension << "\n";
        }
        return Run("openssl req -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -keyout " + Path(name + ".key") +
                   " -out " + Path(name + ".csr") + " -subj '/CN=" + commonName + "'") &&
               Run("openssl x509 -req -in " + Path(name + ".csr") + " -CA " + Path("ca.pem") + " -CAkey " +
                   Path("ca.key") + " -CAcreateserial -out " + Path(name + ".pem") + " -days " + days +
                   (extension.empty() ? std::string() : " -extfile " + extensionFile));
    }
    std::string dir_;
    bool ok_ = false;
};

// openssl's TLS test server for two connections (the certificate check's
// and the stack's); what it receives goes to a file.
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
                   "-cert", cert.c_str(), "-key", key.c_str(), "-naccept", "2", static_cast<char*>(nullptr));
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

struct Outcome {
    bool reached = false;          // the REGISTER reached the server
    int32_t refusedStatus = 0;     // status of a registration failure, 0 none
};

// Registers over TLS through the stack: whether the REGISTER reached the
// server, or the registration failed (and with what status).
Outcome Register(const std::string& cert, const std::string& key, int verify, const std::string& caFile)
{
    const int port = FreeSipPort();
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
    Outcome outcome;
    if (sip->ops->start(sip->impl, &options) == 0) {
        const std::string registrar = "sip:127.0.0.1:" + std::to_string(port);
        SipRegisterRequest request{"<sip:alice@127.0.0.1>", registrar.c_str(), 1800, nullptr, "alice", "pw"};
        const int32_t id = sip->ops->registerStart(sip->impl, &request);
        EXPECT_GT(id, 0);
        SipEvent* event = new SipEvent;
        // Either the server holds the REGISTER or the registration fails;
        // a refused certificate must be said well before the host's 30 s
        // registration countdown, so the wait ends at 20 s.
        const int64_t end = MonotonicMs() + 20000;
        while (MonotonicMs() < end && !outcome.reached && !outcome.refusedStatus) {
            if (sip->ops->waitEvent(sip->impl, 50, event) && event->type == SipRegistrationFailure &&
                event->registrationId == id)
                outcome.refusedStatus = event->status;
            const std::string received = server.Received();
            outcome.reached = received.find("REGISTER sip:127.0.0.1") != std::string::npos;
            // The registrar is the next hop itself: no route names it.
            if (outcome.reached) {
                EXPECT_EQ(received.find("\nRoute:"), std::string::npos) << received;
            }
        }
        EXPECT_TRUE(outcome.reached || outcome.refusedStatus) << "neither refused nor registered within 20 s";
        delete event;
        sip->ops->stop(sip->impl);
    }
    sip->ops->destroy(sip->impl);
    return outcome;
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
        int32_t refusedStatus;   // the registration's failure, 0 none
    } cases[] = {
        {"trusted, its common name the address", "right", 1, true, true, 0},
        {"trusted, an IP subject alternative name the address", "address", 1, true, true, 0},
        {"trusted but naming another host", "wrong", 1, true, false, kSipCertificateNameMismatch},
        {"trusted and naming the host, but expired", "expired", 1, true, false, kSipCertificateExpired},
        {"self-signed, verified against the system CAs", "self", 1, false, false, kSipCertificateNotTrusted},
        {"self-signed, any certificate allowed", "self", 0, false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = Register(certs.Path(std::string(c.cert) + ".pem"),
                                         certs.Path(std::string(c.cert) + ".key"), c.verify,
                                         c.withTestCa ? certs.Path("ca.pem") : std::string());
        EXPECT_EQ(outcome.reached, c.reaches);
        EXPECT_EQ(outcome.refusedStatus, c.refusedStatus);
    }
}
