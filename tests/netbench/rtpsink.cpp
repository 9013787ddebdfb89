/*
 * Receives UDP datagrams on a loopback socket in a background thread, parses each one as RTP and
 * keeps a header record plus the codec bytes left after stripping. RtpSinkStart binds the socket,
 * opens the optional output file and starts RtpSink::Run on its own thread. Run passes each
 * datagram through RtpParse and StripPayload, then appends the results to the sink's vectors and
 * to the file. Only the atomic arrived counter is read while the thread runs, through
 * RtpSinkWaitFor. Records, payload bytes and the malformed count are read after RtpSinkStop has
 * joined the thread, and RtpSinkFree releases the sink.
 */
#include "netbench/rtpsink.h"

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace netbench {

namespace {

// Assembles network (big-endian) order: bytes 0x12, 0x34 give 0x1234.
uint16_t Be16(const uint8_t* p) { return uint16_t((p[0] << 8) | p[1]); }
uint32_t Be32(const uint8_t* p) { return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3]; }

} // namespace

// Resets the view first, so a false return never leaves fields from an earlier packet. The fixed
// header is 12 bytes, and each later part is checked against length before it is read.
bool RtpParse(const uint8_t* data, int length, RtpView* view)
{
    *view = RtpView{};
    if (!data || length < 12)
        return false;
    view->version = data[0] >> 6;
    if (view->version != 2)
        return false;
    const bool padding = (data[0] & 0x20) != 0;
    view->hasExtension = (data[0] & 0x10) != 0;
    // The low four bits count the 32-bit CSRC entries after the fixed header. With csrcCount 2,
    // the next part starts at byte 20.
    view->csrcCount = data[0] & 0x0F;
    view->marker = (data[1] & 0x80) != 0;
    view->payloadType = data[1] & 0x7F;
    view->sequence = Be16(data + 2);
    view->timestamp = Be32(data + 4);
    view->ssrc = Be32(data + 8);
    int at = 12 + 4 * view->csrcCount;
    if (at > length)
        return false;
    // The extension has a 4-byte header (profile, then length in 32-bit words) followed by that
    // many words. With 3 words it takes 16 bytes in all.
    if (view->hasExtension) {
        if (at + 4 > length)
            return false;
        view->extensionProfile = Be16(data + at);
        view->extensionWords = Be16(data + at + 2);
        view->extension = data + at + 4;
        at += 4 + 4 * view->extensionWords;
        if (at > length)
            return false;
    }
    int end = length;
    if (padding) {
        // The last byte gives the padding length, and that length counts the byte itself. With
        // length 100, at 12 and pad 4, the payload is bytes 12..95, 84 bytes long. A zero count,
        // or padding that reaches back into the headers, rejects the packet.
        const int pad = data[length - 1];
        if (pad == 0 || end - pad < at)
            return false;
        end -= pad;
    }
    view->payload = data + at;
    view->payloadLength = end - at;
    return true;
}

// The result is an empty vector both when the format header does not fit and when the payload
// holds nothing past it.
std::vector<uint8_t> StripPayload(const RtpView& view, PayloadStrip strip)
{
    const uint8_t* p = view.payload;
    int n = view.payloadLength;
    if (strip == PayloadStrip::ByType) {
        int skip = view.payloadType == 14 ? 4 : (view.payloadType == 21 || view.payloadType == 22) ? 1 : 0;
        if (n < skip)
            return {};
        p += skip;
        n -= skip;
    } else if (strip == PayloadStrip::AuHeaders) {
        if (n < 2)
            return {};
        // The first 16 bits give the length of the AU-header section in bits, rounded up to bytes.
        // With 16 bits the section is 2 bytes, so the codec data starts 4 bytes into the payload.
        const int bits = Be16(p);
        const int headerBytes = (bits + 7) / 8;
        if (2 + headerBytes > n)
            return {};
        p += 2 + headerBytes;
        n -= 2 + headerBytes;
    }
    return std::vector<uint8_t>(p, p + n);
}

class RtpSink {
public:
    // These fields are set by RtpSinkStart before the thread starts, and Run only reads them.
    int fd = -1;
    uint16_t port = 0;
    PayloadStrip strip = PayloadStrip::None;
    FILE* file = nullptr;
    std::atomic<bool> running{true};
    std::thread thread;
    // Written by the sink thread; read after RtpSinkStop joined it.
    std::vector<SinkRecord> records;
    std::vector<uint8_t> payload;
    uint64_t malformed = 0;
    std::atomic<uint64_t> arrived{0}; // records so far, for any thread

    void Run()
    {
        uint8_t buffer[65536];
        pollfd pfd{fd, POLLIN, 0};
        while (running.load()) {
            // The 5 ms poll timeout bounds how long a stop request waits before running is checked
            // again.
            if (poll(&pfd, 1, 5) <= 0)
                continue;
            for (;;) {
                // MSG_DONTWAIT drains every queued datagram until recv fails with nothing left,
                // then control returns to poll.
                ssize_t n = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
                if (n < 0)
                    break;
                RtpView view;
                if (!RtpParse(buffer, int(n), &view)) {
                    malformed++;
                    continue;
                }
                SinkRecord record;
                record.header = view;
                // The pointers refer into buffer, which the next recv overwrites, so the record
                // does not keep them.
                record.header.payload = nullptr;
                record.header.extension = nullptr;
                record.datagramLength = int(n);
                record.arrivalUs = std::chrono::duration_cast<std::chrono::microseconds>(
                                       std::chrono::steady_clock::now().time_since_epoch())
                                       .count();
                records.push_back(record);
                // The count rises only after the record is stored, so RtpSinkWaitFor counts only
                // parsed packets.
                arrived.fetch_add(1);
                std::vector<uint8_t> bytes = StripPayload(view, strip);
                payload.insert(payload.end(), bytes.begin(), bytes.end());
                if (file && !bytes.empty())
                    fwrite(bytes.data(), 1, bytes.size(), file);
            }
        }
    }
};

// With port 0 the kernel picks a free port, and getsockname reads back the one it chose. The
// larger receive buffer is only requested; if setsockopt fails, the sink still starts.
RtpSink* RtpSinkStart(uint16_t port, PayloadStrip strip, const std::string& path)
{
    auto* sink = new RtpSink;
    sink->strip = strip;
    sink->fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    int size = 4 << 20;
    if (sink->fd >= 0)
        setsockopt(sink->fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    if (sink->fd < 0 || bind(sink->fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        if (sink->fd >= 0)
            close(sink->fd);
        delete sink;
        return nullptr;
    }
    socklen_t length = sizeof address;
    getsockname(sink->fd, reinterpret_cast<sockaddr*>(&address), &length);
    sink->port = ntohs(address.sin_port);
    if (!path.empty()) {
        sink->file = fopen(path.c_str(), "wb");
        if (!sink->file) {
            close(sink->fd);
            delete sink;
            return nullptr;
        }
    }
    // The thread starts last, so every early return still has only the socket and sink to release.
    sink->thread = std::thread([sink] { sink->Run(); });
    return sink;
}

uint16_t RtpSinkPort(const RtpSink* sink) { return sink->port; }

// Checks the counter every 1 ms. When count has already been reached, it returns true even with
// timeoutMs 0.
bool RtpSinkWaitFor(const RtpSink* sink, uint64_t count, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (sink->arrived.load() < count) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void RtpSinkStop(RtpSink* sink)
{
    // A second Stop finds the thread already joined and does nothing. A null sink also returns
    // here, which lets RtpSinkFree accept null.
    if (!sink || !sink->thread.joinable())
        return;
    sink->running.store(false);
    sink->thread.join();
    // The file is closed only after the join, so Run never writes to a closed stream.
    if (sink->file) {
        fclose(sink->file);
        sink->file = nullptr;
    }
    close(sink->fd);
    sink->fd = -1;
}

const std::vector<SinkRecord>& RtpSinkRecords(const RtpSink* sink) { return sink->records; }
const std::vector<uint8_t>& RtpSinkPayload(const RtpSink* sink) { return sink->payload; }
uint64_t RtpSinkMalformed(const RtpSink* sink) { return sink->malformed; }

void RtpSinkFree(RtpSink* sink)
{
    RtpSinkStop(sink);
    delete sink;
}

} // namespace netbench
