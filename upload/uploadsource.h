// UploadSource: what an upload sends, a recording or a playlist, as the
// render request and the items it owns (each with its parts and level data).
// Loading probes every item through the renderer, so the items carry their
// rate, channels, length and parts, and the request its rate, channels and
// total, before anything is rendered. The upload dialogs each own one.
//
// Threads: GUI thread.
#pragma once
#include "engine/files/renderer.h"

#include <QString>

#include <cstdint>

// A companion video's cut in milliseconds; -1 leaves that end open.
struct VideoCut {
    int64_t startMs = -1;
    int64_t endMs = -1;
};

class UploadSource {
public:
    UploadSource() = default;
    ~UploadSource();
    UploadSource(const UploadSource&) = delete;
    UploadSource& operator=(const UploadSource&) = delete;

    // Takes path as the new source: a ".lpl" (any case) is read as a
    // playlist (a list with a missing file gives no items), any other path is
    // one recording (with an empty item path when it does not fit). An empty
    // path leaves the source empty.
    void Load(const QString& path);
    void Clear();

    int32_t ItemCount() const { return request.itemCount; }
    // The channel count offered bitrates go by: the probed count, 1 without items.
    int32_t Channels() const;
    // The source's file name up to its first dot ("talk" for "talk.take2.wav").
    const QString& BaseName() const { return baseName_; }
    // The ".mp4" beside a recording with its complete base name; empty for a playlist.
    const QString& CompanionVideo() const { return companionVideo_; }
    // The recording's part in ms when the source is one item with one part
    // that does not cover the whole file; otherwise open at both ends.
    VideoCut Cut() const;

    // Owned by the source; items points at the source's own array.
    RenderRequest request{};

private:
    QString baseName_;
    QString companionVideo_;
};
