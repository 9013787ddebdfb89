// Player: the host's part that plays files and playlists into the line. It
// holds the playlist (the play request the engine's player and renderer
// read), loads files and ".lpl" lists into it, starts and stops the engine's
// file player with its play heartbeat (a timer thread of its own that keeps
// the engine's player fed and sees an item end, whether or not a window is
// open), advances through the list, keeps the remaining-time display
// and the play cursor, hands the loaded file to the editor, and plays the
// companion video beside a recording. The host (CLiveLib) owns it and hands
// its operations over to it. It reads the engine session and the link
// state's view, and asks the rest of the host through HostServices
// (links/hostservices.h), what every part asks alike, and its own face
// (playerhost.h).
//
// Threads:
// - GUI thread: every operation unless said.
// - The play heartbeat's thread: Tick at each tick. Tick may also be called
//   from another thread: two ticks take turns.
// - The output slot's thread: AdvancePlayPosition.
// Guards: `playing`, the play position, the remaining time and the rate are
// atomics; the playlist changes only on the GUI thread while the output slot
// reads none of it (it reads the atomics alone). The video player and its
// decoder are the GUI thread's.
#pragma once
#include "engine/files/renderer.h"
#include "host/links/hostservices.h"
#include "host/playback/playerhost.h"
#include "host/heartbeat/timerthread.h"

#include <QCoreApplication>
#include <QString>

#include <atomic>
#include <cstdint>
#include <mutex>

class DecoderPreviewIF;
class EngineSession;
class LinkStatus;
class PlayVideo;
class VideoDecoder;
class VideoRtpMeter;

class Player {
    // Its questions are the host's texts.
    Q_DECLARE_TR_FUNCTIONS(CLiveLib)

public:
    // lastInputMs: the host's mark of the latest captured audio block, by
    // which the companion video keeps time. videoMeter: the one the video
    // decoder hosts it makes are handed (it outlives the player).
    Player(HostServices& services, PlayerHost& host, EngineSession& session, const LinkStatus& linkStatus,
           const std::atomic<int64_t>* lastInputMs, VideoRtpMeter* videoMeter);
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // 0 loaded, 1 not loaded; an empty path reloads the current playlist.
    int LoadPlayFile(QString path);
    void ClearPlaylist();
    // startMs -1: the first part's start, -2: stop. 0 started or stopped,
    // 1 nothing to play.
    int StartPlay(int startMs, int stopAfter);
    void UpdatePlayRemaining(int samples);
    void NewPlaylistStart(int nr);
    // The heartbeat's tick (its thread); false when the item has ended,
    // which ends the heartbeat.
    bool Tick();
    // After the heartbeat's thread ended (GUI thread, queued from its end):
    // the item that ended is left and a list moves to its next item.
    void ItemEnded();
    void PlayShow(qlonglong showms);
    void StartVideoPlayback();
    void StopVideoPlayback();
    // The channel count to render a list to: the items' own when they agree,
    // else the user's answer (0 cancel, 1 mono, 2 stereo).
    int AskMonoStereo(PlaylistItem* items, int count);
    // The output slot's step (its thread): the play position, the remaining
    // time and the editor's cursor after `frames` output frames.
    void AdvancePlayPosition(int frames);
    // The play file and the playlist go; the editor is told of a file that
    // does not exist, so it drops its own.
    void ForgetPlayFile();

    // As the panel shows the play file and the list (GUI thread).
    const QString& PlayFile() const { return playFile; }
    int PlayIndex() const { return playIndex; }
    int PlayItemCount() const { return playRequest.itemCount; }
    // The playing item of a list of two or more, else null.
    const PlaylistItem* PlayingListItem() const;
    int PlayRemainingMinutes() const { return remainingMinutes.load(); }
    int PlayRemainingSeconds() const { return remainingSeconds.load(); }
    // The video decoder's preview sink (ignored while no decoder exists).
    void SetVideoPreview(DecoderPreviewIF* sink);
    DecoderPreviewIF* VideoPreview() const;

    // The play heartbeat runs: from a start until the stop or the item's end.
    bool Ticking() const { return tickBeat.isRunning(); }

    // A file or list plays: read by the slots, the link and the call control.
    std::atomic<bool> playing{false};

private:
    HostServices& services;
    PlayerHost& host;
    EngineSession& session;
    const LinkStatus& link;
    // The playlist: its items and count, and the length found at its load.
    RenderRequest playRequest{};
    QString playFile;
    int32_t playIndex = 0;
    // StartPlay's stopAfter: a list stops after the playing item.
    int32_t stopAfterItem = 0;
    // Frames at the playing item's rate; the output slot advances them, the
    // GUI thread sets them at each start.
    std::atomic<int32_t> playRemaining{0};
    std::atomic<int32_t> playPosition{0};
    std::atomic<int32_t> playStart{0};
    // The rate of the playing item, set by StartPlay before `playing` is.
    std::atomic<int32_t> playRate{0};
    std::atomic<int32_t> remainingMinutes{0};
    std::atomic<int32_t> remainingSeconds{0};
    std::atomic<bool> playEnded{false}; // set by the heartbeat's thread
    // The companion video's player, and its decoder while a video plays.
    PlayVideo* playVideo = nullptr;
    VideoDecoder* videoDecoder = nullptr;
    VideoRtpMeter* const videoMeter;
    // Held around one tick: the heartbeat's and a direct call take turns.
    std::mutex tickMutex;
    // Ticks every kPlayTimerMs while a file plays; it ends after the tick
    // that sees the item's end, and that end brings ItemEnded to the GUI
    // thread. Stopped and joined before the engine's player is left.
    TimerThread tickBeat;

    friend class HostTestAccess;
};
