#include "latearrivals.h"

#include "engine/base/enginesettings.h"
#include "engine/dsp/resampler.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace e2e {

namespace {

// The receiver judges its level once a second, and sheds the delay a lone
// late packet grew it by once the level has stayed above its floor for two
// judgements in a row: the cut lies up to three seconds after the packet came.
constexpr double kShedSeconds = 3.0;

} // namespace

ArrivalJudgement JudgeArrivals(const netbench::DriverResult& result, const std::vector<double>& out, int clockRate)
{
    ArrivalJudgement judgement;
    const int64_t rate = result.output.rate;
    const size_t blocks = result.outputAskedUs.size();
    if (blocks == 0 || rate <= 0 || result.output.channels <= 0 || clockRate <= 0) {
        judgement.summary = "no output block was recorded";
        return judgement;
    }
    // Every block the driver asked for holds the same frames.
    const int64_t blockFrames = int64_t(result.output.samples.size() / size_t(result.output.channels) / blocks);
    if (blockFrames <= 0) {
        judgement.summary = "the output blocks hold no frames";
        return judgement;
    }
    double peak = 0;
    for (double v : out)
        peak = std::max(peak, std::fabs(v));
    size_t firstFrame = 0;
    while (firstFrame < out.size() && std::fabs(out[firstFrame]) < 0.1 * peak)
        ++firstFrame;
    // The tone's first frame is found to within a millisecond, and the rate
    // converter's kernel spans kSrcUpKernelFrames of the stream's frames: a
    // frame that comes late shows in the output up to that span before its
    // own place (2 ms of a stream at 8 kHz, where a break was seen 1.4 to
    // 2.4 ms early). A packet is taken as due that much before its block.
    const int64_t toleranceFrames = rate / 1000 + int64_t(kSrcUpKernelFrames) * rate / clockRate;
    const netbench::DatagramArrival* first = nullptr;
    int64_t paceUs = INT64_MAX; // the earliest queued time less the packet's place in the stream
    for (const netbench::DatagramArrival& a : result.arrivals) {
        if (a.sequence < 0)
            continue;
        if (!first)
            first = &a;
        const int64_t placeUs = int64_t(uint32_t(a.timestamp - first->timestamp)) * 1000000 / clockRate;
        if (a.queuedUs >= 0)
            paceUs = std::min(paceUs, a.queuedUs - placeUs);
    }
    if (!first) {
        judgement.summary = "no RTP packet was recorded";
        return judgement;
    }
    int64_t leastMarginUs = INT64_MAX;
    int64_t mostMarginUs = 0;
    int32_t leastSequence = -1;
    struct Packet {
        int64_t due;
        int64_t marginUs;
        int64_t handedUs;
        int64_t behindUs;
        int32_t sequence;
    };
    std::vector<Packet> packets;
    for (const netbench::DatagramArrival& a : result.arrivals) {
        if (a.sequence < 0)
            continue;
        const int64_t place = int64_t(uint32_t(a.timestamp - first->timestamp));
        const int64_t due = int64_t(firstFrame) + place * rate / clockRate;
        const int64_t block = std::max<int64_t>(due - toleranceFrames, 0) / blockFrames;
        if (block >= int64_t(result.outputAskedUs.size()))
            continue; // never due: the run ended first
        const int64_t marginUs = result.outputAskedUs[size_t(block)] - a.handedUs;
        const int64_t behindUs =
            a.queuedUs >= 0 && paceUs != INT64_MAX ? a.queuedUs - paceUs - place * 1000000 / clockRate : -1;
        packets.push_back({due, marginUs, a.handedUs, behindUs, a.sequence});
        mostMarginUs = std::max(mostMarginUs, marginUs);
        if (marginUs < leastMarginUs) {
            leastMarginUs = marginUs;
            leastSequence = a.sequence;
        }
    }
    if (packets.empty()) {
        judgement.summary = "no packet was due before the run ended";
        return judgement;
    }
    const int64_t heldFrames = mostMarginUs * rate / 1000000;
    for (const Packet& p : packets) {
        if (p.marginUs >= 0)
            continue;
        // The output block asked for when the packet came.
        size_t came = 0;
        while (came < result.outputAskedUs.size() && result.outputAskedUs[came] < p.handedUs)
            ++came;
        const int64_t lateFrames = -p.marginUs * rate / 1000000;
        judgement.late.push_back({p.due - toleranceFrames,
                                  int64_t(came) * blockFrames + heldFrames + lateFrames + 2 * blockFrames +
                                      int64_t(kShedSeconds * double(rate)),
                                  p.sequence, -p.marginUs, p.behindUs});
    }
    // The receiver's own resynchronisations and concealments, in the runs of
    // blocks that said so; those that began before the tone's first frame
    // are the start's fill.
    const size_t states = std::min(result.outputLinkStates.size(), blocks);
    const int64_t blockUs = blockFrames * 1000000 / rate;
    int resyncs = 0;
    int concealments = 0;
    for (size_t a = 0; a < states;) {
        const int32_t state = result.outputLinkStates[a];
        size_t b = a + 1;
        while (b < states && result.outputLinkStates[b] == state)
            ++b;
        const bool afterStart = int64_t(a) * blockFrames > int64_t(firstFrame);
        bool explained = afterStart && state == LinkResynced;
        if (afterStart && state == LinkWaiting && b < states) {
            // It ran dry and restarted: the tone comes back (after the lead-in
            // of its new start) with a jump.
            explained = true;
            auto quiet = [&](size_t k) {
                const int64_t end = std::min(int64_t(k + 1) * blockFrames, int64_t(out.size()));
                for (int64_t i = int64_t(k) * blockFrames; i < end; ++i)
                    if (std::fabs(out[size_t(i)]) >= 0.1 * peak)
                        return false;
                return true;
            };
            while (b < states && quiet(b))
                ++b;
            b = std::min(b + 1, states);
        }
        if (afterStart && state == LinkConcealed) {
            // A concealment is decided up to a block before the block that
            // lacks the packet is asked for; the late packet comes after that.
            // One after which no packet came at all followed the stream's end
            // (the receiver cannot tell it from a late packet).
            const int64_t fromUs = result.outputAskedUs[a] - blockUs;
            const int64_t toUs = b < blocks ? result.outputAskedUs[b] : INT64_MAX;
            bool cameLater = false;
            for (const netbench::DatagramArrival& d : result.arrivals)
                cameLater = cameLater || (d.sequence >= 0 && d.handedUs >= fromUs);
            explained = !cameLater;
            for (const Packet& p : packets)
                explained = explained || (p.marginUs < 0 && p.handedUs >= fromUs && p.handedUs <= toUs);
        }
        if (explained) {
            judgement.receiverSpans.push_back(
                {std::max<int64_t>(int64_t(a) - 1, 0) * blockFrames, int64_t(b) * blockFrames, state});
            ++(state == LinkConcealed ? concealments : resyncs);
        }
        a = b;
    }
    // How far the driver's output fell behind its own pace (a stalled
    // output lets packets pile up in the buffer).
    int64_t paceOutUs = INT64_MAX;
    for (size_t k = 0; k < blocks; ++k)
        paceOutUs = std::min(paceOutUs, result.outputAskedUs[k] - int64_t(k) * blockUs);
    int64_t outputBehindUs = 0;
    for (size_t k = 0; k < blocks; ++k)
        outputBehindUs = std::max(outputBehindUs, result.outputAskedUs[k] - int64_t(k) * blockUs - paceOutUs);
    int64_t readLateUs = 0; // from the kernel's queue to the engine
    for (const netbench::DatagramArrival& a : result.arrivals)
        if (a.queuedUs >= 0)
            readLateUs = std::max(readLateUs, a.handedUs - a.queuedUs);
    char text[500];
    snprintf(text, sizeof text,
             "%zu packets due, %zu late; each was in the engine at least %.1f ms (packet %d) and at most %.1f ms "
             "before the output asked for its block; the driver handed each to it at most %.1f ms after the kernel had "
             "it, and its output fell at most %.1f ms behind its pace; the receiver resynchronised %d times and "
             "concealed a late packet %d times while the tone played",
             packets.size(), judgement.late.size(), leastMarginUs / 1000.0, leastSequence, mostMarginUs / 1000.0,
             readLateUs / 1000.0, outputBehindUs / 1000.0, resyncs, concealments);
    judgement.summary = text;
    return judgement;
}

std::string LateArrivalExcuse(const ArrivalJudgement& judgement, int outputRate, size_t frame, size_t end)
{
    const int64_t last = end > frame ? int64_t(end) - 1 : int64_t(frame);
    for (const ArrivalJudgement::LateSpan& late : judgement.late) {
        if (last < late.dueFrame || int64_t(frame) > late.lastFrame)
            continue;
        char text[240];
        snprintf(text, sizeof text,
                 "packet %d, due at %.3f s, came %.1f ms after the output asked for its block (the kernel had it "
                 "%.1f ms behind the stream's pace)",
                 late.sequence, double(late.dueFrame) / outputRate, late.lateUs / 1000.0, late.queuedBehindUs / 1000.0);
        return text;
    }
    for (const ArrivalJudgement::StateSpan& span : judgement.receiverSpans) {
        if (last < span.beginFrame || int64_t(frame) >= span.endFrame)
            continue;
        char text[240];
        snprintf(text, sizeof text,
                 span.state == LinkResynced
                     ? "the receiver resynchronised its buffer (shed, skipped or filled) in the output from %.3f s to "
                       "%.3f s"
                 : span.state == LinkWaiting
                     ? "the output ran dry and the receiver restarted the stream in the output from %.3f s to %.3f s"
                     : "the receiver concealed in the output from %.3f s to %.3f s while a packet came late or "
                       "after the stream's last one",
                 double(span.beginFrame) / outputRate, double(span.endFrame) / outputRate);
        return text;
    }
    return "";
}

size_t FirstLateFrame(const ArrivalJudgement& judgement)
{
    size_t first = SIZE_MAX;
    for (const ArrivalJudgement::LateSpan& late : judgement.late)
        first = std::min(first, size_t(std::max<int64_t>(late.dueFrame, 0)));
    for (const ArrivalJudgement::StateSpan& span : judgement.receiverSpans)
        first = std::min(first, size_t(span.beginFrame));
    return first;
}

void NoteRestarts(netbench::DriverResult* result, const std::string& trace)
{
    const size_t blocks = std::min(result->outputAskedUs.size(), result->outputLinkStates.size());
    size_t at = 0;
    while (at < trace.size()) {
        size_t end = trace.find('\n', at);
        if (end == std::string::npos)
            end = trace.size();
        const std::string line = trace.substr(at, end - at);
        at = end + 1;
        const size_t space = line.find(' ');
        if (space == std::string::npos || line.compare(space + 1, std::string::npos, "Resync") != 0)
            continue;
        const int64_t us = std::strtoll(line.c_str(), nullptr, 10) * 1000;
        // The block whose call ran dry: the last one asked for by then (the
        // trace's clock counts whole ms).
        size_t k = 0;
        while (k + 1 < blocks && result->outputAskedUs[k + 1] / 1000 * 1000 <= us)
            ++k;
        if (k < blocks)
            result->outputLinkStates[k] = LinkWaiting;
    }
}

} // namespace e2e
