#include "engine/signalling/streamclient.h"

#include "engine/base/clock.h"
#include "engine/base/codectable.h"
#include "engine/base/enginesettings.h"
#include "engine/base/trace.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <netdb.h>
#include <new>
#include <poll.h>
#include <shout/shout.h>
#include <signal.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const char kStreamUrl[] = "https://zuvo.example/live";
const char kStreamGenre[] = "Live Radio";
const char kDefaultSong[] = "Zuvo Live";
const char kUserAgent[] = "ZUVO LIVE SE";
constexpr int kReplyCapacity = 2048;
constexpr int kMetadataTimeoutMs = 1000;
constexpr int kTitleTries = 20; // polls, 100 ms apart

} // namespace

// The own source connection of the AAC streams: a socket and the bytes that
// wait for it (at most kStreamQueueSeconds of audio).
struct SourceConnection {
    int socket = -1;
    uint8_t* queue = nullptr;
    int32_t capacity = 0;
    int32_t head = 0;
    int32_t length = 0;
};

struct StreamClient {
    // Held by connect and stop for their whole run and by a send for its
    // write; a send that finds it taken drops its frame.
    std::mutex lock;
    std::atomic<int32_t> state{StreamIdle};
    std::atomic<int32_t> diedPending{0};
    std::atomic<int64_t> droppedFrames{0};
    std::atomic<int64_t> sentFrames{0};
    // A server takes a title only from a source whose stream has begun: one
    // sent with the log-on is logged as changed and dropped when the stream
    // starts (Icecast), and libshout logs a SHOUTcast source on only with its
    // first frame. So the title follows from the polls after the first frame
    // (GUI thread): tries left.
    std::atomic<int32_t> titlePending{0};
    bool droppingNow = false; // encoder thread only: trace once per run of drops
    char host[kStreamTextSize] = {}; // GUI thread: of the last connect
    int32_t port = 0;
    int64_t releasedAtMs = -1; // GUI thread: when the client's own stream last closed

    // One libshout handle for the client's life, opened and closed per
    // connect: libshout 2.4.6's shout_free frees nothing once shout_close
    // has run, so a handle per connect would leak one each time.
    shout_t* shout = nullptr;
    bool shoutOpen = false;
    SourceConnection source;
    int32_t queueLimit = 0; // bytes

    int32_t codec = 0;
    int32_t bitrate = 0;
    int32_t protocol = 0;
    const char* server = nullptr;
    const char* user = nullptr;
    const char* password = nullptr;
    const char* mount = nullptr;
    const char* description = nullptr;
    const char* streamTitle = nullptr;
    char serverText[kStreamTextSize];
    char userText[kStreamTextSize];
    char passwordText[kStreamTextSize];
    char mountText[kStreamTextSize];
    char descriptionText[kStreamTextSize];
    char streamTitleText[kStreamTextSize];
};

namespace {

// libshout's library set-up is process-wide; it is held while any client
// uses it.
std::mutex libraryLock;
int libraryUsers = 0;

void AcquireShoutLibrary()
{
    std::lock_guard<std::mutex> guard(libraryLock);
    if (libraryUsers++ == 0)
        shout_init();
}

void ReleaseShoutLibrary()
{
    std::lock_guard<std::mutex> guard(libraryLock);
    if (--libraryUsers == 0)
        shout_shutdown();
}

// libshout writes to its socket without MSG_NOSIGNAL: a server that has gone
// would raise SIGPIPE and end the program. The signal is blocked on the
// calling thread around each call and a SIGPIPE it raised is taken away.
class SigpipeGuard {
public:
    SigpipeGuard()
    {
        sigset_t pipeSet;
        sigemptyset(&pipeSet);
        sigaddset(&pipeSet, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipeSet, &previous_);
        sigset_t pending;
        sigpending(&pending);
        pendingBefore_ = sigismember(&pending, SIGPIPE) == 1;
    }
    ~SigpipeGuard()
    {
        if (!pendingBefore_) {
            sigset_t pending;
            sigpending(&pending);
            if (sigismember(&pending, SIGPIPE) == 1) {
                sigset_t pipeSet;
                sigemptyset(&pipeSet);
                sigaddset(&pipeSet, SIGPIPE);
                timespec zero = {0, 0};
                sigtimedwait(&pipeSet, nullptr, &zero);
            }
        }
        pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
    }

private:
    sigset_t previous_;
    bool pendingBefore_ = false;
};

const char* CopyText(const char* text, char* buffer)
{
    if (!text)
        return nullptr;
    size_t length = strnlen(text, kStreamTextSize);
    if (length >= size_t(kStreamTextSize))
        length = 0;
    memcpy(buffer, text, length);
    buffer[length] = 0;
    return buffer;
}

bool IsAacCodec(int32_t codec)
{
    return CodecHasFlag(codec, CodecFlagStreamsAsAac);
}

// Header values from station texts: no control characters, so a text can
// never end a header line or start another.
std::string HeaderValue(const char* text)
{
    std::string value;
    for (const char* p = text ? text : ""; *p; p++)
        if (uint8_t(*p) >= 0x20 && *p != 0x7F)
            value += *p;
    return value;
}

std::string Base64(const std::string& text)
{
    static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    for (; i + 2 < text.size(); i += 3) {
        uint32_t v = uint32_t(uint8_t(text[i])) << 16 | uint32_t(uint8_t(text[i + 1])) << 8 | uint8_t(text[i + 2]);
        out += kDigits[v >> 18];
        out += kDigits[(v >> 12) & 63];
        out += kDigits[(v >> 6) & 63];
        out += kDigits[v & 63];
    }
    if (i < text.size()) {
        uint32_t v = uint32_t(uint8_t(text[i])) << 16;
        if (i + 1 < text.size())
            v |= uint32_t(uint8_t(text[i + 1])) << 8;
        out += kDigits[v >> 18];
        out += kDigits[(v >> 12) & 63];
        out += i + 1 < text.size() ? kDigits[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::string UrlEncode(const char* text)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char* p = text ? text : ""; *p; p++) {
        uint8_t c = uint8_t(*p);
        if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '_' ||
            c == '.' || c == '~') {
            out += char(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string MountPath(const char* mount)
{
    std::string path = HeaderValue(mount);
    for (char& c : path)
        if (c == ' ')
            c = '_';
    if (path.empty() || path[0] != '/')
        path.insert(0, "/");
    return path;
}

int32_t QueueLimitBytes(int32_t bitrate)
{
    int64_t rate = bitrate > 0 ? bitrate : 384000;
    if (rate < 32000)
        rate = 32000;
    return int32_t(rate / 8 * kStreamQueueSeconds);
}

// --- The own source connection (AAC) -------------------------------------

// A non-blocking TCP connection under way; -1 when none could be started.
int StartConnection(const char* host, int32_t port)
{
    addrinfo hints = {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    std::string service = std::to_string(port);
    if (getaddrinfo(host, service.c_str(), &hints, &found) != 0 || !found) {
        TraceLog(1, "Stream server %s not found", host);
        return -1;
    }
    int fd = -1;
    for (addrinfo* a = found; a && fd < 0; a = a->ai_next) {
        fd = socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0)
            continue;
        if (connect(fd, a->ai_addr, a->ai_addrlen) != 0 && errno != EINPROGRESS) {
            close(fd);
            fd = -1;
        }
    }
    freeaddrinfo(found);
    return fd;
}

// Waits up to timeoutMs for the socket; 1 ready, 0 not yet, negative errno.
int WaitSocket(int fd, short events, int timeoutMs)
{
    pollfd p = {fd, events, 0};
    int n = poll(&p, 1, timeoutMs);
    if (n < 0)
        return errno == EINTR ? 0 : -errno;
    if (n == 0)
        return 0;
    if (p.revents & (POLLERR | POLLNVAL)) {
        int error = 0;
        socklen_t size = sizeof error;
        getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size);
        return -(error ? error : EIO);
    }
    return 1;
}

// The library's code for a reply's first line: success, or log-on refused.
int ReplyCode(const char* line, bool icy)
{
    if (icy)
        return strncmp(line, "OK", 2) == 0 ? SHOUTERR_SUCCESS : SHOUTERR_NOLOGIN;
    int status = 0;
    if (sscanf(line, "HTTP/%*d.%*d %d", &status) != 1 && sscanf(line, "ICY %d", &status) != 1)
        return SHOUTERR_SOCKET;
    return (status >= 200 && status < 300) || status == 100 ? SHOUTERR_SUCCESS : SHOUTERR_NOLOGIN;
}

// The log-on request: Icecast's PUT with basic authorisation, or SHOUTcast's
// password line (its stream headers follow the server's "OK2").
std::string SourceRequest(const StreamClient* c, const char* host, int32_t port)
{
    if (c->protocol == SHOUT_PROTOCOL_ICY)
        return HeaderValue(c->password) + "\r\n";
    std::string user = c->user && c->user[0] ? c->user : "source";
    std::string hostHeader = strchr(host, ':') ? "[" + std::string(host) + "]" : std::string(host);
    std::string request = "PUT " + MountPath(c->mount) + " HTTP/1.1\r\n";
    request += "Host: " + hostHeader + ":" + std::to_string(port) + "\r\n";
    request += std::string("User-Agent: ") + kUserAgent + "\r\n";
    request += "Authorization: Basic " + Base64(HeaderValue(user.c_str()) + ":" + HeaderValue(c->password)) + "\r\n";
    request += "Content-Type: audio/aacp\r\n";
    if (c->description)
        request += "ice-name: " + HeaderValue(c->description) + "\r\n";
    request += std::string("ice-genre: ") + kStreamGenre + "\r\nice-url: " + kStreamUrl + "\r\n";
    request += "ice-public: 0\r\nice-audio-info: bitrate=" + std::to_string(c->bitrate / 1000) + "\r\n";
    request += "Expect: 100-continue\r\n\r\n";
    return request;
}

// SHOUTcast's stream headers, sent once the password was accepted.
std::string ShoutcastHeaders(const StreamClient* c)
{
    std::string headers = "content-type:audio/aacp\r\n";
    if (c->description)
        headers += "icy-name:" + HeaderValue(c->description) + "\r\n";
    headers += std::string("icy-genre:") + kStreamGenre + "\r\nicy-url:" + kStreamUrl + "\r\n";
    headers += "icy-pub:0\r\nicy-br:" + std::to_string(c->bitrate / 1000) + "\r\n\r\n";
    return headers;
}

// Connects the own source connection in at most kStreamConnectPolls polls:
// request out, reply line in, and for SHOUTcast the stream headers out.
// Returns 0, or a code as StreamClientConnect gives it.
int32_t ConnectSource(StreamClient* c, const char* host, int32_t port)
{
    bool icy = c->protocol == SHOUT_PROTOCOL_ICY;
    int fd = StartConnection(host, icy ? port + 1 : port); // SHOUTcast sources use port + 1
    if (fd < 0) {
        TraceLog(1, "source open error: no connection");
        return kStreamNoConnection;
    }
    TraceLog(1, "source open ok");
    std::string outgoing = SourceRequest(c, host, port);
    size_t sent = 0;
    bool replied = false;
    char reply[kReplyCapacity];
    int replyLength = 0;
    int32_t result = kStreamTimeout;
    for (int poll = 0; poll < kStreamConnectPolls; poll++) {
        TraceLog(1, "Connection pending. Sleeping...,%d", poll);
        bool sending = sent < outgoing.size();
        int ready = WaitSocket(fd, sending ? POLLOUT : POLLIN, kStreamPollIntervalMs);
        if (ready < 0) {
            result = -ready == ECONNREFUSED ? SHOUTERR_NOCONNECT - 10 : SHOUTERR_SOCKET - 10;
            break;
        }
        if (ready == 0)
            continue;
        if (sending) {
            ssize_t n = send(fd, outgoing.data() + sent, outgoing.size() - sent, MSG_NOSIGNAL);
            if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
                result = errno == ECONNREFUSED ? SHOUTERR_NOCONNECT - 10 : SHOUTERR_SOCKET - 10;
                break;
            }
            sent += size_t(n > 0 ? n : 0);
            if (replied && sent == outgoing.size()) {
                result = kStreamConnected;
                break;
            }
            continue;
        }
        ssize_t n = recv(fd, reply + replyLength, size_t(kReplyCapacity - 1 - replyLength), 0);
        if (n == 0 && replyLength == 0 && icy) {
            result = SHOUTERR_NOLOGIN - 10; // a SHOUTcast server hangs up on a wrong password
            break;
        }
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) {
            result = SHOUTERR_SOCKET - 10;
            break;
        }
        if (n < 0)
            continue;
        replyLength += int(n);
        reply[replyLength] = 0;
        char* end = strchr(reply, '\n');
        if (!end && replyLength < kReplyCapacity - 1)
            continue;
        if (end)
            *end = 0;
        if (ReplyCode(reply, icy) != SHOUTERR_SUCCESS) {
            result = ReplyCode(reply, icy) - 10;
            break;
        }
        if (!icy) {
            result = kStreamConnected;
            break;
        }
        replied = true;
        outgoing = ShoutcastHeaders(c);
        sent = 0;
    }
    if (result != kStreamConnected) {
        close(fd);
        return result;
    }
    c->source.socket = fd;
    c->source.capacity = c->queueLimit;
    c->source.queue = new (std::nothrow) uint8_t[size_t(c->queueLimit)];
    c->source.head = 0;
    c->source.length = 0;
    if (!c->source.queue) {
        close(fd);
        c->source.socket = -1;
        return SHOUTERR_MALLOC - 10;
    }
    return kStreamConnected;
}

void CloseSource(SourceConnection* source)
{
    if (source->socket >= 0)
        close(source->socket);
    delete[] source->queue;
    *source = SourceConnection{};
}

// Sends what waits, then the frame, keeping frames whole: a frame that does
// not fit the queue is dropped before any of it is sent. False on a socket
// error.
bool SourceSend(SourceConnection* source, const uint8_t* bytes, int32_t length, bool* dropped)
{
    *dropped = false;
    while (source->length > 0) {
        int32_t chunk = source->length;
        if (chunk > source->capacity - source->head)
            chunk = source->capacity - source->head;
        ssize_t n = send(source->socket, source->queue + source->head, size_t(chunk), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
                break;
            return false;
        }
        source->head = (source->head + int32_t(n)) % source->capacity;
        source->length -= int32_t(n);
        if (n < chunk)
            break;
    }
    if (length > source->capacity - source->length) {
        *dropped = true;
        return true;
    }
    int32_t offset = 0;
    if (source->length == 0) {
        ssize_t n = send(source->socket, bytes, size_t(length), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            return false;
        offset = n > 0 ? int32_t(n) : 0;
        source->head = 0;
    }
    for (; offset < length; offset++) {
        source->queue[(source->head + source->length) % source->capacity] = bytes[offset];
        source->length++;
    }
    return true;
}

// Reads a reply line from a short blocking-with-time-out exchange.
bool Exchange(const char* host, int32_t port, const std::string& request, char* reply, int capacity)
{
    int fd = StartConnection(host, port);
    if (fd < 0)
        return false;
    int64_t deadline = MonotonicMs() + kMetadataTimeoutMs;
    size_t sent = 0;
    int length = 0;
    bool ok = false;
    while (MonotonicMs() < deadline) {
        bool sending = sent < request.size();
        int ready = WaitSocket(fd, sending ? POLLOUT : POLLIN, int(deadline - MonotonicMs()) + 1);
        if (ready < 0)
            break;
        if (ready == 0)
            continue;
        if (sending) {
            ssize_t n = send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
            if (n < 0 && errno != EAGAIN)
                break;
            sent += size_t(n > 0 ? n : 0);
            continue;
        }
        ssize_t n = recv(fd, reply + length, size_t(capacity - 1 - length), 0);
        if (n <= 0)
            break;
        length += int(n);
        reply[length] = 0;
        if (strchr(reply, '\n') || length == capacity - 1) {
            ok = true;
            break;
        }
    }
    close(fd);
    return ok;
}

// The song title, as libshout sends it: Icecast's metadata update with the
// source's log-on (the title in UTF-8), or SHOUTcast's admin.cgi.
bool SourceMetadata(const StreamClient* c, const char* host, int32_t port, const char* song)
{
    std::string hostHeader = strchr(host, ':') ? "[" + std::string(host) + "]" : std::string(host);
    std::string request;
    if (c->protocol == SHOUT_PROTOCOL_ICY) {
        request = "GET /admin.cgi?pass=" + UrlEncode(c->password) + "&mode=updinfo&song=" + UrlEncode(song) +
                  " HTTP/1.0\r\n";
    } else {
        std::string user = c->user && c->user[0] ? c->user : "source";
        request = "GET /admin/metadata?mode=updinfo&mount=" + UrlEncode(MountPath(c->mount).c_str()) +
                  "&song=" + UrlEncode(song) + "&charset=UTF-8 HTTP/1.0\r\n";
        request += "Authorization: Basic " + Base64(HeaderValue(user.c_str()) + ":" + HeaderValue(c->password)) +
                   "\r\n";
    }
    request += "Host: " + hostHeader + ":" + std::to_string(port) + "\r\n";
    request += std::string("User-Agent: ") + kUserAgent + "\r\n\r\n";
    char reply[512];
    reply[0] = 0;
    return Exchange(host, port, request, reply, sizeof reply) && ReplyCode(reply, false) == SHOUTERR_SUCCESS;
}

// --- libshout (MPEG audio) ------------------------------------------------

// Sets up the libshout connection as the steps of a connect; 0 or 1.
int32_t SetUpShout(StreamClient* c, const char* host, int32_t port)
{
    shout_t* s = c->shout;
    auto failed = [&](const char* message) {
        TraceLog(1, message, shout_get_error(s));
        return kStreamSetupError;
    };
    if (shout_set_host(s, host) != SHOUTERR_SUCCESS)
        return failed("Error setting hostname: %s");
    TraceLog(1, "host ok:%s", host);
    if (shout_set_protocol(s, unsigned(c->protocol)) != SHOUTERR_SUCCESS)
        return failed("Error setting protocol: %s");
    TraceLog(1, "protocol ok");
    if (shout_set_port(s, uint16_t(port)) != SHOUTERR_SUCCESS)
        return failed("Error setting port: %s");
    TraceLog(1, "port ok:%d", port);
    if (shout_set_password(s, c->password ? c->password : "") != SHOUTERR_SUCCESS)
        return failed("Error setting password: %s");
    TraceLog(1, "password ok"); // never the password itself
    const char* mount = c->mount ? c->mount : "";
    if (shout_set_mount(s, mount) != SHOUTERR_SUCCESS)
        return failed("Error setting mount: %s");
    TraceLog(1, "mount ok:%s", mount);
    const char* user = c->user && c->user[0] ? c->user : "source";
    if (shout_set_user(s, user) != SHOUTERR_SUCCESS)
        return failed("Error setting user: %s");
    TraceLog(1, "user ok:%s", user);
    if (c->description) {
        if (shout_set_meta(s, SHOUT_META_NAME, c->description) != SHOUTERR_SUCCESS)
            return failed("Error setting name: %s");
        TraceLog(1, "name ok:%s", c->description);
    }
    if (shout_set_content_format(s, SHOUT_FORMAT_MP3, SHOUT_USAGE_AUDIO, nullptr) != SHOUTERR_SUCCESS)
        return failed("Error setting format: %s");
    TraceLog(1, "format ok");
    std::string kbps = std::to_string(c->bitrate / 1000);
    if (shout_set_audio_info(s, SHOUT_AI_BITRATE, kbps.c_str()) != SHOUTERR_SUCCESS)
        return failed("Error setting bitrate: %s");
    TraceLog(1, "setting bitrate ok");
    // Plain HTTP or ICY as the servers of this link expect: libshout's
    // automatic TLS mode first probes the server, which SHOUTcast sources
    // do not survive.
    if (shout_set_tls(s, SHOUT_TLS_DISABLED) != SHOUTERR_SUCCESS)
        return failed("Error setting TLS mode: %s");
    if (shout_set_nonblocking(s, 1) != SHOUTERR_SUCCESS)
        return failed("Error setting non-blocking mode: %s");
    TraceLog(1, "nonblocking ok");
    if (shout_set_meta(s, SHOUT_META_URL, kStreamUrl) == SHOUTERR_SUCCESS &&
        shout_set_meta(s, SHOUT_META_GENRE, kStreamGenre) == SHOUTERR_SUCCESS)
        TraceLog(1, "set url and genre Ok");
    return 0;
}

int32_t ConnectShout(StreamClient* c)
{
    int open = shout_open(c->shout);
    if (open == SHOUTERR_SUCCESS || open == SHOUTERR_BUSY)
        TraceLog(1, "shout_open ok,ret=%d", open);
    else
        TraceLog(1, "shout_open error=%s", shout_get_error(c->shout));
    if (open == SHOUTERR_NOCONNECT)
        return kStreamNoConnection;
    if (open != SHOUTERR_SUCCESS && open != SHOUTERR_BUSY)
        return kStreamTimeout;
    for (int poll = 0; poll < kStreamConnectPolls; poll++) {
        int state = shout_get_connected(c->shout);
        TraceLog(1, "Connection pending. Sleeping...,%d", poll);
        if (state == SHOUTERR_CONNECTED)
            return kStreamConnected;
        if (state <= -1 && state >= -9)
            return state - 10;
        SleepMs(kStreamPollIntervalMs);
    }
    return kStreamTimeout;
}

// Closes whatever connection exists; the client's lock is held.
void CloseConnection(StreamClient* c)
{
    if (c->state.exchange(StreamIdle) != StreamIdle)
        c->releasedAtMs = MonotonicMs();
    if (c->shoutOpen) {
        SigpipeGuard guard;
        shout_close(c->shout);
        c->shoutOpen = false;
        TraceLog(1, "Shout stopped");
    }
    if (c->source.socket >= 0 || c->source.queue) {
        CloseSource(&c->source);
        TraceLog(1, "Source connection closed");
    }
}

// One log-on: the own source connection for AAC, libshout for MPEG audio.
// Returns kStreamConnected or a code as StreamClientConnect gives it; on a
// failure the caller closes what was opened.
int32_t ConnectOnce(StreamClient* c, const char* host, int32_t port, bool aac)
{
    if (aac) {
        TraceLog(1, "Source connection for audio/aacp to %s:%d", host, port);
        SigpipeGuard pipeGuard;
        return ConnectSource(c, host, port);
    }
    TraceLog(1, "Do shout init\n");
    if (!c->shout) {
        AcquireShoutLibrary();
        c->shout = shout_new();
        if (!c->shout) {
            ReleaseShoutLibrary();
            TraceLog(1, "Could not allocate shout_t\n");
            return kStreamSetupError;
        }
    }
    TraceLog(1, "Ready shout init\n");
    TraceLog(1, "Allocated shout");
    if (SetUpShout(c, host, port) != 0)
        return kStreamSetupError;
    SigpipeGuard pipeGuard;
    c->shoutOpen = true; // closed again whatever the open gives
    return ConnectShout(c);
}

} // namespace

StreamClient* StreamClientCreate(const EngineSettings* settings)
{
    if (!settings)
        return nullptr;
    StreamClient* c = new (std::nothrow) StreamClient;
    if (!c)
        return nullptr;
    c->codec = settings->codec;
    c->bitrate = settings->bitrate;
    c->protocol = settings->protocol;
    c->server = CopyText(settings->server, c->serverText);
    c->user = CopyText(settings->user, c->userText);
    c->password = CopyText(settings->password, c->passwordText);
    c->mount = CopyText(settings->mount, c->mountText);
    c->description = CopyText(settings->description, c->descriptionText);
    c->streamTitle = CopyText(settings->streamTitle, c->streamTitleText);
    return c;
}

int32_t StreamClientConnect(StreamClient* c)
{
    if (!c)
        return kStreamSetupError;
    std::lock_guard<std::mutex> guard(c->lock);
    CloseConnection(c);
    c->diedPending.store(0);
    c->droppedFrames.store(0);
    c->queueLimit = QueueLimitBytes(c->bitrate);

    if (!c->server || !c->server[0]) {
        TraceLog(1, "Please setup\nserver first.");
        return kStreamSetupError;
    }
    char host[kStreamTextSize];
    int32_t port = 0;
    if (!StreamClientParseServer(c->server, host, sizeof host, &port)) {
        TraceLog(1, "Error setting port: %s", "not a port number");
        return kStreamSetupError;
    }
    snprintf(c->host, sizeof c->host, "%s", host);
    c->port = port;
    c->titlePending.store(0);
    c->sentFrames.store(0);
    bool aac = IsAacCodec(c->codec);
    // The server refuses a source on the mount until it has let go of the
    // client's own stream that just closed (a stop, a connect while live):
    // that refusal is not the password's, so the log-on is tried again while
    // the connect's polls last.
    int64_t start = MonotonicMs();
    bool releasing = c->releasedAtMs >= 0 && start - c->releasedAtMs < kStreamMountReleaseMs;
    int64_t retryUntil = start + int64_t(kStreamConnectPolls) * kStreamPollIntervalMs;
    int32_t result;
    for (;;) {
        result = ConnectOnce(c, host, port, aac);
        if (result == kStreamConnected || result == kStreamSetupError)
            break;
        TraceLog(1, "ZuvoError:%d", result);
        TraceLog(1, "Shout stopping");
        CloseConnection(c);
        if (result != kStreamLogonRefused || !releasing || MonotonicMs() >= retryUntil)
            return result;
        TraceLog(1, "Log-on refused while the server lets go of the mount: logging on again");
        SleepMs(kStreamPollIntervalMs);
    }
    if (result != kStreamConnected)
        return result;
    TraceLog(1, "Shout connected");
    c->titlePending.store(kTitleTries);
    c->state.store(StreamLive);
    return kStreamConnected;
}

void StreamClientSend(StreamClient* c, const uint8_t* bytes, int32_t length)
{
    if (!c || !bytes || length <= 0 || c->state.load() != StreamLive)
        return;
    std::unique_lock<std::mutex> guard(c->lock, std::try_to_lock);
    if (!guard.owns_lock() || c->state.load() != StreamLive)
        return;
    SigpipeGuard pipeGuard;
    bool dropped = false;
    bool failed = false;
    const char* error = "";
    char errorText[128] = "";
    if (c->shoutOpen) {
        if (shout_queuelen(c->shout) + length > c->queueLimit) {
            dropped = true;
        } else if (shout_send_raw(c->shout, bytes, size_t(length)) < 0) {
            failed = true;
            error = shout_get_error(c->shout);
        }
    } else if (c->source.socket >= 0) {
        failed = !SourceSend(&c->source, bytes, length, &dropped);
        if (failed)
            error = strerror_r(errno, errorText, sizeof errorText);
    }
    if (failed) {
        c->state.store(StreamDied);
        c->diedPending.store(1);
        TraceLog(1, "Stream send error: %s, the server dropped the stream", error);
        return;
    }
    if (!dropped)
        c->sentFrames.fetch_add(1);
    if (dropped) {
        c->droppedFrames.fetch_add(1);
        if (!c->droppingNow)
            TraceLog(1, "Stream queue full (%d bytes): dropping frames", c->queueLimit);
    }
    c->droppingNow = dropped;
}

void StreamClientStop(StreamClient* c)
{
    if (!c)
        return;
    std::lock_guard<std::mutex> guard(c->lock);
    TraceLog(1, "Shout stopping");
    CloseConnection(c);
}

void StreamClientDestroy(StreamClient* c)
{
    if (!c)
        return;
    StreamClientStop(c);
    if (c->shout) {
        shout_free(c->shout);
        ReleaseShoutLibrary();
    }
    // The password leaves no copy behind in freed memory.
    volatile char* secret = c->passwordText;
    for (int i = 0; i < kStreamTextSize; i++)
        secret[i] = 0;
    delete c;
}

int32_t StreamClientPoll(StreamClient* c)
{
    if (!c)
        return kStreamPollNothing;
    if (c->diedPending.exchange(0))
        return kStreamPollDied;
    // The title's own exchange needs no lock: it reads only the client's texts.
    int32_t tries = c->titlePending.load();
    if (tries > 0 && c->state.load() == StreamLive && c->sentFrames.load() > 0) {
        SigpipeGuard pipeGuard;
        bool accepted = SourceMetadata(c, c->host, c->port, c->streamTitle ? c->streamTitle : kDefaultSong);
        c->titlePending.store(accepted ? 0 : tries - 1);
        if (!accepted && tries == 1)
            TraceLog(1, "Stream title not accepted by the server");
    }
    return kStreamPollNothing;
}

StreamClientState StreamClientGetState(const StreamClient* c)
{
    return c ? StreamClientState(c->state.load()) : StreamIdle;
}

int64_t StreamClientDroppedFrames(const StreamClient* c)
{
    return c ? c->droppedFrames.load() : 0;
}

bool StreamClientParseServer(const char* text, char* host, int32_t hostSize, int32_t* port)
{
    if (!text || hostSize < 1)
        return false;
    const char* hostStart = text;
    size_t hostLength = strlen(text);
    const char* portText = nullptr;
    if (text[0] == '[') {
        const char* close = strchr(text, ']');
        if (close) {
            hostStart = text + 1;
            hostLength = size_t(close - hostStart);
            if (close[1] == ':')
                portText = close + 2;
        }
    } else {
        const char* colon = strrchr(text, ':');
        if (colon) {
            hostLength = size_t(colon - text);
            portText = colon + 1;
        }
    }
    int32_t value = kStreamDefaultPort;
    if (portText) {
        char* end = nullptr;
        long parsed = strtol(portText, &end, 10);
        if (end == portText || *end != 0 || parsed < 1 || parsed > 65535)
            return false;
        value = int32_t(parsed);
    }
    if (hostLength == 0 || hostLength >= size_t(hostSize))
        return false;
    memcpy(host, hostStart, hostLength);
    host[hostLength] = 0;
    *port = value;
    return true;
}

const char* StreamClientContentType(int32_t codec)
{
    return IsAacCodec(codec) ? "audio/aacp" : "audio/mpeg";
}
