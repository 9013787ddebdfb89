// "zuvo:" links: a link names a station (host, port, protocol, format,
// account) that becomes a station of the link phonebook and is offered for
// a call. Links come from outside: their texts lose control characters,
// their numbers are held to each field's range, and a link whose codec
// nothing can send with, or whose station its file did not take, is refused
// with a box.
#include "stations/choosestation.h"

#include "engine/base/codectable.h"
#include "host/links/addressresolve.h"
#include "host/links/enginetext.h"
#include "windowbase/messagebox.h"

#include <QMessageBox>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>
#include <cstring>

namespace {

constexpr int32_t kLinkCodec = CodecAacHe;
constexpr int32_t kLinkRate = 48000;
constexpr int32_t kLinkOtherRate = 44100;
constexpr int32_t kLinkBitrate = 32000;
constexpr uint16_t kLinkJitterMs = 100;
// The station editor's jitter buffer range; a link's value is held to it.
constexpr int64_t kMaxLinkJitterMs = 9999;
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

// Link values go into CSV rows and onto the station list: control
// characters (line ends, NUL, TAB, ESC, DEL and the C1 range) and the double
// quote would break the row or the shown text, so they are dropped.
QString Stripped(const QString& value)
{
    QString kept;
    kept.reserve(value.size());
    for (const QChar c : value)
        if (c.category() != QChar::Other_Control && c != QLatin1Char('"'))
            kept += c;
    return kept;
}

// A number of a link held to [low, high]; fallback when the text is no number.
int64_t LinkNumber(const QString& text, int64_t low, int64_t high, int64_t fallback)
{
    bool ok = false;
    const qlonglong value = text.trimmed().toLongLong(&ok);
    if (!ok) {
        // Digits beyond a 64-bit number: held to the end its sign points to.
        static const QRegularExpression digits(QStringLiteral("^\\s*[-+]?[0-9]+\\s*$"));
        if (!digits.match(text).hasMatch())
            return fallback;
        return text.trimmed().startsWith(QLatin1Char('-')) ? low : high;
    }
    return std::clamp<int64_t>(value, low, high);
}

// A codec a station can send with: a row of the codec table that offers
// channel counts (the others are kept in files but code nothing).
bool UsableLinkCodec(int64_t codec)
{
    if (codec < 0 || codec >= kCodecCount)
        return false;
    const CodecTableRow* row = GetCodecInfo(int32_t(codec), 0);
    return row && row->channelCounts[0] != 0;
}

// The station a "zuvo:" link names, over the defaults of a link station.
// False when the link names none (no "zuvo:" link, or no server). A codec
// nothing can send with leaves its text in unusableCodec.
bool StationFromLink(QString uri, StationProfile* profile, QString* unusableCodec)
{
    if (!uri.startsWith(QLatin1String("zuvo:"), Qt::CaseInsensitive))
        return false;
    if (!uri.contains(QLatin1String(":/")))
        uri.insert(uri.indexOf(QLatin1Char(':')) + 1, QLatin1String("//"));
    else if (!uri.contains(QLatin1String("://")))
        uri.replace(QLatin1String(":/"), QLatin1String("://"));
    const QUrl url(uri, QUrl::TolerantMode);
    const QUrlQuery query(url);
    auto item = [&query](const char* name) {
        return Stripped(query.queryItemValue(QLatin1String(name), QUrl::FullyDecoded));
    };

    *profile = StationProfile{};
    profile->protocol = ProtocolRtp;
    profile->codec = kLinkCodec;
    profile->channels = 1;
    profile->sampleRate = kLinkRate;
    profile->bitrate = kLinkBitrate;
    profile->extraJitterMs = kLinkJitterMs;

    QString server = Stripped(url.host(QUrl::FullyDecoded));
    // An IPv6 address keeps its brackets: its own colons would read as a port.
    if (server.contains(QLatin1Char(':')))
        server = QLatin1Char('[') + server + QLatin1Char(']');
    if (IsPortNumber(url.port()))
        server += QLatin1Char(':') + QString::number(url.port());
    if (!item("Host").isEmpty())
        server = item("Host");
    SetLinkField(profile->server, server, kMaxLinkServerBytes);
    if (profile->server[0] == '\0')
        return false;
    if (!item("Protocol").isEmpty())
        profile->protocol = item("Protocol").toInt();
    if (IsSipProtocol(profile->protocol))
        profile->codec = CodecG722;
    SetLinkField(profile->user, Stripped(url.userName(QUrl::FullyDecoded)));
    SetLinkField(profile->password, Stripped(url.password(QUrl::FullyDecoded)));
    if (!item("Username").isEmpty())
        SetLinkField(profile->user, item("Username"));
    if (!item("Password").isEmpty())
        SetLinkField(profile->password, item("Password"));
    if (item("Channels") == QLatin1String("2"))
        profile->channels = 2;
    if (item("Samplerate") == QLatin1String("44100"))
        profile->sampleRate = kLinkOtherRate;
    std::memcpy(profile->name, profile->server, sizeof profile->name);
    if (!item("Name").isEmpty())
        SetCutStationText(profile->name, item("Name").toUtf8());
    if (!item("Codec").isEmpty()) {
        const int64_t codec = LinkNumber(item("Codec"), INT32_MIN, INT32_MAX, -1);
        if (!UsableLinkCodec(codec)) {
            *unusableCodec = item("Codec");
            return true;
        }
        profile->codec = uint8_t(codec);
    }
    if (!item("Bitrate").isEmpty())
        profile->bitrate = int32_t(LinkNumber(item("Bitrate"), 1, INT32_MAX, profile->bitrate));
    if (!item("Jitterbuffer").isEmpty())
        profile->extraJitterMs =
            uint16_t(LinkNumber(item("Jitterbuffer"), 0, kMaxLinkJitterMs, profile->extraJitterMs));
    if (!item("Seed").isEmpty())
        SetLinkField(profile->secureSeed, item("Seed"));
    return true;
}

} // namespace

bool choosestation::AddStationFromURI(QString uri)
{
    StationProfile profile{};
    QString unusableCodec;
    if (!StationFromLink(uri, &profile, &unusableCodec))
        return true;
    if (!unusableCodec.isEmpty()) {
        // A station that codes nothing would be offered for a call that
        // sends nothing.
        QMessageBox box(QMessageBox::Critical, tr("Station not added"),
                        tr("The link's codec %1 cannot be used: the station \"%2\" is not added.")
                            .arg(unusableCodec, QString::fromUtf8(profile.name)),
                        QMessageBox::Ok, this);
        PrepareMessageBox(&box);
        RunMessageBox(&box);
        return false;
    }
    Phonebook* links = PhonebookAt(kLinkPhonebook);
    if (!links)
        return true;
    const QByteArray nameBytes(profile.name, int(strnlen(profile.name, kStationTextSize)));
    if (StoreLinkStation(profile, nameBytes, links))
        Q_EMIT AskToCall(QString::fromUtf8(nameBytes));
    return false;
}

bool choosestation::StoreLinkStation(const StationProfile& profile, const QByteArray& name, Phonebook* links)
{
    // A station that joined by its group stays its own file's (a locked file
    // is never written): a link of its name is a station of the link file.
    const int existing = links->FindOwn(name);
    if (existing < 0 && links->count() >= kMaxPhonebookStations) {
        SayPhonebookFull(name, *links);
        return false;
    }
    if (!liveActive_) {
        // A station its file did not take is not offered: it would be gone
        // at the next start (the box said why).
        return AddStation(kLinkPhonebook, profile, existing);
    }
    // A new current station would restart the engine and release the
    // connect button: outside input must not end a broadcast. The station
    // is stored and becomes current when the link ends.
    const int error = existing >= 0 ? ReplaceAndWrite(kLinkPhonebook, existing, profile)
                                    : AppendStationRow(kLinkPhonebook, profile);
    if (error != 0) {
        StationNotSaved(name, links->fileName, error);
        return false;
    }
    if (existing < 0)
        links->Add(profile);
    heldLinkStation_ = existing >= 0 ? existing : links->count() - 1;
    FillStationList(true);
    setLiveActive(true);
    return true;
}
