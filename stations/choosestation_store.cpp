// The station list's phonebook table: start-up, loading a file into one or
// more phonebooks, removing and saving them.
#include "stations/choosestation.h"

#include "engine/phonebook/discoveryxml.h"
#include "engine/phonebook/phonebookcsv.h"
#include "engine/phonebook/phonebookfile.h"
#include "engine/phonebook/phonebookslots.h"
#include "host/services/serviceendpoints.h"
#include "stations/stationlistkeys.h"
#include "windowbase/messagebox.h"
#include "windowbase/processvalues.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QSettings>
#include <QUrl>

#include <cerrno>
#include <cstring>
#include <memory>

namespace {

// A phonebook file larger than this is no phonebook (thousands of full rows
// stay far below it); it is not read.
constexpr qint64 kMaxPhonebookFileBytes = 16 * 1024 * 1024;
constexpr char kLinkPhonebookName[] = QT_TRANSLATE_NOOP("choosestation", "Web links");

// The built-in stations of a new local phonebook.
constexpr int32_t kBuiltInRate = 48000;
constexpr uint16_t kBuiltInJitterMs = 100;
constexpr int32_t kEchoBitrate = 64000;
constexpr int32_t kOfficeBitrate = 32000;

void SetField(char (&field)[kStationTextSize], const QByteArray& text)
{
    std::memset(field, 0, sizeof field);
    if (text.size() < kStationTextSize)
        std::memcpy(field, text.constData(), size_t(text.size()));
}

// A file name inside the phonebook folder: no folder part, no "." or "..".
bool IsPlainFileName(const QString& name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
           name != QLatin1String(".") && name != QLatin1String("..");
}

} // namespace

QString LastUsedKey(const QString& name)
{
    QString escaped = name;
    escaped.replace(QLatin1Char('%'), QLatin1String("%25"));
    escaped.replace(QLatin1Char('/'), QLatin1String("%2F"));
    escaped.replace(QLatin1Char('\\'), QLatin1String("%5C"));
    return QLatin1String(kLastUsedGroup) + QLatin1Char('/') + escaped;
}

QString choosestation::PhonebookFolder() const
{
    return DataDirectory + QLatin1String(kPhonebookFolder);
}

QString choosestation::FilePath(const QString& fileName) const
{
    return PhonebookFolder() + fileName;
}

bool choosestation::EnsureFolder() const
{
    const QString folder = PhonebookFolder();
    if (!QDir().mkpath(folder))
        return false;
    // Phonebooks hold station passwords: the folder is the owner's alone.
    return QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

Phonebook* choosestation::PhonebookAt(int pb) const
{
    return pb >= 0 && pb < PhonebookCount() ? phonebooks_[size_t(pb)].get() : nullptr;
}

int choosestation::StationCount(int pb) const
{
    const Phonebook* book = PhonebookAt(pb);
    return book ? book->count() : 0;
}

const StationProfile* choosestation::Station(int pb, int index) const
{
    if (index < 0 || index >= StationCount(pb))
        return nullptr;
    return &phonebooks_[size_t(pb)]->stations[size_t(index)];
}

Phonebook* choosestation::NewPhonebook(const QString& source, const QString& fileName, const QString& displayName)
{
    if (PhonebookCount() >= kMaxPhonebooks)
        return nullptr;
    phonebooks_.push_back(std::make_unique<Phonebook>(source, fileName, displayName));
    return phonebooks_.back().get();
}

void choosestation::AddBuiltInStations(Phonebook* local)
{
    const ServiceEndpoints services = ReadServiceEndpoints(&settingsStore);
    StationProfile echo{};
    SetField(echo.name, "Echo server");
    echo.protocol = ProtocolRtp;
    SetField(echo.server, services.echoTestServer);
    echo.codec = 0; // MP2
    echo.channels = 1;
    echo.sampleRate = kBuiltInRate;
    echo.bitrate = kEchoBitrate;
    echo.extraJitterMs = kBuiltInJitterMs;
    StationProfile office{};
    SetField(office.name, "Call the Zuvo office");
    office.protocol = ProtocolRtp;
    SetField(office.server, services.officeCodecServer);
    office.codec = 3; // AAC-HE
    office.channels = 1;
    office.sampleRate = kBuiltInRate;
    office.bitrate = kOfficeBitrate;
    office.extraJitterMs = kBuiltInJitterMs;
    local->Add(echo);
    local->Add(office);
}

void choosestation::StartStore()
{
    if (LoadPhonebookFile(QLatin1String(kLocalPhonebookFile), QLatin1String(kLocalPhonebookFile)) == 0) {
        phonebooks_.clear();
        Phonebook* local = NewPhonebook(QLatin1String(kLocalPhonebookFile), QLatin1String(kLocalPhonebookFile),
                                        QString());
        AddBuiltInStations(local);
        EnsureFolder();
        SavePhonebook(kLocalPhonebook);
    }
    const int linkStations =
        LoadPhonebookFile(QLatin1String(kLinkPhonebookFile), QLatin1String(kLinkPhonebookFile));
    // A link file whose rows all carry groups makes no phonebook of its own;
    // index 1 is the link phonebook all the same.
    const Phonebook* second = PhonebookAt(kLinkPhonebook);
    if (linkStations == 0 || !second || second->displayName.compare(QLatin1String("URI"), Qt::CaseInsensitive) != 0) {
        phonebooks_.insert(phonebooks_.begin() + kLinkPhonebook,
                           std::make_unique<Phonebook>(QLatin1String(kLinkPhonebookFile),
                                                       QLatin1String(kLinkPhonebookFile), tr(kLinkPhonebookName)));
        if (linkStations == 0) {
            EnsureFolder();
            SavePhonebook(kLinkPhonebook);
        }
    }
    settingsStore.beginGroup(QLatin1String(kPhonebooksGroup));
    const QStringList keys = settingsStore.childKeys();
    for (const QString& key : keys) {
        const QString source = settingsStore.value(key).toString();
        if (source.contains(QLatin1String(kLocalPhonebookFile), Qt::CaseInsensitive) ||
            LoadPhonebookFile(key, source) == 0)
            settingsStore.remove(key);
    }
    settingsStore.endGroup();
    ApplyStoredLastUsed();
}

void choosestation::ApplyStoredLastUsed()
{
    settingsStore.beginGroup(QLatin1String(kLastUsedGroup));
    const QStringList keys = settingsStore.childKeys();
    for (const QString& key : keys) {
        const QByteArray name = QUrl::fromPercentEncoding(key.toUtf8()).toUtf8();
        const QString stamp = settingsStore.value(key).toString();
        bool found = false;
        for (auto& book : phonebooks_) {
            const int index = book->Find(name);
            if (index >= 0) {
                book->lastUsed[index] = stamp;
                found = true;
            }
        }
        if (!found)
            settingsStore.remove(key);
    }
    settingsStore.endGroup();
}

int choosestation::LoadPhonebookFile(const QString& fileName, const QString& source)
{
    if (!IsPlainFileName(fileName))
        return 0;
    QFile file(FilePath(fileName));
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxPhonebookFileBytes)
        return 0;
    return LoadPhonebook(file.readAll(), fileName, source);
}

int choosestation::LoadPhonebook(const QByteArray& bytes, const QString& fileName, const QString& source)
{
    const int openBefore = PhonebookCount();
    if (openBefore >= kMaxPhonebooks)
        return 0;
    const int32_t lock = openBefore >= 2 ? 1 : 0;
    const bool discovery = fileName.endsWith(QLatin1String(".xml"));

    int read = 0;
    int listed = 0;
    int shortenedNames = 0;
    int notListedElsewhere = 0;
    Phonebook* ungrouped = nullptr;
    bool ungroupedDropped = false;
    QStringList droppedGroups;
    // The engine's reader returns at most kPhonebookSlotCount stations a
    // call: a longer phonebook text is read on from where the call before
    // stopped.
    // The loads' results are this call's: each load overwrites them, after
    // the stations of the one before were copied into the phonebooks.
    const std::unique_ptr<PhonebookResults, void (*)(PhonebookResults*)> results(PhonebookResultsCreate(),
                                                                                 &PhonebookResultsDestroy);
    if (!results)
        return 0;
    int32_t resume = 0;
    for (bool more = true; more;) {
        int32_t found = 0;
        StationProfile** profiles =
            discovery ? LoadDiscoveryXml(results.get(), bytes.constData(), int32_t(bytes.size()), &found, 0, lock)
                      : LoadPhonebookCsvFrom(results.get(), bytes.constData(), int32_t(bytes.size()), &resume, &found,
                                             0, lock);
        more = !discovery && found == kPhonebookSlotCount;
        shortenedNames += int(PhonebookShortenedNames(results.get()));
        if (!profiles || found <= 0)
            continue;
        read += int(found);
        for (int32_t i = 0; i < found; ++i) {
            if (!profiles[i])
                continue;
            const StationProfile& asRead = *profiles[i];
            StationProfile profile = asRead;
            if (openBefore == 0)
                std::memset(profile.folder, 0, sizeof profile.folder);
            // A file's own "Locked" column does not unlock an added phonebook.
            profile.locked = lock;
            const QString group = QString::fromUtf8(profile.folder, int(strnlen(profile.folder, kStationTextSize)));
            Phonebook* target = nullptr;
            if (!group.isEmpty()) {
                for (int pb = 1; pb < PhonebookCount() && !target; ++pb)
                    if (phonebooks_[size_t(pb)]->displayName.compare(group, Qt::CaseInsensitive) == 0)
                        target = phonebooks_[size_t(pb)].get();
                if (!target)
                    target = NewPhonebook(source, fileName, group);
                if (!target && !droppedGroups.contains(group))
                    droppedGroups << group;
            } else {
                if (!ungrouped && !ungroupedDropped) {
                    ungrouped = NewPhonebook(source, fileName, QString());
                    ungroupedDropped = !ungrouped;
                }
                target = ungrouped;
            }
            if (!target)
                continue;
            // A full phonebook of another file does not keep the row to
            // write it there: its own file, locked and never written, keeps it.
            if (target->Add(profile, fileName, &asRead) == 0)
                ++listed;
            else if (target->fileName == fileName)
                target->HoldBack(asRead);
            else
                ++notListedElsewhere;
        }
    }
    if (read == 0)
        return 0;
    // One file may make several phonebooks; those past the table's end are dropped.
    if (ungroupedDropped)
        droppedGroups.prepend(fileName);
    if (!droppedGroups.isEmpty())
        qWarning("Phonebooks: %d phonebooks are open; %s of %s not loaded", kMaxPhonebooks,
                 qPrintable(droppedGroups.join(QLatin1String(", "))), qPrintable(fileName));
    int heldBack = notListedElsewhere;
    for (int pb = openBefore; pb < PhonebookCount(); ++pb)
        heldBack += phonebooks_[size_t(pb)]->heldBack;
    if (heldBack > 0)
        SayHeldBack(fileName, read, listed);
    if (shortenedNames > 0)
        SayNamesShortened(fileName, shortenedNames);
    return read;
}

void choosestation::SayNamesShortened(const QString& fileName, int names)
{
    QMessageBox box(QMessageBox::Information, tr("Station names shortened"),
                    tr("Station names in %1 are longer than 255 bytes (%2 of them).\nThe station list shows them "
                       "shortened to fit.")
                        .arg(fileName)
                        .arg(names),
                    QMessageBox::Ok, this);
    box.setTextFormat(Qt::PlainText);
    PrepareMessageBox(&box);
    RunMessageBox(&box);
}

void choosestation::SayHeldBack(const QString& fileName, int stations, int listed)
{
    QMessageBox box(QMessageBox::Warning, tr("Too many stations"),
                    tr("%1 holds %2 stations.\nThe station list shows only %3 of them; the others stay in the file.")
                        .arg(fileName)
                        .arg(stations)
                        .arg(listed),
                    QMessageBox::Ok, this);
    box.setTextFormat(Qt::PlainText);
    PrepareMessageBox(&box);
    RunMessageBox(&box);
}

void choosestation::RemovePhonebook(int index)
{
    if (index <= kLocalPhonebook || index >= PhonebookCount())
        return;
    if (index == kLinkPhonebook) {
        phonebooks_[kLinkPhonebook]->Clear();
        if (currentPhonebook == kLinkPhonebook)
            SelectFirstLocal();
        if (heldLinkStation_ >= 0)
            heldLinkStation_ = -1;
        SavePhonebook(kLinkPhonebook);
        return;
    }
    const QString fileName = phonebooks_[size_t(index)]->fileName;
    if (fileName == phonebooks_[kLinkPhonebook]->fileName) {
        // A group of the link file: the group goes, and the file is written
        // again with the link phonebook and its other groups.
        phonebooks_.erase(phonebooks_.begin() + index);
        if (index == currentPhonebook)
            SelectFirstLocal();
        else if (index < currentPhonebook)
            --currentPhonebook;
        SavePhonebook(kLinkPhonebook);
        return;
    }
    if (IsPlainFileName(fileName))
        QFile::remove(FilePath(fileName));
    for (int pb = PhonebookCount() - 1; pb > kLinkPhonebook; --pb) {
        if (phonebooks_[size_t(pb)]->fileName != fileName)
            continue;
        phonebooks_.erase(phonebooks_.begin() + pb);
        if (pb == currentPhonebook)
            SelectFirstLocal();
        else if (pb < currentPhonebook)
            --currentPhonebook;
    }
    // Its stations that joined other phonebooks by their group go with it:
    // they would stay listed with no file behind them, and loading the file
    // again (a download of the same address) would list them twice.
    for (int pb = 0; pb < PhonebookCount(); ++pb)
        for (int i = StationCount(pb) - 1; i >= 0; --i)
            if (phonebooks_[size_t(pb)]->files[i] == fileName)
                ForgetStation(pb, i);
    settingsStore.remove(PhonebookSourceKey(fileName));
}

void choosestation::ForgetStation(int pb, int index)
{
    phonebooks_[size_t(pb)]->Remove(index);
    if (pb == kLinkPhonebook && heldLinkStation_ > index)
        --heldLinkStation_;
    if (pb == currentPhonebook && index == currentStation)
        SelectFirstLocal();
    else if (pb == currentPhonebook && index < currentStation)
        --currentStation;
}

void choosestation::SavePhonebook(int index)
{
    if (WritePhonebook(index) != 0)
        qWarning("Phonebooks: %s not written", qPrintable(PhonebookAt(index)->fileName));
}

int choosestation::WritePhonebook(int index)
{
    const Phonebook* book = PhonebookAt(index);
    if (!book || !IsPlainFileName(book->fileName))
        return 0;
    if (!EnsureFolder())
        return errno != 0 ? errno : EACCES;
    char row[kPhonebookRowBufferSize];
    row[0] = '\0';
    if (WritePhonebookHeader(row) != 0)
        return EINVAL;
    QByteArray text(row);
    // A file whose rows carry groups made a phonebook per group: the file
    // holds the stations of all of them, in table order, so that the next
    // load makes the same phonebooks.
    for (const auto& part : phonebooks_) {
        if (part->fileName != book->fileName)
            continue;
        for (int i = 0; i < part->count(); ++i) {
            // A station that joined by its group stays in its own file only,
            // or the next load would list it twice.
            if (part->files[i] != book->fileName)
                continue;
            row[0] = '\0';
            const StationProfile written = part->Written(i);
            const int32_t length = WritePhonebookRow(nullptr, 0, &written, row);
            if (length > 0)
                text.append(row, length);
        }
        text += part->heldBackRows;
    }
    // A file a spreadsheet saved as "CSV UTF-8" keeps its byte-order mark,
    // or the spreadsheet would read the names in its 8-bit encoding.
    QFile written(FilePath(book->fileName));
    if (written.open(QIODevice::ReadOnly) && written.read(sizeof kUtf8ByteOrderMark - 1) == kUtf8ByteOrderMark)
        text.prepend(kUtf8ByteOrderMark);
    written.close();
    const QByteArray path = QFile::encodeName(FilePath(book->fileName));
    return SavePhonebookFile(path.constData(), text.constData(), int32_t(text.size())) == 0 ? 0 : errno;
}

void choosestation::SaveRawPhonebook(const QString& fileName, const QByteArray& bytes)
{
    if (!IsPlainFileName(fileName) || !EnsureFolder())
        return;
    const QByteArray path = QFile::encodeName(FilePath(fileName));
    if (SavePhonebookFile(path.constData(), bytes.constData(), int32_t(bytes.size())) != 0)
        qWarning("Phonebooks: %s not written", qPrintable(fileName));
}
