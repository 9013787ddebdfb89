// The answer the audio side's slots get for each block (AudioSlotCall),
// wired to the parts that know it: the call's link state and transmit
// flag, the link part's listening and receiving, the player and the
// recorder. It reads only their atomics and their real-time entries, so the
// slots' threads never wait here.
#pragma once
#include "host/audioside/audioslotcall.h"
#include "host/call/callcontrol.h"
#include "host/links/hostlink.h"
#include "host/playback/player.h"
#include "host/recording/hostrecorder.h"

class AudioSlotRoute final : public AudioSlotCall {
public:
    // The parts are bound before they are made and asked only once audio
    // runs; they outlive the route.
    AudioSlotRoute(const CallControl& call, const HostLink& link, Player& player, HostRecorder& recorder)
        : call(call), link(link), player(player), recorder(recorder)
    {
    }

    // The input goes on to the link's encoder while the link is live and
    // something goes over it: transmit, the player, a listening or a
    // receiving link.
    InputRoute RouteInput() const override
    {
        const LinkStatus& status = call.Status();
        InputRoute route;
        route.microphoneOn = status.Transmitting(std::memory_order_relaxed);
        route.toLink = status.State(std::memory_order_relaxed) >= LiveLinkLive &&
                       (route.microphoneOn || player.playing.load(std::memory_order_relaxed) ||
                        link.listening.load(std::memory_order_relaxed) ||
                        link.receiving.load(std::memory_order_relaxed));
        return route;
    }
    void RecordInput(int32_t* block, int frames) override { recorder.RecordBlock(block, frames); }
    void OutputPlayed(int frames) override
    {
        if (player.playing.load(std::memory_order_relaxed))
            player.AdvancePlayPosition(frames);
    }

private:
    const CallControl& call;
    const HostLink& link;
    Player& player;
    HostRecorder& recorder;
};
