// "zuvo:" links: a link names a station (host, port, protocol, format,
// account) that becomes a station of the link phonebook and is offered for
// a call.
#include "stations/choosestation.h"

#include "engine/base/codectable.h"

#include <QUrl>
#include <QUrlQuery>

#include <cstring>

namespace {

constexpr int32_t kLinkCodec = CodecAacHe;
constexpr int32_t kLinkRate = 48000;
constexpr int32_t kLinkOtherRate = 44100;
constexpr int32_t kLinkBitrate = 32000;
constexpr uint16_t kLinkJitterMs = 100;
// A server text this long or longer leaves the link without a server.
constexpr int kMaxLinkServerBytes = 200;

// Copies text into a field; a text that does not fit leaves the field empty.
void SetLinkField(char (&field)[kStationTextSize], const QString& text, int limit = kStationTextSize)
{
    const QByteArray bytes = text.toUtf8();
    std::memset(field, 0, sizeof field);
    if (bytes.size() < limit)
        std::memcpy(field, bytes.constData(), size_t(bytes.size()));
}

// Link values go into CSV rows: line ends, NUL and the double quote would
// break the row, so they are dropped.
QString Stripped(QString value)
{
    value.remove(QLatin1Char('\r'));
    value.remove(QLatin1Char('\n'));
    value.remove(QChar(0));
    value.remove(QLatin1Char('"'));
    return value;
}

} // namespace

bool choosestation::AddStationFromURI(QString uri)
{
    if (!uri.startsWith(QLatin1String("zuvo:"), Qt::CaseInsensitive))
        return true;
    if (!uri.contains(QLatin1String(":/")))
        uri.insert(uri.indexOf(QLatin1Char(':')) + 1, QLatin1String("//"));
    else if (!uri.contains(QLatin1String("://")))
        uri.replace(QLatin1String(":/"), QLatin1String("://"));
    const QUrl url(uri, QUrl::TolerantMode);
    const QUrlQuery query(url);
    auto item = [&query](const char* name) {
        return Stripped(query.queryItemValue(QLatin1String(name), QUrl::FullyDecoded));
    };

    StationProfile profile{};
    profile.protocol = ProtocolRtp;
    profile.codec = kLinkCodec;
    profile.channels = 1;
    profile.sampleRate = kLinkRate;
    profile.bitrate = kLinkBitrate;
    profile.extraJitterMs = kLinkJitterMs;

    QString server = Stripped(url.host(QUrl::FullyDecoded));
    if (url.port() > 0)
        server += QLatin1Char(':') + QString::number(url.port());
    if (!item("Host").isEmpty())
        server = item("Host");
    SetLinkField(profile.server, server, kMaxLinkServerBytes);
    if (profile.server[0] == '\0')
        return true;
    if (!item("Protocol").isEmpty())
        profile.protocol = item("Protocol").toInt();
    if (IsSipProtocol(profile.protocol))
        profile.codec = CodecG722;
    SetLinkField(profile.user, Stripped(url.userName(QUrl::FullyDecoded)));
    SetLinkField(profile.password, Stripped(url.password(QUrl::FullyDecoded)));
    if (!item("Username").isEmpty())
        SetLinkField(profile.user, item("Username"));
    if (!item("Password").isEmpty())
        SetLinkField(profile.password, item("Password"));
    if (item("Channels") == QLatin1String("2"))
        profile.channels = 2;
    if (item("Samplerate") == QLatin1String("44100"))
        profile.sampleRate = kLinkOtherRate;
    if (!item("Codec").isEmpty())
        profile.codec = uint8_t(item("Codec").toInt() & 0xFF);
    if (!item("Bitrate").isEmpty())
        profile.bitrate = item("Bitrate").toInt();
    if (!item("Jitterbuffer").isEmpty())
        profile.extraJitterMs = uint16_t(item("Jitterbuffer").toInt());
    std::memcpy(profile.name, profile.server, sizeof profile.name);
    if (!item("Name").isEmpty())
        SetLinkField(profile.name, item("Name"));
    if (!item("Seed").isEmpty())
        SetLinkField(profile.secureSeed, item("Seed"));

    Phonebook* links = PhonebookAt(kLinkPhonebook);
    if (!links)
        return true;
    const QByteArray nameBytes(profile.name, int(strnlen(profile.name, kStationTextSize)));
    const int existing = links->Find(nameBytes);
    if (existing < 0 && links->count() >= kMaxPhonebookStations)
        return true;
    if (!liveActive_) {
        AddStation(kLinkPhonebook, profile, existing);
    } else {
        // A new current station would restart the engine and release the
        // connect button: outside input must not end a broadcast. The
        // station is stored and becomes current when the link ends.
        if (existing >= 0) {
            links->Replace(existing, profile);
            SavePhonebook(kLinkPhonebook);
            heldLinkStation_ = existing;
        } else {
            if (!AppendStationRow(kLinkPhonebook, profile))
                qWarning("Phonebooks: the link's station is not written to %s", kLinkPhonebookFile);
            links->Add(profile);
            heldLinkStation_ = links->count() - 1;
        }
        FillStationList(true);
        setLiveActive(true);
    }
    Q_EMIT AskToCall(QString::fromUtf8(nameBytes));
    return false;
}
