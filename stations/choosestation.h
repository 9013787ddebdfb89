// choosestation: the station list. It reads the local phonebook "local.csv",
// the link phonebook "URI.csv" (stations that arrived as "zuvo:" links) and
// the phonebook files the user adds, all from "Phonebooks/" in the data
// folder, lists their stations and makes one current: the engine host gets it
// and NewProfile tells the live panel. A "zuvo:" link becomes a station
// appended to "URI.csv" and offered for a call (AskToCall).
//
// Phonebook downloads, presence and station sorting and filtering are not
// here: DownloadPhonebook reports a failure, the presence slots change
// nothing. Made once by the main window; GUI thread only.
#pragma once
#include "engine/phonebook/stationprofile.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QVector>

class QListWidget;
struct presence;

constexpr char kPhonebookFolder[] = "Phonebooks/";
constexpr char kLocalPhonebookFile[] = "local.csv";
constexpr char kLinkPhonebookFile[] = "URI.csv";
constexpr int kLocalPhonebook = 0;
constexpr int kLinkPhonebook = 1;

class choosestation : public QDialog {
    Q_OBJECT
public:
    explicit choosestation(QWidget* parent = nullptr);

    // The current station and where it came from (-1 when none is current).
    StationProfile station{};
    int currentPhonebook = -1;
    int currentStation = -1;
    // Written by the main window from the settings.
    QString sipServer;
    bool presenceOn = false;
    int presenceMax = 0;

    // A "zuvo:" link (any case) becomes a station in the link phonebook, made
    // current, announced by AskToCall; returns false. Any other text, or a
    // link without a host, changes nothing and returns true.
    bool AddStationFromURI(QString uri);
    // True when the phonebook was not loaded (downloads are not built here).
    bool DownloadPhonebook(QString url);
    void SelectStation(int pb, int index);
    void setLiveActive(bool live);
    void Retranslate();

    int PhonebookCount() const { return phonebooks_.size(); }
    int StationCount(int pb) const;
    const StationProfile* Station(int pb, int index) const;
    QString PhonebookFolder() const;

Q_SIGNALS:
    void AddNewStation();
    void AddFromFile();
    void NewProfile(StationProfile* profile, int presence);
    void EditStation(StationProfile* profile, int pb, int index);
    void PhonebookFromInternet(QString url);
    void hideme();
    void AskToCall(QString name);
    void GetPhonebookCredentials(QString& url, QString* user, QString* pw);
    void PhonebookFromInternetOk();
    // The current station's presence state, for the live panel.
    void setPresenceLiveWindow(int state);

public Q_SLOTS:
    void getSubscriptionNames(QStringList* list, QString destination);
    void displayPresence(presence* entries, int count);
    void UpdateLastUsed();
    void AddLocalStation(StationProfile np, int pb, int index);
    void AddPhonebookFromFile(QString fn);
    void reloadDefaultUrl();

private:
    struct Phonebook {
        QString name;
        QVector<StationProfile> stations;
    };
    int LoadPhonebook(const QString& path, const QString& name);
    bool AppendToFile(const QString& path, const StationProfile& profile);
    void FillList();

    QVector<Phonebook> phonebooks_;
    QListWidget* list_ = nullptr;
};
