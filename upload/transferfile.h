// The transfer file of an upload: the source rendered with the chosen codec
// into one file in a local folder (the system's temporary folder), named after
// the transfer's file name and the renderer's extension. The FTP upload makes
// one for the audio and one (AAC-HE) for a companion video's sound; the other
// uploaders make theirs the same way.
//
// Rendering runs block by block on the caller's (GUI) thread; the hooks let
// the caller show progress, let pending events run, and ask to stop.
#pragma once
#include "engine/files/renderer.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <functional>

// Every output of a transfer is rendered at this rate.
constexpr int32_t kTransferRate = 48000;

struct TransferFormat {
    int32_t codec = 0;      // CodecType
    int32_t bitrate = 0;    // bit/s
    bool bwf = false;       // MPEG Layer II as Broadcast Wave
    int32_t outputRate = kTransferRate;
    // Broadcast Wave metadata.
    QString originator, description, country, organisation;
    QDateTime origination;  // local time; invalid = now
};

struct TransferHooks {
    // The transfer's remote name is known (rendering starts).
    std::function<void(const QString& remoteName)> started;
    // Frames done of total, after every block; the place to let events run.
    std::function<void(int64_t done, int64_t total)> progress;
    // Asked before every block.
    std::function<bool()> stopRequested;
};

struct TransferFile {
    enum Result { Made, Stopped, CannotCreate };
    Result result = CannotCreate;
    QString localPath;   // folder + "/" + remote name
    QString remoteName;  // file name + extension
};

// The file name as the name of a file in the transfer folder: path
// separators removed, so an edited name cannot reach another folder.
QString TransferFileName(const QString& edited);

// Renders request (a probed source) to folder/name + extension. The request's
// format fields are set from format; its items stay the caller's. Anything
// but Made leaves no file behind. Made means every block was written. An
// empty folder gives CannotCreate.
TransferFile RenderTransferFile(RenderRequest& request, const TransferFormat& format, const QString& folder,
                                const QString& name, const TransferHooks& hooks);
