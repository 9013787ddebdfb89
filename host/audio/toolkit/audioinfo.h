// The I/O device between the toolkit's audio streams and the host's buffer
// slots: the output stream pulls (readData fills from AudioOutputBuffer),
// the input stream pushes (writeData hands to AudioInputBuffer). It holds
// its format and no data of its own.
//
// Threads: called on the thread the toolkit streams run on (the GUI thread).
#pragma once
#include "host/audio/audioslots.h"

#include <QAudioFormat>
#include <QIODevice>

class AudioInfo : public QIODevice {
    Q_OBJECT
public:
    AudioInfo(AudioSlots* audioSlots, const QAudioFormat& format, QObject* parent = nullptr);

    const QAudioFormat& format() const { return format_; }

protected:
    qint64 readData(char* data, qint64 maxlen) override;
    qint64 writeData(const char* data, qint64 len) override;

private:
    AudioSlots* slots_;
    QAudioFormat format_;
};
