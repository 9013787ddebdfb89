// The player part: loading files and ".lpl" lists into the play
// request, starting and stopping the engine's file player, advancing through
// the list, the remaining-time display, and the companion video.
#include "host/playback/player.h"

#include "engine/livelib.h"
#include "host/links/linkstatus.h"
#include "host/playback/playlistfile.h"
#include "host/session/enginesession.h"
#include "host/settings/settingkeys.h"
#include "host/userquestion/userquestion.h"
#include "host/video/playvideo.h"
#include "host/video/videodecoder.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>
#include <cstring>

namespace {

// The name the editor gets when nothing could be loaded: no such file, so
// it shows nothing.
const char kNoFileForEditor[] = "nonexistentfile.wav";

// Case-insensitive, so ".LPL" and ".Wav" match too.
bool EndsWith(const QString& path, const char* extension)
{
    return path.endsWith(QLatin1String(extension), Qt::CaseInsensitive);
}

// A zeroed list of `count` items in the request, the first naming `path`,
// set for the renderer's probe (items and parts only) from `currentItem`.
void NewPlaylist(RenderRequest* request, int count, const QByteArray& path, int currentItem)
{
    // The () value-initialises every item, so only the first item's path is set here.
    request->items = new PlaylistItem[count]();
    // At most kItemPathSize - 1 bytes are copied, so the zeroed last byte keeps the path
    // terminated: were kItemPathSize 256, a 300-byte path would keep its first 255 bytes.
    std::memcpy(request->items[0].path, path.constData(), size_t(std::min<int>(path.size(), kItemPathSize - 1)));
    request->itemCount = count;
    request->mode = -1;
    request->startMs = -1;
    request->currentItem = currentItem;
}

// The play heartbeat's tick period.
constexpr int kPlayTimerMs = 50;

} // namespace

// Each heartbeat tick runs Tick directly on the heartbeat's own thread, while its finished signal
// is queued back to the GUI thread, where ItemEnded reads playEnded.
Player::Player(HostServices& hostServices, PlayerHost& playerHost, EngineSession& engineSession,
               const LinkStatus& linkStatus, const std::atomic<int64_t>* lastInputMs, VideoRtpMeter* videoRtpMeter)
    : services(hostServices), host(playerHost), session(engineSession), link(linkStatus),
      playVideo(new PlayVideo(lastInputMs)), videoMeter(videoRtpMeter)
{
    tickBeat.setObjectName(QStringLiteral("playHeartbeat"));
    QObject::connect(&tickBeat, &TimerThread::timeout, &tickBeat, [this] {
        if (!Tick())
            tickBeat.stop(); // on its own thread: the loop ends after this tick
    }, Qt::DirectConnection);
    // The heartbeat object lives on the GUI thread: its end arrives there.
    QObject::connect(&tickBeat, &TimerThread::finished, &tickBeat, [this] { ItemEnded(); }, Qt::QueuedConnection);
}

Player::~Player()
{
    // No tick may reach the engine's player as the host goes; an end still
    // queued goes with the heartbeat.
    tickBeat.stop();
    // The host stopped the video playback while it was whole.
    delete playVideo;
    delete videoDecoder;
    ClearPlaylist();
}

// Each item goes through PlaylistItemClear before the array is freed; totalSamples is zeroed so a
// later check of it sees nothing loaded.
void Player::ClearPlaylist()
{
    for (int32_t i = 0; i < playRequest.itemCount; ++i)
        PlaylistItemClear(&playRequest.items[i]);
    delete[] playRequest.items;
    playRequest.items = nullptr;
    playRequest.itemCount = 0;
    playRequest.totalSamples = 0;
}

// With a path, loads that .lpl list or one .wav/.bwf file; with an empty path, rereads the current
// .lpl list. The renderer then probes the request, and 0 is returned only when totalSamples came
// out above zero; other failures point the editor at a file that does not exist, clear everything
// and return 1.
int Player::LoadPlayFile(QString path)
{
    PlaylistFile list;
    if (!path.isEmpty()) {
        playIndex = 0;
        // A missing file returns before anything is cleared, so the loaded list stays, though
        // playIndex is already reset to 0.
        if (!QFileInfo::exists(path))
            return 1;
        ClearPlaylist();
        const QByteArray local = path.toLocal8Bit();
        int count = 0;
        if (EndsWith(path, ".lpl"))
            count = list.Read(path, false);
        else if ((EndsWith(path, ".wav") || EndsWith(path, ".bwf")) && local.size() < kItemPathSize)
            count = 1; // a path the item cannot hold whole is not loaded under a cut name
        // A count of 0 or less leaves the request empty and playFile unchanged, which ends at the
        // failure path below.
        if (count > 0) {
            playFile = path;
            NewPlaylist(&playRequest, count, local, 0);
        }
    } else if (EndsWith(playFile, ".lpl")) {
        const int count = list.Read(playFile, false);
        if (count > 0) {
            ClearPlaylist();
            NewPlaylist(&playRequest, count, playFile.toLocal8Bit(), -1);
        }
    }

    if (!playFile.isEmpty() && QFileInfo::exists(playFile)) {
        if (playRequest.items) {
            if (EndsWith(playFile, ".lpl")) {
                // Only as many items as both the read list and the request hold are copied, and
                // each copied string gets its last byte forced to zero in case the read one fills
                // the field.
                const int32_t count = std::min(list.count, playRequest.itemCount);
                for (int32_t i = 0; i < count; ++i) {
                    PlaylistItem& item = playRequest.items[i];
                    const PlaylistItem& read = list.items[i];
                    PlaylistItemClear(&item);
                    std::memcpy(item.path, read.path, sizeof item.path);
                    item.path[kItemPathSize - 1] = 0;
                    std::memcpy(item.friendlyName, read.friendlyName, sizeof item.friendlyName);
                    item.friendlyName[kItemPathSize - 1] = 0;
                    item.totalSamples = read.totalSamples;
                    // Parts are copied into a new array of the item's own, since the read list
                    // goes out of scope when this method returns.
                    if (read.partCount > 0 && read.parts) {
                        item.parts = new FilePart[read.partCount];
                        std::copy(read.parts, read.parts + read.partCount, item.parts);
                        item.partCount = read.partCount;
                    }
                }
            }
            // The renderer is opened on the request and closed at once; the totalSamples check
            // below reads what this probe leaves in the request.
            Renderer* renderer = nullptr;
            RenderOpen(&renderer, &playRequest);
            RenderClose(&renderer);
        }
        if (playRequest.totalSamples > 0) {
            // Only a newly given path is handed to the editor, not a reread of the same list.
            if (!path.isEmpty())
                host.PlayerEditorFile(playFile, playIndex);
            UpdatePlayRemaining(-1);
            return 0;
        }
    }
    host.PlayerEditorFile(QString::fromLatin1(kNoFileForEditor), 0);
    playFile.clear();
    ClearPlaylist();
    return 1;
}

// A count below 1 asks for the full length: the request's total for zero or one item, else the
// current item's first part (end minus start) or its total. The shown time rounds up by a second:
// 441000 samples at 44100 Hz give 10 + 1 = 11 s, shown as 0 minutes 11 seconds.
void Player::UpdatePlayRemaining(int samples)
{
    const bool current = playIndex >= 0 && playIndex < playRequest.itemCount && playRequest.items;
    if (samples < 1) {
        if (playRequest.itemCount < 2) {
            samples = playRequest.totalSamples;
        } else if (current) {
            const PlaylistItem& item = playRequest.items[playIndex];
            samples = item.partCount > 0 && item.parts ? item.parts[0].end - item.parts[0].start : item.totalSamples;
        }
    }
    playRemaining.store(samples);
    const int rate = current ? playRequest.items[playIndex].sampleRate : 0;
    const int seconds = rate > 0 ? samples / rate + 1 : 0;
    remainingMinutes.store(seconds / 60);
    remainingSeconds.store(seconds % 60);
}

// An index outside the list keeps the current one; the remaining time is then recomputed for
// whichever item is current.
void Player::NewPlaylistStart(int nr)
{
    if (nr >= 0 && nr < playRequest.itemCount)
        playIndex = nr;
    UpdatePlayRemaining(0);
    host.PlayerListIndex(playIndex);
}

// startMs -2 stops playback; otherwise playback starts at startMs, making the engine first when
// there is none. Returns 0 on success and 1 without a list, an engine or the engine's play info.
int Player::StartPlay(int startMs, int stopAfter)
{
    if (!playRequest.items || playRequest.itemCount <= 0)
        return 1;
    if (startMs == -2) {
        playing.store(false);
        StopVideoPlayback();
        if (!session.engine)
            return 1;
        tickBeat.stop();
        services.TimerSaid(PlayTimerStop, 0);
        LiveLibSetPlaying(&session.engine, 0);
        UpdatePlayRemaining(-1);
        host.PlayerRedraw();
        if (!link.Transmitting() && link.State() == LiveLinkIdle) {
            services.FreesMedia();
        }
        return 0;
    }

    // A restart while playing stops the running heartbeat before a new one starts.
    if (playing.load()) {
        tickBeat.stop();
        services.TimerSaid(PlayTimerStop, 0);
    }
    playEnded.store(false);
    stopAfterItem = stopAfter;
    if (!session.engine)
        services.StartsEngine(EngineStartMake);
    if (!session.engine)
        return 1;
    if (playIndex < 0 || playIndex >= playRequest.itemCount)
        playIndex = 0;
    const PlaylistItem& item = playRequest.items[playIndex];

    PlayRequest request;
    request.channels = session.settings.channels;
    request.sampleRate = item.sampleRate;
    request.itemCount = playRequest.itemCount;
    request.items = playRequest.items;
    request.currentItem = 0;
    request.firstItem = playIndex;
    request.startMs = startMs;
    LiveLibPlayInit(&session.engine, request);

    StartVideoPlayback();

    const PlayRequest* info = LiveLibPlayInfo(&session.engine);
    // Without play info or with a rate of zero the list is dropped, since the position and the
    // divisions below need a rate above zero.
    if (!info || item.sampleRate <= 0) {
        ClearPlaylist();
        host.PlayerRedraw();
        return 1;
    }
    UpdatePlayRemaining(info->length);
    host.PlayerRedraw();

    const int rate = item.sampleRate;
    int32_t position = 0;
    // A negative start begins at the first part's start sample (or 0); otherwise milliseconds
    // become samples, so 1500 ms at 48000 Hz is sample 72000.
    if (startMs < 0)
        position = item.partCount > 0 && item.parts ? item.parts[0].start : 0;
    else
        position = int32_t(int64_t(startMs) * rate / 1000);
    playPosition.store(position);
    playStart.store(position);
    playRate.store(rate);

    services.ResetsAvTimes();
    playing.store(true);
    tickBeat.start(kPlayTimerMs);
    services.TimerSaid(PlayTimerStart, kPlayTimerMs);
    LiveLibSetPlaying(&session.engine, 1);
    // The video starts at the same point, turned back from samples into milliseconds.
    if (playVideo)
        playVideo->Play(true, int(int64_t(position) * 1000 / rate));
    host.PlayerStartsAudio();
    return 0;
}

// Runs on the heartbeat's thread under tickMutex. When the engine gate is entered and the engine's
// play timer returns 0, playEnded is set and false ends the heartbeat, whose finished signal
// reaches ItemEnded; a gate not entered just keeps the heartbeat going.
bool Player::Tick()
{
    std::lock_guard<std::mutex> ticking(tickMutex);
    EngineGateScope inside(session.engineGate);
    if (inside && LiveLibPlayTimer(&session.engine) == 0) {
        playEnded.store(true);
        return false;
    }
    playEnded.store(false);
    return true;
}

// Runs on the GUI thread once the heartbeat ends, acting only when Tick saw the end. With two or
// more items and stopAfterItem 0 it moves to the next item, wrapping from the last to the first,
// without starting it.
void Player::ItemEnded()
{
    if (!session.engine || !playEnded.load())
        return;
    LiveLibSetPlaying(&session.engine, 0);
    host.PlayerStopped();
    if (playRequest.itemCount > 1 && stopAfterItem == 0) {
        playIndex = (playIndex + 1) % playRequest.itemCount;
        UpdatePlayRemaining(-1);
        host.PlayerListIndex(playIndex);
    }
    playEnded.store(false);
}

// A negative time stops the companion video; otherwise the video is opened if needed and shown at
// that time, capped at INT32_MAX ms.
void Player::PlayShow(qlonglong showms)
{
    if (showms < 0) {
        StopVideoPlayback();
        return;
    }
    StartVideoPlayback();
    if (playVideo)
        playVideo->ShowAt(int(std::min<qlonglong>(showms, INT32_MAX)));
}

// Opens the current item's companion video (item 0 when the index is out of range); a decoder is
// made only when Open succeeds and none exists yet, then attached to the video and announced to
// the host.
void Player::StartVideoPlayback()
{
    if (!playRequest.items || playRequest.itemCount <= 0 || !playVideo)
        return;
    const int index = playIndex >= 0 && playIndex < playRequest.itemCount ? playIndex : 0;
    if (!playVideo->Open(QString::fromLocal8Bit(playRequest.items[index].path)) || videoDecoder)
        return;
    videoDecoder = new VideoDecoder(-1, PlaybackVideoOutput(services.SettingsStore()), nullptr,
                                    QHostAddress(QHostAddress::AnyIPv4), videoMeter);
    int decodeDelayMs = 0;
    videoDecoder->Control(0, &decodeDelayMs);
    int stored = 1;
    videoDecoder->Control(1, &stored);
    playVideo->SetDecoder(videoDecoder);
    host.PlayerShowsVideo(true);
}

// The decoder's preview and the video's decoder pointer are both cleared before the decoder is
// deleted.
void Player::StopVideoPlayback()
{
    if (!playVideo)
        return;
    playVideo->Play(false, 0);
    if (videoDecoder) {
        videoDecoder->SetPreview(nullptr);
        host.PlayerShowsVideo(false);
    }
    playVideo->SetDecoder(nullptr);
    delete videoDecoder;
    videoDecoder = nullptr;
}

// Returns the first item's channel count when every item matches it; at the first mismatch the
// user is asked and AskUser's answer is returned. Returns 0 for no items.
int Player::AskMonoStereo(PlaylistItem* items, int count)
{
    if (!items || count <= 0)
        return 0;
    for (int i = 1; i < count; ++i) {
        if (items[i].channels != items[0].channels) {
            UserQuestion question;
            question.icon = UserQuestion::Icon::Question;
            question.title = tr("Mixed mono/stereo");
            question.text =
                tr("Playlist contains mono and stereo files. Do you want to render to a mono or stereo file ?");
            question.cancelButton = true;
            question.buttons = QStringList{tr("Mono"), tr("Stereo")};
            return AskUser(question);
        }
    }
    return items[0].channels;
}

// Advances the play position, in source samples, by `frames` of output scaled by the file rate
// over the output rate: 1024 frames at 48000 Hz output for a 44100 Hz file step 940 samples.
void Player::AdvancePlayPosition(int frames)
{
    const int rate = playRate.load(std::memory_order_relaxed);
    const int outputRate = session.settings.outputRate;
    if (rate <= 0 || outputRate <= 0)
        return;
    // The product is taken in 64 bits so rate times frames cannot overflow before the division.
    const int32_t step = int32_t(uint32_t(uint64_t(rate) * uint32_t(frames) / uint32_t(outputRate)));
    int32_t position = playPosition.load(std::memory_order_relaxed) + step;
    int32_t remaining = playRemaining.load(std::memory_order_relaxed);
    if (remaining > 0) {
        remaining -= step;
        if (remaining < 0) {
            position += remaining; // the overshoot is taken back
            remaining = 0;
        }
        playRemaining.store(remaining, std::memory_order_relaxed);
    }
    playPosition.store(position, std::memory_order_relaxed);
    const int seconds = remaining / rate + 1;
    remainingMinutes.store(seconds / 60, std::memory_order_relaxed);
    // The host redraws only when the shown second changes, not on every step.
    if (remainingSeconds.exchange(seconds % 60, std::memory_order_relaxed) != seconds % 60)
        host.PlayerRedraw();

    // What is heard lags the position by what the running system keeps queued.
    const int latencyMs = host.PlayerOutputLatencyMs();
    const int64_t positionMs = int64_t(position) * 1000 / rate;
    // The cursor moves only once the heard position, the latency behind, is past the start sample
    // and above zero milliseconds.
    if (position - int64_t(rate) * latencyMs / 1000 > playStart.load(std::memory_order_relaxed) &&
        positionMs > latencyMs)
        host.PlayerCursor(int(positionMs - latencyMs));
}

// Null for a single file or no list: only a list of two or more items has a playing item.
const PlaylistItem* Player::PlayingListItem() const
{
    if (playRequest.itemCount < 2 || !playRequest.items || playIndex < 0 || playIndex >= playRequest.itemCount)
        return nullptr;
    return &playRequest.items[playIndex];
}

// Drops the loaded file and list and points the editor at a name that does not exist.
void Player::ForgetPlayFile()
{
    host.PlayerEditorFile(QStringLiteral("nonextistentfile.wav"), 0);
    playFile.clear();
    ClearPlaylist();
}

void Player::SetVideoPreview(DecoderPreviewIF* sink)
{
    if (videoDecoder)
        videoDecoder->SetPreview(sink);
}

DecoderPreviewIF* Player::VideoPreview() const
{
    return videoDecoder ? videoDecoder->Preview() : nullptr;
}
