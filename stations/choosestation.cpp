#include "stations/choosestation.h"

#include "app/processvalues.h"
#include "engine/phonebook/phonebookcsv.h"
#include "engine/phonebook/phonebookfile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QSettings>
#include <QUrl>
#include <QUrlQuery>
#include <QVBoxLayout>

#include <cstring>

namespace {

// A phonebook file larger than this is no phonebook (1000 stations of full
// rows stay far below it).
constexpr qint64 kMaxPhonebookFileBytes = 16 * 1024 * 1024;
// Defaults of a station made from a link.
constexpr int32_t kLinkDefaultCodec = 3; // AAC-HE
constexpr int32_t kLinkDefaultRate = 48000;
constexpr int32_t kLinkDefaultBitrate = 32000;
constexpr uint16_t kLinkDefaultJitterMs = 100;
constexpr int kLinkMaxServerBytes = 200;

// Copies text into a station text field; a text that does not fit leaves it empty.
void SetText(char (&field)[kStationTextSize], const QByteArray& text, int limit = kStationTextSize)
{
    std::memset(field, 0, sizeof field);
    if (text.size() < limit)
        std::memcpy(field, text.constData(), size_t(text.size()));
}

QString FieldText(const char (&field)[kStationTextSize])
{
    return QString::fromUtf8(field, int(strnlen(field, kStationTextSize)));
}

} // namespace

choosestation::choosestation(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ChooseStation"));
    setWindowTitle(tr("Select a station"));
    auto* layout = new QVBoxLayout(this);
    list_ = new QListWidget(this);
    layout->addWidget(list_);
    connect(list_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        SelectStation(item->data(Qt::UserRole).toInt(), item->data(Qt::UserRole + 1).toInt());
        Q_EMIT hideme();
    });

    const QString folder = PhonebookFolder();
    QDir().mkpath(folder);
    phonebooks_.resize(2);
    phonebooks_[kLocalPhonebook].name = QStringLiteral("local");
    phonebooks_[kLinkPhonebook].name = tr("Web links");
    LoadPhonebook(folder + QLatin1String(kLocalPhonebookFile), QStringLiteral("local"));
    if (LoadPhonebook(folder + QLatin1String(kLinkPhonebookFile), tr("Web links")) == 0 &&
        !QFileInfo::exists(folder + QLatin1String(kLinkPhonebookFile))) {
        // The link phonebook exists from the first start, with its header line.
        char header[kPhonebookRowBufferSize];
        header[0] = '\0';
        if (WritePhonebookHeader(header) == 0) {
            const QByteArray path = QFile::encodeName(folder + QLatin1String(kLinkPhonebookFile));
            SavePhonebookFile(path.constData(), header, int32_t(strlen(header)));
        }
    }
    if (SettingsStore) {
        SettingsStore->beginGroup(QStringLiteral("Phonebooks"));
        const QStringList keys = SettingsStore->childKeys();
        QStringList files;
        for (const QString& key : keys)
            files << SettingsStore->value(key).toString();
        SettingsStore->endGroup();
        for (const QString& file : files)
            if (!file.contains(QLatin1String(kLocalPhonebookFile), Qt::CaseInsensitive))
                LoadPhonebook(file, QFileInfo(file).completeBaseName());
    }
    FillList();
}

QString choosestation::PhonebookFolder() const
{
    return DataDirectory + QLatin1String(kPhonebookFolder);
}

int choosestation::StationCount(int pb) const
{
    return pb >= 0 && pb < phonebooks_.size() ? phonebooks_[pb].stations.size() : 0;
}

const StationProfile* choosestation::Station(int pb, int index) const
{
    if (index < 0 || index >= StationCount(pb))
        return nullptr;
    return &phonebooks_[pb].stations[index];
}

int choosestation::LoadPhonebook(const QString& path, const QString& name)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxPhonebookFileBytes)
        return 0;
    const QByteArray text = file.readAll();
    int32_t count = 0;
    StationProfile** table = LoadPhonebookCsv(text.constData(), int32_t(text.size()), &count, 0, 0);
    QVector<StationProfile> stations;
    for (int32_t i = 0; table && i < count; ++i)
        if (table[i])
            stations.append(*table[i]);
    const QString fileName = QFileInfo(path).fileName();
    int pb = -1;
    if (fileName == QLatin1String(kLocalPhonebookFile) && QFileInfo(path).path() + QLatin1Char('/') == PhonebookFolder())
        pb = kLocalPhonebook;
    else if (fileName == QLatin1String(kLinkPhonebookFile) && QFileInfo(path).path() + QLatin1Char('/') == PhonebookFolder())
        pb = kLinkPhonebook;
    if (pb < 0) {
        if (stations.isEmpty())
            return 0;
        phonebooks_.append(Phonebook{name, {}});
        pb = phonebooks_.size() - 1;
    }
    phonebooks_[pb].stations = stations;
    return stations.size();
}

void choosestation::FillList()
{
    list_->clear();
    for (int pb = 0; pb < phonebooks_.size(); ++pb) {
        for (int i = 0; i < phonebooks_[pb].stations.size(); ++i) {
            auto* item = new QListWidgetItem(phonebooks_[pb].name + QStringLiteral(": ") +
                                             FieldText(phonebooks_[pb].stations[i].name));
            item->setData(Qt::UserRole, pb);
            item->setData(Qt::UserRole + 1, i);
            list_->addItem(item);
        }
    }
}

bool choosestation::AppendToFile(const QString& path, const StationProfile& profile)
{
    QByteArray header;
    {
        QFile existing(path);
        if (existing.open(QIODevice::ReadOnly) && existing.size() <= kMaxPhonebookFileBytes)
            header = existing.readAll();
    }
    QByteArray text;
    char row[kPhonebookRowBufferSize];
    row[0] = '\0';
    const bool hasHeader = !header.trimmed().isEmpty();
    if (!hasHeader && WritePhonebookHeader(row) != 0)
        return false;
    int32_t length;
    if (hasHeader) {
        length = WritePhonebookRow(header.constData(), int32_t(header.size()), &profile, row);
        text = QByteArray(row, length < 0 ? 0 : length);
        // A file whose last row lost its line end gets one before the new row.
        if (!header.endsWith('\n') && !header.endsWith('\r'))
            text.prepend("\n\r");
    } else {
        length = WritePhonebookRow(nullptr, 0, &profile, row);
        text = QByteArray(row, length < 0 ? 0 : length);
    }
    if (length <= 0)
        return false;
    const QByteArray native = QFile::encodeName(path);
    return AppendPhonebookFile(native.constData(), text.constData(), int32_t(text.size())) == 0;
}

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
        return query.queryItemValue(QLatin1String(name), QUrl::FullyDecoded);
    };

    StationProfile profile{};
    profile.protocol = ProtocolRtp;
    profile.codec = kLinkDefaultCodec;
    profile.channels = 1;
    profile.sampleRate = kLinkDefaultRate;
    profile.bitrate = kLinkDefaultBitrate;
    profile.extraJitterMs = kLinkDefaultJitterMs;
    profile.reqCodec = 255;

    QString server = url.host(QUrl::FullyDecoded);
    if (url.port() > 0)
        server += QLatin1Char(':') + QString::number(url.port());
    if (!item("Host").isEmpty())
        server = item("Host");
    SetText(profile.server, server.toUtf8(), kLinkMaxServerBytes);
    if (profile.server[0] == '\0')
        return true;
    const QString name = item("Name").isEmpty() ? server : item("Name");
    SetText(profile.name, name.toUtf8());

    const QString path = PhonebookFolder() + QLatin1String(kLinkPhonebookFile);
    QDir().mkpath(PhonebookFolder());
    AppendToFile(path, profile);
    phonebooks_[kLinkPhonebook].stations.append(profile);
    FillList();
    SelectStation(kLinkPhonebook, phonebooks_[kLinkPhonebook].stations.size() - 1);
    Q_EMIT AskToCall(name);
    return false;
}

bool choosestation::DownloadPhonebook(QString)
{
    return true;
}

void choosestation::SelectStation(int pb, int index)
{
    const StationProfile* chosen = Station(pb, index);
    if (!chosen)
        return;
    station = *chosen;
    currentPhonebook = pb;
    currentStation = index;
    // The engine host takes the station through its slot of the same name,
    // when one is connected (the main window wires it).
    Q_EMIT NewProfile(&station, -2);
}

void choosestation::setLiveActive(bool live)
{
    list_->setEnabled(!live);
}

void choosestation::Retranslate()
{
    setWindowTitle(tr("Select a station"));
    if (isVisible())
        hide();
}

void choosestation::getSubscriptionNames(QStringList*, QString) {}

void choosestation::displayPresence(presence*, int) {}

void choosestation::UpdateLastUsed()
{
    if (currentStation < 0 || !SettingsStore)
        return;
    SettingsStore->setValue(QStringLiteral("LastUsed/") + FieldText(station.name),
                            QDateTime::currentDateTime().toString(Qt::ISODate));
}

void choosestation::AddLocalStation(StationProfile np, int, int)
{
    QDir().mkpath(PhonebookFolder());
    AppendToFile(PhonebookFolder() + QLatin1String(kLocalPhonebookFile), np);
    phonebooks_[kLocalPhonebook].stations.append(np);
    FillList();
}

void choosestation::AddPhonebookFromFile(QString fn)
{
    if (fn.isEmpty())
        return;
    if (LoadPhonebook(fn, QFileInfo(fn).completeBaseName()) > 0 && SettingsStore)
        SettingsStore->setValue(QStringLiteral("Phonebooks/") + QFileInfo(fn).completeBaseName(), fn);
    FillList();
}

void choosestation::reloadDefaultUrl() {}
