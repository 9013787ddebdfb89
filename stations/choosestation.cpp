/*
 * Shows the program's phonebooks as a two-level tree: one top row per phonebook and one child row
 * per station with its last-used time. It keeps a current station, hands it on through NewProfile
 * and remembers it in the settings. Each row carries its place as data, so every handler maps a
 * row back to a phonebook and an index, works on the phonebook tables, then rebuilds the tree with
 * FillStationList. Adding and editing write the phonebook file and keep the table in step with
 * what the file took. setLiveActive locks the list during a broadcast, the presence methods set
 * icons and subscription names, and show and hide restore and store geometry and sort settings.
 */
#include "stations/choosestation.h"

#include "engine/phonebook/phonebookcsv.h"
#include "engine/phonebook/phonebookfile.h"
#include "stations/stationlistkeys.h"
#include "stations/writefailure.h"
#include "ui_choosestation.h"
#include "windowbase/geometrykeys.h"
#include "windowbase/messagebox.h"
#include "windowbase/processvalues.h"
#include "windowbase/windowplacement.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QSettings>
#include <QSignalBlocker>
#include <QWindow>

#include <cerrno>
#include <cstring>

namespace {

// Book rows keep their phonebook's table index under this role; station rows keep (phonebook <<
// 16) | station, e.g. phonebook 2, station 5 gives 131077. A station index must fit in 16 bits for
// RowStation to get it back.
constexpr int kPhonebookRole = Qt::UserRole; // 256
constexpr int kStationShift = 16;
constexpr int kStationMask = 0xFFFF;
// Codec numbers from here on mark a station that cannot be used.
constexpr uint8_t kFirstUnusableCodec = 128;
// SelectStation gives this codec to a ProtocolMcReceive station.
constexpr uint8_t kCodecNoEncoding = 27;

// A QRect made from two corner points includes both, so this one is 481 wide and 581 high and
// starts at y 20.
const QRect kDefaultGeometry(QPoint(0, 20), QPoint(480, 600));

// Reads a fixed-size text field up to its first zero byte or its full size, so a field that fills
// all kStationTextSize bytes with no terminator still stops at the field's end.
QByteArray FieldBytes(const char (&field)[kStationTextSize])
{
    return QByteArray(field, int(strnlen(field, kStationTextSize)));
}

QString NameOf(const StationProfile& profile)
{
    return QString::fromUtf8(profile.name, int(strnlen(profile.name, kStationTextSize)));
}

// Station rows are the only rows with a parent, and book rows are top level. A null item counts as
// not a station.
bool IsStationRow(const QTreeWidgetItem* item)
{
    return item && item->parent();
}

// Book rows store the bare phonebook index, so the shift applies only to station rows.
int RowPhonebook(const QTreeWidgetItem* item)
{
    const int data = item->data(0, kPhonebookRole).toInt();
    return IsStationRow(item) ? data >> kStationShift : data;
}

int RowStation(const QTreeWidgetItem* item)
{
    return item->data(0, kPhonebookRole).toInt() & kStationMask;
}

QString NowText()
{
    return QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat);
}

} // namespace

// Sorts by name with a case-sensitive compare. For the Last used column it parses both texts back
// in the locale's short format, the one NowText writes. With no tree the column is 0, so the name
// order is used.
bool myTreeWidgetItem::operator<(const QTreeWidgetItem& other) const
{
    const QTreeWidget* tree = treeWidget();
    const int column = tree ? tree->sortColumn() : 0;
    if (column == 0)
        return text(0).compare(other.text(0), Qt::CaseSensitive) < 0;
    const QString mine = text(column);
    const QString theirs = other.text(column);
    // The empty-text check runs only in ascending order. In descending order, empty texts go to
    // the date compare like any other.
    if (!tree || tree->header()->sortIndicatorOrder() == Qt::AscendingOrder) {
        // Never-used stations come last.
        if (mine.isEmpty())
            return false;
        if (theirs.isEmpty())
            return true;
    }
    const QLocale locale;
    return locale.toDateTime(mine, QLocale::ShortFormat) < locale.toDateTime(theirs, QLocale::ShortFormat);
}

// The stored station is looked up before the first FillStationList, which marks and expands the
// row that SelectByName made current.
choosestation::choosestation(QSettings& settings, QWidget* parent)
    : QDialog(parent), ui(new Ui::choosestation), settingsStore(settings)
{
    addressBookIcon_ = QIcon(QStringLiteral(":/AddressBook"));
    genericIcon_ = QIcon(QStringLiteral(":/Generic"));
    uriIcon_ = QIcon(QStringLiteral(":/URI"));
    pinCodedIcon_ = QIcon(QStringLiteral(":/PinCoded"));
    const char* presence[5] = {":/PresenceOffline", ":/PresenceAvailable", ":/PresenceAway", ":/PresenceBusy",
                               ":/PresenceOnthephone"};
    for (int i = 0; i < 5; ++i)
        presenceIcons_[i] = QIcon(QLatin1String(presence[i]));
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);

    // The stored window rect, or kDefaultGeometry when none is stored, goes through
    // BelowTopmostEdge. showEvent later fits it to the screen.
    windowRect_ =
        BelowTopmostEdge(settingsStore.value(QLatin1String(GeometryKey::ChooseStation), kDefaultGeometry).toRect());

    StartStore();
    SelectByName(settingsStore.value(QLatin1String(StationsKey::LastPhonebook)).toString(),
                 settingsStore.value(QLatin1String(StationsKey::LastStation)).toString());
    ApplySortSettings();
    // The list is built with sorting on only when the stored switch is nonzero.
    sortSwitch = settingsStore.value(QLatin1String(StationsKey::Sort), 0).toInt();
    ui->Sort->setChecked(sortSwitch != 0);
    FillStationList(false);
}

choosestation::~choosestation()
{
    StopNetwork();
    delete ui;
}

QTreeWidget* choosestation::tree() const
{
    return ui->StationList;
}

void choosestation::ApplySortSettings()
{
    // Only column 1 or 0 and order 1 (descending) or 0 are used. A stored column of 3 sorts by
    // name, and any order other than 1 sorts ascending. hideEvent writes these keys.
    const int column = settingsStore.value(QLatin1String(StationsKey::SortColumn), 0).toInt();
    const int order = settingsStore.value(QLatin1String(StationsKey::SortOrder), 0).toInt();
    ui->StationList->sortByColumn(column == 1 ? 1 : 0, order == 1 ? Qt::DescendingOrder : Qt::AscendingOrder);
}

bool choosestation::IsLocked(int pb, int index) const
{
    // Returns false when Station gives no profile for this place, so an out-of-range index never
    // counts as locked.
    const StationProfile* profile = Station(pb, index);
    return profile && profile->locked != 0;
}

void choosestation::EnableStationButtons(int pb, int index)
{
    // Edit and delete go together: both are on only for an existing, unlocked station.
    const bool editable = Station(pb, index) && !IsLocked(pb, index);
    ui->Edit->setEnabled(editable);
    ui->Trashcan->setEnabled(editable);
}

void choosestation::SetPresenceIcon(QTreeWidgetItem* row, int state)
{
    if (!row)
        return;
    // Several offline states share one icon. A state not listed leaves the row's icon as it was.
    switch (state) {
    case PeerOffline: case kPresenceOfflineReserved: case kPresenceOfflineReservedToo:
        row->setIcon(0, presenceIcons_[0]);
        break;
    case PeerAvailable: row->setIcon(0, presenceIcons_[1]); break;
    case PeerBusy: row->setIcon(0, presenceIcons_[3]); break;
    case PeerAway: case PeerAwayOther: row->setIcon(0, presenceIcons_[2]); break;
    case PeerOnThePhone: row->setIcon(0, presenceIcons_[4]); break;
    default: break;
    }
}

void choosestation::FillStationList(bool resize)
{
    QTreeWidget* list = ui->StationList;
    // The width is read before clear, so a rebuild without resize keeps the user's column width.
    const int width = list->columnWidth(0);
    // Blocking the tree's signals keeps clear, insertion and setCurrentItem from reaching the
    // itemExpanded, itemCollapsed and currentItemChanged slots mid-rebuild. As a result,
    // book->expanded changes only where this method sets it.
    const QSignalBlocker blocker(list);
    // Sorting is off while rows go in, so they are inserted in table order; it is turned back on
    // at the end.
    list->setSortingEnabled(false);
    list->clear();
    const QString filter = ui->editFilter->text();
    // Rows are made outside the tree and put in at once: a tree takes a
    // hundred thousand rows far faster in one insertion than one by one.
    QList<QTreeWidgetItem*> bookRows;
    QList<QTreeWidgetItem*> expandedRows;
    QTreeWidgetItem* currentRow = nullptr;
    int stationRows = 0;
    QTreeWidgetItem* onlyRow = nullptr;
    // Hidden and empty phonebooks get no row.
    for (int pb = 0; pb < PhonebookCount(); ++pb) {
        Phonebook* book = phonebooks_[size_t(pb)].get();
        if (book->count() == 0 || book->hidden)
            continue;
        auto* bookRow = new QTreeWidgetItem;
        bookRow->setText(0, book->displayName);
        bookRow->setData(0, kPhonebookRole, pb);
        // The book icon tells apart the local phonebook, the link file and every other phonebook.
        if (pb == kLocalPhonebook)
            bookRow->setIcon(0, genericIcon_);
        else if (book->source.compare(QLatin1String(kLinkPhonebookFile), Qt::CaseInsensitive) == 0)
            bookRow->setIcon(0, uriIcon_);
        else
            bookRow->setIcon(0, addressBookIcon_);
        bool expand = book->expanded;
        QList<QTreeWidgetItem*> rows;
        for (int i = 0; i < book->count(); ++i) {
            const QString& name = book->names[i];
            // The filter is a case-insensitive substring of the name; an empty filter keeps every
            // station.
            if (!filter.isEmpty() && !name.contains(filter, Qt::CaseInsensitive))
                continue;
            const StationProfile& profile = book->stations[size_t(i)];
            auto* row = new myTreeWidgetItem;
            row->setText(0, name);
            row->setData(0, kPhonebookRole, (pb << kStationShift) | i);
            SetPresenceIcon(row, book->presenceState[i]);
            // An unusable station is shown disabled and without its last-used time.
            if (profile.codec >= kFirstUnusableCodec)
                row->setDisabled(true);
            else if (!book->lastUsed[i].isEmpty())
                row->setText(1, book->lastUsed[i]);
            // Set after SetPresenceIcon, so a pin-coded station shows the pin icon in place of its
            // presence icon.
            if (profile.secureSeed[0] != '\0')
                row->setIcon(0, pinCodedIcon_);
            rows.append(row);
            // onlyRow ends as the last row made. It matters only when exactly one station row is
            // shown in all.
            onlyRow = row;
            // The current station's book is opened and its stored flag set, so it stays open on
            // later rebuilds.
            if (pb == currentPhonebook && i == currentStation) {
                currentRow = row;
                expand = true;
                book->expanded = true;
            }
        }
        stationRows += rows.size();
        // While filtering, a book with no matching station is left out. Its row never entered the
        // tree, so it is deleted here.
        if (!filter.isEmpty() && rows.isEmpty()) {
            delete bookRow;
            continue;
        }
        bookRow->addChildren(rows);
        // Every book is opened while a filter is set, without changing its stored expanded flag.
        if (expand || !filter.isEmpty())
            expandedRows.append(bookRow);
        bookRows.append(bookRow);
    }
    list->addTopLevelItems(bookRows);
    // Expansion is applied after the rows are in the tree, because setExpanded does nothing for an
    // item that is not in a view.
    for (QTreeWidgetItem* bookRow : expandedRows)
        bookRow->setExpanded(true);
    if (currentRow) {
        list->scrollToItem(currentRow);
        currentRow->setSelected(true);
        list->setCurrentItem(currentRow);
        // During a broadcast, or with the list disabled, edit and delete stay off even for the
        // current station.
        if (list->isEnabled() && !liveActive_) {
            EnableStationButtons(currentPhonebook, currentStation);
        } else {
            ui->Edit->setEnabled(false);
            ui->Trashcan->setEnabled(false);
        }
    }
    // The rows are new on each rebuild, so the live states are applied again.
    if (liveActive_)
        ApplyLiveRowStates();
    list->setSortingEnabled(sortSwitch != 0);
    if (resize)
        list->resizeColumnToContents(0);
    else
        list->setColumnWidth(0, width);
    // A single remaining station row, e.g. after a filter that matches one name, becomes the
    // tree's current item. The buttons that act on the current item then take it.
    if (stationRows == 1)
        list->setCurrentItem(onlyRow);
}

// A missing book or an out-of-range index changes nothing and returns false. Otherwise the station
// is copied into the member station, and NewProfile carries a pointer to that copy, which the next
// selection overwrites.
bool choosestation::SelectStation(int pb, int index)
{
    Phonebook* book = PhonebookAt(pb);
    if (!book || index < 0 || index >= book->count())
        return false;
    EnableStationButtons(pb, index);
    currentPhonebook = pb;
    currentStation = index;
    StationProfile& chosen = book->stations[size_t(index)];
    // This change is made in the phonebook's own entry, not only in the copy.
    if (chosen.protocol == ProtocolMcReceive)
        chosen.codec = kCodecNoEncoding;
    station = chosen;
    // The engine host takes the station through the main window's connection
    // of this signal to its slot of the same name.
    Q_EMIT NewProfile(&station, book->presenceState[index]);
    return true;
}

void choosestation::SelectFirstLocal()
{
    // The local phonebook keeps at least one station; should it hold none,
    // no station is current rather than one that is not there.
    if (!SelectStation(kLocalPhonebook, 0)) {
        currentPhonebook = -1;
        currentStation = -1;
    }
}

// Selection comes first, and the settings keys are written only when it succeeded. They hold the
// phonebook's source and the station's name, which the constructor hands back to SelectByName.
void choosestation::SelectAndRemember(int pb, int index)
{
    const Phonebook* book = PhonebookAt(pb);
    if (!book || !SelectStation(pb, index))
        return;
    settingsStore.setValue(QLatin1String(StationsKey::LastPhonebook), book->source);
    settingsStore.setValue(QLatin1String(StationsKey::LastStation), NameOf(book->stations[size_t(index)]));
}

void choosestation::SelectByName(const QString& source, const QString& name)
{
    // currentPhonebook is cleared first; a match or SelectFirstLocal sets it again.
    currentPhonebook = -1;
    if (!source.isEmpty() && !name.isEmpty()) {
        const QByteArray bytes = name.toUtf8();
        for (int pb = 0; pb < PhonebookCount(); ++pb) {
            Phonebook* book = phonebooks_[size_t(pb)].get();
            // Sources compare exactly. Several phonebooks may share a source, so a book with no
            // match lets the search go on to the next one.
            if (book->source != source)
                continue;
            int last = -1;
            for (int i = 0; i < book->count(); ++i) {
                const StationProfile& profile = book->stations[size_t(i)];
                // With duplicate names the last usable one wins. A station with an unusable codec
                // is never picked.
                if (QByteArray(profile.name, int(strnlen(profile.name, kStationTextSize))) == bytes &&
                    profile.codec < kFirstUnusableCodec)
                    last = i;
            }
            if (last >= 0) {
                SelectStation(pb, last);
                // The book is flagged expanded so the next FillStationList opens it at the chosen
                // station.
                book->expanded = true;
                return;
            }
        }
    }
    SelectFirstLocal();
}

bool choosestation::selectProfilebyName(QString name)
{
    // The first phonebook in table order where Find gives an index wins. Nothing is written to the
    // settings, unlike SelectAndRemember.
    const QByteArray bytes = name.toUtf8();
    for (int pb = 0; pb < PhonebookCount(); ++pb) {
        const int index = phonebooks_[size_t(pb)]->Find(bytes);
        if (index >= 0)
            return SelectStation(pb, index);
    }
    return false;
}

// Returns 0 or an errno value. EINVAL means no phonebook or no row written. EACCES means the
// folder failed without an errno, or the file exists but will not open. ENOENT means the file is
// missing. The file is read whole so the new row can follow what is there.
int choosestation::AppendStationRow(int pb, const StationProfile& profile)
{
    const Phonebook* book = PhonebookAt(pb);
    if (!book)
        return EINVAL;
    if (!EnsureFolder())
        return errno != 0 ? errno : EACCES;
    QFile file(FilePath(book->fileName));
    if (!file.open(QIODevice::ReadOnly))
        return file.exists() ? EACCES : ENOENT;
    QByteArray existing = file.readAll();
    file.close();
    char row[kPhonebookRowBufferSize];
    row[0] = '\0';
    int32_t length;
    // A file holding only whitespace starts over: the header goes into the row buffer, and
    // WritePhonebookRow gets no existing text.
    if (existing.trimmed().isEmpty()) {
        if (WritePhonebookHeader(row) != 0)
            return EINVAL;
        length = WritePhonebookRow(nullptr, 0, &profile, row);
    } else {
        length = WritePhonebookRow(existing.constData(), int32_t(existing.size()), &profile, row);
    }
    if (length <= 0)
        return EINVAL;
    // The reader stops at the first empty line: the file's own trailing line
    // ends go, and one row end is written before the new row.
    int keep = existing.size();
    while (keep > 0 && (existing[keep - 1] == '\n' || existing[keep - 1] == '\r'))
        --keep;
    const QByteArray path = QFile::encodeName(FilePath(book->fileName));
    // A file ending in line ends is written anew without them, e.g. "A\r\nB\r\n" becomes "A\r\nB"
    // then "\n\r" then the row. An empty file gets the row buffer alone.
    if (keep < existing.size() || existing.isEmpty()) {
        QByteArray text = existing.left(keep);
        if (!text.isEmpty())
            text += "\n\r";
        text.append(row, length);
        return SavePhonebookFile(path.constData(), text.constData(), int32_t(text.size())) == 0 ? 0 : errno;
    }
    // A file that ends in text is only appended to, with the separator first.
    QByteArray text("\n\r");
    text.append(row, length);
    return AppendPhonebookFile(path.constData(), text.constData(), int32_t(text.size())) == 0 ? 0 : errno;
}

void choosestation::StationNotSaved(const QByteArray& name, const QString& fileName, int error)
{
    // The reason text comes from WriteFailureReason for the errno value.
    QMessageBox box(QMessageBox::Critical, tr("Station not saved"),
                    tr("The station \"%1\" was not saved to %2: %3.")
                        .arg(QString::fromUtf8(name), FilePath(fileName), WriteFailureReason(error)),
                    QMessageBox::Ok, this);
    PrepareMessageBox(&box);
    RunMessageBox(&box);
}

void choosestation::SayPhonebookFull(const QByteArray& name, const Phonebook& book)
{
    QMessageBox box(QMessageBox::Critical, tr("Station not added"),
                    tr("The station \"%1\" is not added: the phonebook \"%2\" is full.\nA phonebook lists at most "
                       "%3 stations.")
                        .arg(QString::fromUtf8(name), book.displayName, QString::number(kMaxPhonebookStations)),
                    QMessageBox::Ok, this);
    // Plain text, so a station or phonebook name is shown as typed and never read as markup.
    box.setTextFormat(Qt::PlainText);
    PrepareMessageBox(&box);
    RunMessageBox(&box);
}

// The caller must check that the book exists and the index is in range; this method does not.
int choosestation::ReplaceAndWrite(int pb, int index, const StationProfile& profile)
{
    Phonebook* book = PhonebookAt(pb);
    // The list keeps what its file holds: a station the file did not take
    // goes back to what it was.
    const StationProfile before = book->stations[size_t(index)];
    const QString usedBefore = book->lastUsed[index];
    const QString fileBefore = book->files[index];
    const int presenceBefore = book->presenceState[index];
    // Restoring lastUsed, files and presenceState along with the profile puts the entry back as it
    // was, whatever Replace changed in them.
    book->Replace(index, profile);
    const int error = WritePhonebook(pb);
    if (error != 0) {
        book->Replace(index, before);
        book->lastUsed[index] = usedBefore;
        book->files[index] = fileBefore;
        book->presenceState[index] = presenceBefore;
    }
    return error;
}

// An index of 0 or more replaces that station; a negative index adds one at the end. Each false
// return after a failed write or a full book follows a message box. A missing book or an
// out-of-range index fails without one.
bool choosestation::AddStation(int pbnr, StationProfile np, int index)
{
    Phonebook* book = PhonebookAt(pbnr);
    if (!book)
        return false;
    const QByteArray name(np.name, int(strnlen(np.name, kStationTextSize)));
    if (index >= 0) {
        if (index >= book->count())
            return false;
        const int error = ReplaceAndWrite(pbnr, index, np);
        if (error != 0) {
            StationNotSaved(name, book->fileName, error);
            return false;
        }
        // Built once for the new text, and again after SelectAndRemember, so the row made current
        // there is the one selected and scrolled to.
        FillStationList(true);
        SelectAndRemember(pbnr, index);
        FillStationList(true);
        return true;
    }
    // The size limit is checked before anything is written.
    if (book->count() >= kMaxPhonebookStations) {
        SayPhonebookFull(name, *book);
        return false;
    }
    // The file is written first. The table takes the station only when the row is on disk, so list
    // and file agree.
    const int error = AppendStationRow(pbnr, np);
    if (error != 0) {
        StationNotSaved(name, book->fileName, error);
        return false;
    }
    book->Add(np);
    SelectAndRemember(pbnr, book->count() - 1);
    FillStationList(true);
    return true;
}

void choosestation::AddLocalStation(StationProfile np, int pb, int index)
{
    // A negative index always adds to the local phonebook.
    if (index < 0) {
        AddStation(kLocalPhonebook, np, -1);
        return;
    }
    // The list may have changed while the editor was open: an edit goes back
    // to its place only while that place still holds the station opened
    // there; otherwise it is kept as a new station rather than written over
    // another one.
    const StationProfile* there = Station(pb, index);
    // E.g. the editor opened on local station 3, and meanwhile station 2 was removed. Place 3 now
    // holds another name, so the edit is added as a new local station.
    const bool samePlace = there && pb == editOpened_.phonebook && index == editOpened_.station &&
                           FieldBytes(there->name) == editOpened_.name &&
                           FieldBytes(there->server) == editOpened_.server && !IsLocked(pb, index);
    // The opened place is cleared before either branch, so a second call cannot match it again.
    editOpened_ = OpenedEdit{};
    if (samePlace)
        AddStation(pb, np, index);
    else
        AddStation(kLocalPhonebook, np, -1);
}

// Locked or missing stations open no editor. The place, name and server bytes are kept for
// AddLocalStation, and the signal carries a pointer into the phonebook's own entry, not a copy.
void choosestation::EditStationAt(int pb, int index)
{
    Phonebook* book = PhonebookAt(pb);
    if (!book || index < 0 || index >= book->count() || IsLocked(pb, index))
        return;
    const StationProfile& opened = book->stations[size_t(index)];
    editOpened_ = OpenedEdit{pb, index, FieldBytes(opened.name), FieldBytes(opened.server)};
    Q_EMIT EditStation(&book->stations[size_t(index)], pb, index);
}

void choosestation::RemoveStation(int pb, int index)
{
    Phonebook* book = PhonebookAt(pb);
    if (!book || index < 0 || index >= book->count() || IsLocked(pb, index))
        return;
    // The local phonebook keeps its last station.
    if (pb == kLocalPhonebook && book->count() < 2)
        return;
    // The station is removed first, so the indexes below refer to the shifted table.
    book->Remove(index);
    // The held link keeps pointing at the same station: it is dropped when that station goes, and
    // moved down one when a station before it goes.
    if (pb == kLinkPhonebook && heldLinkStation_ >= 0) {
        if (heldLinkStation_ == index)
            heldLinkStation_ = -1;
        else if (heldLinkStation_ > index)
            --heldLinkStation_;
    }
    // Removing the current station makes the one before it current. Removing station 0 goes to the
    // local phonebook's first station. Removing an earlier station, e.g. 2 while 4 is current,
    // makes 3 current without a new selection.
    if (pb == currentPhonebook && index == currentStation) {
        if (index > 0) {
            SelectAndRemember(pb, index - 1);
        } else {
            SelectFirstLocal();
            // Remembered only when SelectFirstLocal found a local station.
            if (currentPhonebook == kLocalPhonebook)
                SelectAndRemember(kLocalPhonebook, 0);
        }
    } else if (pb == currentPhonebook && index < currentStation) {
        --currentStation;
    }
    FillStationList(true);
    SavePhonebook(pb);
}

// ---- links ----

void choosestation::ApplyLiveRowStates()
{
    // Without presence, setLiveActive disables the whole list, so rows are left alone here.
    if (!presenceOn)
        return;
    // With presence on the list stays usable during a SIP call: the stations
    // with a subscription can still be chosen.
    QTreeWidget* list = ui->StationList;
    const bool sipNow = IsSipProtocol(station.protocol);
    for (int top = 0; top < list->topLevelItemCount(); ++top) {
        QTreeWidgetItem* bookRow = list->topLevelItem(top);
        for (int c = 0; c < bookRow->childCount(); ++c) {
            QTreeWidgetItem* row = bookRow->child(c);
            const Phonebook* book = PhonebookAt(RowPhonebook(row));
            const int i = RowStation(row);
            // Rows whose index is past the book's end are skipped.
            if (!book || i >= book->count())
                continue;
            // During a broadcast on a SIP station, only stations whose presence state is not
            // kPresenceNone stay enabled; on any other station every row is disabled. Unusable
            // stations are disabled in every case.
            bool enabled = !liveActive_;
            if (liveActive_ && sipNow)
                enabled = book->presenceState[i] != kPresenceNone;
            row->setDisabled(!enabled || book->stations[size_t(i)].codec >= kFirstUnusableCodec);
        }
    }
}

void choosestation::setLiveActive(bool live)
{
    liveActive_ = live;
    QTreeWidget* list = ui->StationList;
    ApplyLiveRowStates();
    // With presence on, the list stays enabled, and ApplyLiveRowStates has set each row.
    if (!presenceOn)
        list->setEnabled(!live);
    ui->Sort->setEnabled(!live);
    ui->AddNew->setEnabled(!live);
    if (live) {
        ui->Edit->setEnabled(false);
        ui->Trashcan->setEnabled(false);
        return;
    }
    // After a broadcast, edit and delete follow the current row. Both go off only for a locked
    // station; a book row or no row turns both on.
    QTreeWidgetItem* current = list->currentItem();
    const bool locked = IsStationRow(current) && IsLocked(RowPhonebook(current), RowStation(current));
    ui->Edit->setEnabled(!locked);
    ui->Trashcan->setEnabled(!locked);
    // A link that arrived during the broadcast becomes current now, so the
    // call it offered goes to it.
    if (heldLinkStation_ >= 0) {
        const int held = heldLinkStation_;
        // Cleared before SelectAndRemember, so the held place is used once.
        heldLinkStation_ = -1;
        SelectAndRemember(kLinkPhonebook, held);
        FillStationList(true);
    }
}

void choosestation::Retranslate()
{
    ui->retranslateUi(this);
    // Only a link phonebook that is the link file itself gets the translated name, and one shown
    // as URI keeps that name.
    if (PhonebookAt(kLinkPhonebook) && phonebooks_[kLinkPhonebook]->source == QLatin1String(kLinkPhonebookFile) &&
        phonebooks_[kLinkPhonebook]->fileName == QLatin1String(kLinkPhonebookFile) &&
        phonebooks_[kLinkPhonebook]->displayName != QLatin1String("URI"))
        phonebooks_[kLinkPhonebook]->displayName = tr("Web links");
    // Hidden because the header labels are set only in showEvent; the next show puts up the new
    // language.
    if (isVisible())
        hide();
}

// ---- presence ----

void choosestation::setSipServer(QString srv, QString)
{
    // The second argument is not used.
    sipServer = srv;
}

void choosestation::setPresence(bool on, int max)
{
    presenceOn = on;
    // A presenceMax of 0 means the subscription list has no limit.
    presenceMax = max;
}

// Builds the list of SIP addresses to subscribe to and marks each station kPresenceSubscribed or
// kPresenceNone. The domain is the part of destination after '@', or the own SIP server when there
// is none; both go through CutAtPort.
void choosestation::getSubscriptionNames(QStringList* list, QString destination)
{
    if (!list)
        return;
    const QString own = CutAtPort(sipServer);
    const int at = destination.indexOf(QLatin1Char('@'));
    const QString domain = at >= 0 ? CutAtPort(destination.mid(at + 1)) : own;
    QStringList whens;
    for (int pb = 0; pb < PhonebookCount(); ++pb) {
        Phonebook* book = phonebooks_[size_t(pb)].get();
        for (int i = 0; i < book->count(); ++i) {
            const StationProfile& profile = book->stations[size_t(i)];
            if (!IsSipProtocol(profile.protocol)) {
                book->presenceState[i] = kPresenceNone;
                continue;
            }
            // The current station takes the present time as its last use.
            const QString when = pb == currentPhonebook && i == currentStation ? NowText() : book->lastUsed[i];
            const QString server = QString::fromUtf8(profile.server, int(strnlen(profile.server, kStationTextSize)));
            QString address;
            // A server with one '@' is used when its host part contains the domain. Otherwise the
            // whole text is joined to the own server, but only while that server is the domain;
            // with no '@', left(-1) gives the whole text. E.g. server text alice with own domain D
            // gives alice@D.
            if (server.count(QLatin1Char('@')) == 1) {
                if (server.mid(server.indexOf(QLatin1Char('@')) + 1).contains(domain))
                    address = CutAtPort(server);
            } else if (own == domain) {
                address = CutAtPort(server.left(server.indexOf(QLatin1Char('@')))) + QLatin1Char('@') + own;
            }
            book->presenceState[i] = address.isEmpty() ? kPresenceNone : kPresenceSubscribed;
            // Duplicates are skipped; with a limit, stations never used are skipped too.
            if (address.isEmpty() || list->contains(address) || (when.isEmpty() && presenceMax != 0))
                continue;
            // Inserting by the when text, in string order and after any equal ones, keeps list and
            // whens in step.
            int position = 0;
            while (position < whens.size() && whens[position] <= when)
                ++position;
            list->insert(position, address);
            whens.insert(position, when);
        }
    }
    // Over the limit, entries at the front are removed: with a limit of 2 and texts ordered a, b,
    // c, a is dropped.
    if (presenceMax != 0)
        while (list->size() > presenceMax)
            list->removeFirst();
}

void choosestation::displayPresence(const PeerPresences& entries)
{
    // Each entry's state goes to every station MatchPresence reports, in every phonebook. The
    // current station also passes it to the live window. A station with no row, e.g. filtered out,
    // gets no icon, since RowOf gives null.
    if (entries.isEmpty())
        return;
    const QString own = CutAtPort(sipServer);
    for (const PeerPresence& entry : entries) {
        const QString& uri = entry.user;
        const int state = entry.shown;
        for (int pb = 0; pb < PhonebookCount(); ++pb)
            for (int index : phonebooks_[size_t(pb)]->MatchPresence(uri, own, state)) {
                if (pb == currentPhonebook && index == currentStation)
                    Q_EMIT setPresenceLiveWindow(state);
                SetPresenceIcon(RowOf(pb, index), state);
            }
    }
}

// Searches the shown rows one by one. Returns null when the book is not shown or the station is
// filtered out.
QTreeWidgetItem* choosestation::RowOf(int pb, int index) const
{
    QTreeWidget* list = ui->StationList;
    for (int top = 0; top < list->topLevelItemCount(); ++top) {
        QTreeWidgetItem* bookRow = list->topLevelItem(top);
        if (bookRow->data(0, kPhonebookRole).toInt() != pb)
            continue;
        for (int c = 0; c < bookRow->childCount(); ++c)
            if (RowStation(bookRow->child(c)) == index)
                return bookRow->child(c);
    }
    return nullptr;
}

void choosestation::UpdateLastUsed()
{
    // Works only when the current station has a row in the tree. The settings key is built from
    // the station's name, so stations with the same name share one stored time.
    QTreeWidgetItem* row = RowOf(currentPhonebook, currentStation);
    Phonebook* book = PhonebookAt(currentPhonebook);
    if (!row || !book || currentStation >= book->count())
        return;
    const QString now = NowText();
    row->setText(1, now);
    book->lastUsed[currentStation] = now;
    settingsStore.setValue(LastUsedKey(NameOf(book->stations[size_t(currentStation)])), now);
}

// ---- the form ----

void choosestation::on_Sort_clicked(bool checked)
{
    sortSwitch = checked ? 1 : 0;
    ui->StationList->setSortingEnabled(checked);
    // Turning sorting off does not restore the table order, so the list is rebuilt.
    if (!checked)
        FillStationList(false);
    settingsStore.setValue(QLatin1String(StationsKey::Sort), sortSwitch);
}

void choosestation::on_StationList_itemDoubleClicked(QTreeWidgetItem* item, int)
{
    // Only enabled station rows choose a station and close the window.
    if (!item || item->isDisabled() || item->childCount() > 0 || !IsStationRow(item))
        return;
    SelectAndRemember(RowPhonebook(item), RowStation(item));
    Q_EMIT hideme();
}

void choosestation::on_StationList_customContextMenuRequested(QPoint pos)
{
    QTreeWidgetItem* item = ui->StationList->itemAt(pos);
    if (!item)
        return;
    const int pb = RowPhonebook(item);
    QMenu menu(this);
    // Station rows get a menu only in the local phonebook, with Remove offered while it holds at
    // least two. Book rows get one for every book but the local one, with Update for sources
    // starting with http.
    if (IsStationRow(item)) {
        if (pb != kLocalPhonebook)
            return;
        menu.addAction(tr("&Edit"));
        if (StationCount(kLocalPhonebook) >= 2) {
            menu.addSeparator();
            menu.addAction(tr("&Remove"));
        }
    } else {
        const Phonebook* book = PhonebookAt(pb);
        if (!book || pb == kLocalPhonebook)
            return;
        if (book->source.startsWith(QLatin1String("http"))) {
            menu.addAction(tr("&Update"));
            menu.addSeparator();
        }
        menu.addAction(tr("&Remove"));
    }
    const QAction* chosen = menu.exec(ui->StationList->viewport()->mapToGlobal(pos));
    if (!chosen)
        return;
    // The action is told apart by its text, compared with the same tr strings the menu was built
    // from.
    const QString text = chosen->text();
    if (IsStationRow(item)) {
        const int index = RowStation(item);
        if (text == tr("&Remove"))
            RemoveStation(kLocalPhonebook, index);
        else if (text == tr("&Edit"))
            EditStationAt(kLocalPhonebook, index);
    } else if (text == tr("&Remove")) {
        RemovePhonebook(pb);
        FillStationList(true);
    } else if (text == tr("&Update")) {
        DownloadPhonebook(PhonebookAt(pb)->source);
    }
}

void choosestation::on_StationList_itemExpanded(QTreeWidgetItem* item)
{
    ui->StationList->resizeColumnToContents(0);
    // The flag kept on the phonebook survives rebuilds; FillStationList reads it.
    if (item && !IsStationRow(item))
        if (Phonebook* book = PhonebookAt(item->data(0, kPhonebookRole).toInt()))
            book->expanded = true;
}

void choosestation::on_StationList_itemCollapsed(QTreeWidgetItem* item)
{
    ui->StationList->resizeColumnToContents(0);
    if (item && !IsStationRow(item))
        if (Phonebook* book = PhonebookAt(item->data(0, kPhonebookRole).toInt()))
            book->expanded = false;
}

void choosestation::on_AddNew_clicked()
{
    Q_EMIT AddNewStation();
}

void choosestation::on_AddFromFile_action()
{
    Q_EMIT AddFromFile();
}

void choosestation::on_AddFromUrl_action()
{
    Q_EMIT PhonebookFromInternet(QString());
}

void choosestation::on_StationList_itemClicked(QTreeWidgetItem* item, int)
{
    if (!item || item->isDisabled())
        return;
    // A single click already makes the station current and remembers it. On a book row, Edit goes
    // off and Trashcan stays on for every book but the local one.
    if (IsStationRow(item)) {
        EnableStationButtons(RowPhonebook(item), RowStation(item));
        SelectAndRemember(RowPhonebook(item), RowStation(item));
    } else {
        ui->Edit->setEnabled(false);
        ui->Trashcan->setEnabled(RowPhonebook(item) != kLocalPhonebook);
    }
}

void choosestation::on_StationList_itemActivated(QTreeWidgetItem*, int) {}

void choosestation::on_StationList_currentItemChanged(QTreeWidgetItem*, QTreeWidgetItem*) {}

void choosestation::on_Edit_clicked()
{
    QTreeWidgetItem* item = ui->StationList->currentItem();
    if (!item)
        return;
    if (IsStationRow(item)) {
        // Works on the current station set by the last click or selection, not on the item itself.
        EditStationAt(currentPhonebook, currentStation);
        return;
    }
    const Phonebook* book = PhonebookAt(RowPhonebook(item));
    if (book && book->source.startsWith(QLatin1String("http://")))
        Q_EMIT PhonebookFromInternet(book->source.mid(int(std::strlen("http://"))));
}

void choosestation::on_Trashcan_clicked()
{
    QTreeWidgetItem* item = ui->StationList->currentItem();
    if (!item)
        return;
    // The same checks as the context menu: the local phonebook keeps its
    // last station and is never removed.
    if (IsStationRow(item) ? (currentPhonebook == kLocalPhonebook && StationCount(kLocalPhonebook) < 2) ||
                                 IsLocked(currentPhonebook, currentStation)
                           : RowPhonebook(item) == kLocalPhonebook)
        return;
    QMessageBox box(QMessageBox::Warning, tr("Delete Station"),
                    tr("Removing \"%1\",\nAre you sure ?").arg(item->text(0)), QMessageBox::Ok | QMessageBox::Cancel,
                    this);
    PrepareMessageBox(&box);
    // Anything but OK, including closing the box, leaves everything as it was.
    if (RunMessageBox(&box) != QMessageBox::Ok)
        return;
    if (IsStationRow(item))
        RemoveStation(currentPhonebook, currentStation);
    else
        RemovePhonebook(RowPhonebook(item));
    FillStationList(true);
}

void choosestation::on_done_clicked()
{
    QTreeWidgetItem* item = ui->StationList->currentItem();
    // The current row is taken only when it is an enabled station row in an enabled list. The
    // window hides in every case.
    if (IsStationRow(item) && ui->StationList->isEnabled() && !item->isDisabled())
        SelectAndRemember(RowPhonebook(item), RowStation(item));
    Q_EMIT hideme();
}

void choosestation::on_DefaultButton_clicked()
{
    QTreeWidgetItem* item = ui->StationList->currentItem();
    if (!item)
        return;
    // A book row opens or closes and keeps the flag, and the window stays.
    if (item->childCount() > 0) {
        Phonebook* book = PhonebookAt(item->data(0, kPhonebookRole).toInt());
        const bool expand = !item->isExpanded();
        if (book)
            book->expanded = expand;
        item->setExpanded(expand);
        return;
    }
    if (IsStationRow(item) && ui->StationList->isEnabled() && !item->isDisabled())
        SelectAndRemember(RowPhonebook(item), RowStation(item));
    Q_EMIT hideme();
}

void choosestation::on_Reload_clicked()
{
    // The addresses first: a download that replaces its phonebooks moves
    // them to the table's end, and a file of several groups is one address.
    QStringList sources;
    for (int pb = 0; pb < PhonebookCount(); ++pb) {
        const Phonebook* book = phonebooks_[size_t(pb)].get();
        if (!book->hidden && book->source.startsWith(QLatin1String("http")) && !sources.contains(book->source))
            sources << book->source;
    }
    for (const QString& source : sources)
        DownloadPhonebook(source);
}

void choosestation::on_editFilter_textEdited(QString)
{
    FillStationList(false);
}

void choosestation::on_pushSearch_clicked()
{
    ui->editFilter->clear();
    FillStationList(false);
    ui->editFilter->setFocus();
}

void choosestation::AddPhonebookFromFile(QString fn)
{
    // Copies the file into the store folder under a free name: list.csv, then list_0.csv,
    // list_1.csv and so on. completeBaseName keeps inner dots, so a.b.csv gives base a.b.
    const QFileInfo from(fn);
    if (fn.isEmpty() || !from.isFile())
        return;
    const QString base = from.completeBaseName();
    const QString suffix = from.suffix();
    const QString dot = suffix.isEmpty() ? QString() : QStringLiteral(".") + suffix;
    QString name = base + dot;
    for (int n = 0; QFileInfo::exists(FilePath(name)); ++n)
        name = base + QLatin1Char('_') + QString::number(n) + dot;
    if (!EnsureFolder() || !QFile::copy(fn, FilePath(name)))
        return;
    // The copy is made owner read and write, whatever the source's permissions were.
    QFile::setPermissions(FilePath(name), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // A load that returns 0 discards the copy. Otherwise the original path is stored under the
    // copy's name.
    if (LoadPhonebookFile(name, fn) == 0) {
        QFile::remove(FilePath(name));
        return;
    }
    FillStationList(true);
    settingsStore.setValue(PhonebookSourceKey(name), fn);
}

// ---- showing and hiding ----

void choosestation::showEvent(QShowEvent* event)
{
    // The labels are set on every show, so a language change takes effect.
    ui->StationList->setHeaderLabels({tr("Name"), tr("Last used")});
    // A maximized or minimized state is dropped, and the stored rect, fitted to the screen, is
    // used.
    setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized));
    FitRectToScreen(this, windowRect_);
    ui->labelSIPurl->hide();
    ApplySortSettings();
    // Each show starts unfiltered and rebuilds with the first column sized to its contents.
    ui->editFilter->clear();
    FillStationList(true);
    ui->StationList->setFocus();
    activateWindow();
    QDialog::showEvent(event);
}

void choosestation::hideEvent(QHideEvent* event)
{
    // The rect is taken only when the window is not maximized, so a maximized window leaves the
    // last normal rect stored. Sort column and order go to the keys ApplySortSettings reads, with
    // order stored as 1 for descending.
    if (!(windowState() & Qt::WindowMaximized))
        windowRect_ = frameGeometry();
    settingsStore.setValue(QLatin1String(GeometryKey::ChooseStation), windowRect_);
    settingsStore.setValue(QLatin1String(StationsKey::SortColumn), ui->StationList->sortColumn());
    settingsStore.setValue(QLatin1String(StationsKey::SortOrder),
                            ui->StationList->header()->sortIndicatorOrder() == Qt::DescendingOrder ? 1 : 0);
    QDialog::hideEvent(event);
}
