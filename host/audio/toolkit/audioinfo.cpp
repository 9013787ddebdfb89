#include "host/audio/toolkit/audioinfo.h"

#include <climits>

AudioInfo::AudioInfo(AudioSlots* audioSlots, const QAudioFormat& format, QObject* parent)
    : QIODevice(parent), slots_(audioSlots), format_(format)
{
}

qint64 AudioInfo::readData(char* data, qint64 maxlen)
{
    const int bytes = int(qMin<qint64>(maxlen, INT_MAX));
    return slots_->AudioOutputBuffer(reinterpret_cast<int*>(data), bytes);
}

qint64 AudioInfo::writeData(const char* data, qint64 len)
{
    const int bytes = int(qMin<qint64>(len, INT_MAX));
    // The slot reads the block only; the cast serves the slot's signature.
    slots_->AudioInputBuffer(reinterpret_cast<int*>(const_cast<char*>(data)), bytes, 0);
    // Everything handed over counts as taken: a refused block is dropped, the
    // stream must not hold it back and push it again.
    return len;
}
