// The companion-video player: plays the ".mp4" beside an audio file in step
// with the audio clock, through a VideoDecoder. Made by the host's
// constructor, kept for its life.
//
// Until the video subsystem brings its MP4 reading and decoding, no companion
// file can be read: Open says so ("Cannot read mp4v file") when one exists,
// and the audio then plays alone. The decoder pointer and the error text are
// guarded by the player's mutex.
//
// Threads: every function on the GUI thread; run() on the player's own.
#pragma once
#include <QMutex>
#include <QString>
#include <QThread>

class VideoDecoder;

class PlayVideo : public QThread {
    Q_OBJECT
public:
    explicit PlayVideo(QObject* parent = nullptr);
    ~PlayVideo() override;

    // Clears the error text; false when no companion ".mp4" exists beside
    // audioPath (same folder and base name), or (with the error text) when
    // it cannot be read.
    bool Open(const QString& audioPath);
    // On: needs a decoder, then plays from positionMs; off: stops. True when
    // no error text was set.
    bool Play(bool on, int positionMs);
    // Shows the picture at positionMs (at least 240 ms); true at once while
    // playing. True when no error text was set.
    bool ShowAt(int positionMs);
    void SetDecoder(VideoDecoder* decoder);
    QString ErrorText() const;

    // The companion file of an audio file.
    static QString CompanionPath(const QString& audioPath);

protected:
    void run() override;

private:
    mutable QMutex mutex_;
    VideoDecoder* decoder_ = nullptr;
    QString errorText_;
    bool fileOpen_ = false;
};
