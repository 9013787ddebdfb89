// A user-space UDP impairment relay for the engine's network tests: it sits
// between a sender and a receiver on loopback and loses, delays, reorders and
// duplicates datagrams. (Kernel network emulation is not available here.)
//
// What happens to each datagram is decided by ImpairmentPlan from a seed and
// the datagram's index in its direction only, so a run with the same seed
// treats the same packets the same way; only the wall-clock delivery is
// subject to scheduling.
#pragma once
#include <cstdint>
#include <random>

namespace netbench {

enum class DelayShape : int32_t {
    Uniform, // delayMs + uniform in [-jitterMs, +jitterMs]
    Normal,  // delayMs + normal with standard deviation jitterMs
    Pareto,  // delayMs + heavy tail with scale jitterMs (shape 2.5): rare long delays
};

struct ImpairmentConfig {
    uint64_t seed = 1;
    double lossRate = 0.0;      // independent loss in the good state
    // Burst loss (Gilbert-Elliott): per datagram, good -> bad with
    // burstEnter, bad -> good with burstExit; in the bad state each datagram
    // is lost with burstLoss. burstEnter 0 disables bursts.
    double burstEnter = 0.0;
    double burstExit = 0.5;
    double burstLoss = 1.0;
    int32_t delayMs = 0;
    int32_t jitterMs = 0;
    DelayShape shape = DelayShape::Uniform;
    double reorderRate = 0.0;   // this share of datagrams is held back...
    int32_t reorderExtraMs = 20;// ...by this much more, so later ones overtake it
    double duplicateRate = 0.0; // this share is delivered twice (the copy with its own delay)
    // 0 to 127: every RTP datagram towards the target leaves with this payload
    // type (its marker kept), e.g. 96 for the companion video, whose static
    // type 14 ffmpeg reads as MPEG audio. -1 leaves datagrams as they are.
    int32_t setPayloadType = -1;
};

// The two impaired links the receive benchmarks and tests share (one seed each):
// 2 % loss with 0..20 ms uniform delay ...
inline ImpairmentConfig Loss2Jitter20Profile()
{
    ImpairmentConfig profile;
    profile.seed = 2;
    profile.lossRate = 0.02;
    profile.delayMs = 10;
    profile.jitterMs = 10;
    return profile;
}
// ... and 5 % loss with 0..60 ms and 1 % of datagrams held back 20 ms.
inline ImpairmentConfig Loss5Jitter60Reorder1Profile()
{
    ImpairmentConfig profile;
    profile.seed = 3;
    profile.lossRate = 0.05;
    profile.delayMs = 30;
    profile.jitterMs = 30;
    profile.reorderRate = 0.01;
    profile.reorderExtraMs = 20;
    return profile;
}

// The fate of one datagram.
struct PacketFate {
    bool lost = false;
    int32_t copies = 0;        // 0 when lost, else 1 or 2
    int32_t delayUs[2] = {0, 0};
    bool heldBack = false;     // reordered
};

class ImpairmentPlan {
public:
    explicit ImpairmentPlan(const ImpairmentConfig& config);
    PacketFate Next();
    bool InBurst() const { return bad_; }

private:
    double Uniform();          // [0, 1)
    int32_t DelayUs();

    ImpairmentConfig config_;
    std::mt19937_64 random_;
    bool bad_ = false;
};

struct RelayStats {
    uint64_t received = 0;
    uint64_t forwarded = 0;   // datagrams sent on, copies included
    uint64_t lost = 0;
    uint64_t duplicated = 0;
    uint64_t heldBack = 0;
    uint64_t returned = 0;    // datagrams of the receiver sent back to the sender
};

class UdpRelay;

// Starts a relay that listens on 127.0.0.1:listenPort (0 = a free port) and
// forwards, impaired, to targetHost:targetPort. Datagrams the target sends
// back to the relay go to the last sender, impaired only when impairReturn.
// Null when a socket cannot be opened.
UdpRelay* UdpRelayStart(const ImpairmentConfig& config, uint16_t listenPort, const char* targetHost,
                        uint16_t targetPort, bool impairReturn = false);
uint16_t UdpRelayPort(const UdpRelay* relay);
RelayStats UdpRelayStatistics(const UdpRelay* relay);
// Delivers what is still scheduled, then stops the thread and closes the sockets.
void UdpRelayStop(UdpRelay* relay);

} // namespace netbench
