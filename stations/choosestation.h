// choosestation: the station list, the dialog in which the reporter picks the
// station to call. It holds the phonebook table (the local phonebook
// "local.csv" at 0, the link phonebook "URI.csv" at 1, then the files the user
// added, downloads and discovery results, at most kMaxPhonebooks), shows the
// listed phonebooks as a tree filtered by name and sorted by name or last
// use, makes one station current (NewProfile carries the list's own copy),
// turns "zuvo:" links into stations of the link phonebook, and builds the
// presence subscriptions of SIP stations.
//
// Phonebook files live in "Phonebooks/" of the data folder (0700, files
// 0600: they hold station passwords in the clear); the other phonebooks are
// remembered in the settings group "Phonebooks" (key the file name, value the
// source). Made once by the main window and kept; GUI thread only.
#pragma once
#include "engine/phonebook/stationprofile.h"
#include "host/peerpresence.h"
#include "stations/phonebook.h"

#include <QDialog>
#include <QIcon>
#include <QJsonObject>
#include <QList>
#include <QRect>
#include <QSslError>
#include <QString>
#include <QStringList>
#include <QTreeWidgetItem>
#include <QUrl>

#include <memory>
#include <vector>

class QEventLoop;
class QNetworkAccessManager;
class QNetworkReply;
class QSettings;

namespace Ui {
class choosestation;
}

constexpr char kPhonebookFolder[] = "Phonebooks/";
constexpr char kLocalPhonebookFile[] = "local.csv";
constexpr char kLinkPhonebookFile[] = "URI.csv";
constexpr int kLocalPhonebook = 0;
constexpr int kLinkPhonebook = 1;

// A station row: sorts by name, or by its last-used date with never-used
// stations last.
class myTreeWidgetItem : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    bool operator<(const QTreeWidgetItem& other) const override;
};

class choosestation : public QDialog {
    Q_OBJECT
public:
    explicit choosestation(QSettings& settings, QWidget* parent = nullptr);
    ~choosestation() override;

    // The current station (a copy; NewProfile carries a pointer to it) and
    // where it came from (-1 while none is current).
    StationProfile station{};
    int currentPhonebook = -1;
    int currentStation = -1;
    // Written by the main window whenever the settings are applied.
    QString sipServer;
    bool presenceOn = false;
    int presenceMax = 5;
    int sortSwitch = 0;

    // Fetches a phonebook file (".csv" or ".txt") and loads it as a
    // phonebook, or replaces the downloaded phonebook of that file name when
    // the new file holds stations. Waits, letting events run, until the
    // answer is handled. False when a file was received and handled; true
    // when nothing was asked for or the download failed (a box said why).
    bool DownloadPhonebook(QString url);
    // A download or discovery reply that makes no progress (under 1 KiB sent
    // or received) within this time is given up (30 s unless set).
    void SetDownloadTimeout(int milliseconds) { downloadTimeoutMs_ = milliseconds; }
    // Makes station index of phonebook pb current; an index outside the
    // phonebook changes nothing and returns false.
    bool SelectStation(int pb, int index);
    void setLiveActive(bool live);
    bool liveActive() const { return liveActive_; }
    void Retranslate();

    // The store.
    int PhonebookCount() const { return int(phonebooks_.size()); }
    Phonebook* PhonebookAt(int pb) const;
    int StationCount(int pb) const;
    const StationProfile* Station(int pb, int index) const;
    QString PhonebookFolder() const;
    int LoadPhonebookFile(const QString& fileName, const QString& source);
    int LoadPhonebook(const QByteArray& bytes, const QString& fileName, const QString& source);
    void RemovePhonebook(int index);
    void SavePhonebook(int index);
    // Writes phonebook index to its file: 0, or the error number of the
    // failed write (the file then stays as it was).
    int WritePhonebook(int index);
    void SaveRawPhonebook(const QString& fileName, const QByteArray& bytes);

    // The list.
    void FillStationList(bool resize);
    void SelectAndRemember(int pb, int index);
    void SelectByName(const QString& source, const QString& name);
    void EditStationAt(int pb, int index);
    void RemoveStation(int pb, int index);
    // The form has no widgets of these names; nothing calls them yet (the
    // download change uses the last).
    void on_AddFromFile_action();
    void on_AddFromUrl_action();
    void on_Reload_clicked();

    // The station a link stored while live, made current when the link ends
    // (-1: none waits).
    int heldLinkStation() const { return heldLinkStation_; }
    QTreeWidget* tree() const;

Q_SIGNALS:
    void AddNewStation();
    void AddFromFile();
    void NewProfile(StationProfile* profile, int presence);
    void EditStation(StationProfile* profile, int pb, int index);
    void PhonebookFromInternet(QString url);
    void hideme();
    void AskToCall(QString name);
    void GetPhonebookCredentials(QString& url, QString* user, QString* pw);
    void setPresenceLiveWindow(int state);
    void PhonebookFromInternetOk();
    // A line for the live panel's status line: the phonebook password went
    // over plain http.
    void PhonebookWarning(QString text);

public Q_SLOTS:
    void getSubscriptionNames(QStringList* list, QString destination);
    void displayPresence(const PeerPresences& entries);
    void UpdateLastUsed();
    // Stores a new station (index -1) or replaces station index; false when
    // nothing changed (a box said why when the file did not take it).
    bool AddStation(int pbnr, StationProfile np, int index);
    void AddLocalStation(StationProfile np, int pb, int index);
    void replyFinished(QNetworkReply* reply);
    void sslErrors(QNetworkReply* reply, QList<QSslError> errors);
    void on_Sort_clicked(bool checked);
    void on_StationList_itemDoubleClicked(QTreeWidgetItem* item, int column);
    void on_StationList_customContextMenuRequested(QPoint pos);
    void on_StationList_itemExpanded(QTreeWidgetItem* item);
    void on_StationList_itemCollapsed(QTreeWidgetItem* item);
    void on_AddNew_clicked();
    void on_StationList_itemClicked(QTreeWidgetItem* item, int column);
    void on_StationList_itemActivated(QTreeWidgetItem* item, int column);
    void on_StationList_currentItemChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    void on_Edit_clicked();
    void on_Trashcan_clicked();
    void on_done_clicked();
    void on_DefaultButton_clicked();
    void on_editFilter_textEdited(QString text);
    void on_pushSearch_clicked();
    void updateWithJSON(QJsonObject config);
    void AddPhonebookFromFile(QString fn);
    // "zuvo:" links (any case): false when the text was a link, taken or
    // refused with a box (a codec nothing can send with, a file that did not
    // take the station); true when it was no usable link.
    bool AddStationFromURI(QString uri);
    void setSipServer(QString srv, QString user);
    void setPresence(bool on, int max);
    void AddPhonebookFromKwelDiscovery();
    void reloadDefaultUrl();
    bool selectProfilebyName(QString name);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void StartStore();
    void AddBuiltInStations(Phonebook* local);
    bool EnsureFolder() const;
    QString FilePath(const QString& fileName) const;
    // Makes a phonebook at the end of the table; null when the table is full.
    Phonebook* NewPhonebook(const QString& source, const QString& fileName, const QString& displayName);
    void ApplyStoredLastUsed();
    // Tells the user that a file's stations past what its phonebooks list
    // are held back (not listed, but kept in the file).
    void SayHeldBack(const QString& fileName, int stations, int listed);
    // One box per load of a file whose station names were cut to fit.
    void SayNamesShortened(const QString& fileName, int names);
    void SelectFirstLocal();
    // Takes a station out of its phonebook without writing the phonebook's
    // file (the station is not that file's); the current and the held link
    // station follow.
    void ForgetStation(int pb, int index);
    void SetPresenceIcon(QTreeWidgetItem* row, int state);
    // While live with presence on: only subscribed rows of a SIP call stay enabled.
    void ApplyLiveRowStates();
    void EnableStationButtons(int pb, int index);
    QTreeWidgetItem* RowOf(int pb, int index) const;
    // Appends a station's row to its phonebook's file: 0, or the error number.
    int AppendStationRow(int pb, const StationProfile& profile);
    // Replaces station index of phonebook pb and writes the file: 0, or the
    // error number with the station as it was.
    int ReplaceAndWrite(int pb, int index, const StationProfile& profile);
    // Tells the user a station's file did not take it, and why.
    void StationNotSaved(const QByteArray& name, const QString& fileName, int error);
    // Tells the user a new station was not added to a phonebook that lists
    // as many stations as it can.
    void SayPhonebookFull(const QByteArray& name, const Phonebook& book);
    // Stores a link's station in the link phonebook (links), in place of
    // the one of its name: made current, or held until the link ends while
    // live. False when it is not stored (a box said why).
    bool StoreLinkStation(const StationProfile& profile, const QByteArray& name, Phonebook* links);
    bool IsLocked(int pb, int index) const;
    void ApplySortSettings();

    // Downloads and discovery (choosestation_download.cpp).
    // The network manager, made for a request and let go once none runs.
    QNetworkAccessManager* Network();
    void ReleaseNetworkWhenIdle();
    void HandleReply(QNetworkReply* reply);
    // Gives up the replies still running, without a word.
    void StopNetwork();
    QNetworkReply* Get(const QUrl& url, const QByteArray& authorization);
    QNetworkReply* Post(const QUrl& url, const QByteArray& body);
    // Gives a reply up when it stays silent or grows past the download limit.
    void Watch(QNetworkReply* reply);
    void WaitWhileRunning();
    void EndWait(int state);
    void DownloadError(const QString& text);
    void FilenameError();
    QString ReplyErrorText(QNetworkReply* reply) const;
    void HandleRedirect(QNetworkReply* reply);
    void HandleFilters(const QByteArray& bytes);
    // True when no option is left to ask for.
    bool NextDiscoveryRequest();
    void LoadReceivedPhonebook(const QByteArray& bytes, const QString& name);
    // Loads received bytes as phonebook file name from source; a phonebook
    // of that name is replaced only by bytes that hold stations. The number
    // of stations loaded, or -1 when the table has no room.
    int StoreReceivedPhonebook(const QByteArray& bytes, const QString& fileName, const QString& source);

    // The station last opened in the editor, as it was then.
    struct OpenedEdit {
        int phonebook = -1;
        int station = -1;
        QByteArray name, server;
    };
    OpenedEdit editOpened_;

    // One download or discovery at a time: 1 while it runs, 0 when a
    // download reply was handled, -1 when refused, failed or ended.
    int downloadState_ = -1;
    QNetworkAccessManager* network_ = nullptr; // while a request runs (Network())
    QString lastAddress_; // the last download's address, also discovery's base
    QNetworkReply* downloadReply_ = nullptr;
    QNetworkReply* filtersReply_ = nullptr;
    QNetworkReply* optionReply_ = nullptr;
    QEventLoop* wait_ = nullptr;
    int redirects_ = 0;
    int downloadTimeoutMs_ = 30000;
    QString sslText_; // the SSL errors of the running download, one a line
    // Discovery: the filters and their options as the filters file gave them.
    struct DiscoveryFilter {
        QByteArray name;
        QList<QByteArray> options;
    };
    QList<DiscoveryFilter> filters_;
    int filterIndex_ = -1;
    int optionIndex_ = 0;
    QUrl discoveryUrl_;
    QByteArray discoveryLogin_; // "username=...&pwdhash=...", percent-encoded

    Ui::choosestation* ui = nullptr;
    std::vector<std::unique_ptr<Phonebook>> phonebooks_;
    QRect windowRect_;
    bool liveActive_ = false;
    int heldLinkStation_ = -1;
    QIcon addressBookIcon_, genericIcon_, uriIcon_, pinCodedIcon_;
    QIcon presenceIcons_[5]; // offline, available, away, busy, on the phone
    // The program's settings store, handed down by whoever made this window.
    QSettings& settingsStore;
};

// The "LastUsed/" key of a station name: "%" and "/" are percent-escaped so
// a name with "/" stays one key rather than a nested group.
QString LastUsedKey(const QString& name);
