// A text the engine points at (an account's user, password or display name):
// a fixed buffer inside the host, overwritten in place on the GUI thread and
// never freed while the host lives, so a pointer the engine keeps in its
// settings record stays valid whatever a setter does. The engine reads these
// texts on the GUI thread only (when it applies settings, registers, calls).
#pragma once
#include "engine/phonebook/stationprofile.h"

#include <QByteArray>

#include <cstring>

// Copies bytes into a station text field, the rest of the field zeroed: at
// most 255 bytes are kept, a longer text is cut before the last whole UTF-8
// character that fits.
inline void SetCutStationText(char (&field)[kStationTextSize], const QByteArray& bytes)
{
    int length = bytes.size() < kStationTextSize - 1 ? bytes.size() : kStationTextSize - 1;
    if (length < bytes.size())
        while (length > 0 && (uchar(bytes.at(length)) & 0xC0) == 0x80)
            --length;
    memcpy(field, bytes.constData(), size_t(length));
    memset(field + length, 0, sizeof field - size_t(length));
}

class EngineText {
public:
    // As SetCutStationText keeps it.
    void Set(const QByteArray& bytes) { SetCutStationText(text_, bytes); }
    const char* c_str() const { return text_; }
    QByteArray Bytes() const { return QByteArray(text_); }
    bool IsEmpty() const { return text_[0] == '\0'; }

private:
    char text_[kStationTextSize] = {};
};
