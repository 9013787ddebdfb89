// swupdate: the update check and its notice. It fetches the versions file
// (stations/versionsfile.h) over HTTPS from the maker's web server, at start
// when the last check is two days old or more and whenever the user switches
// the automatic check on, keeps what it learned in the settings group
// "Update check", and shows a notice with the new version, the instructions
// and the history since the running version, offering to download it, to
// skip it or to close the notice. An answer larger than 16 MiB is given up
// while it arrives; the settings keep no more of each text than the notice
// shows (stations/versionsfile.h), also of what an older program stored.
//
// The main window makes it once and keeps it for the program's life; it
// answers hideme by hiding it and quitmain by closing. The server is a build
// constant; "Update check/server" in the settings store names another
// (an https address), which the tests point at a server of their own.
//
// Threads: GUI thread only; replies arrive through the network manager.
#pragma once
#include <QDialog>
#include <QList>
#include <QSslError>
#include <QString>
#include <QUrl>

#include <cstdint>

class QNetworkAccessManager;
class QNetworkReply;
class QSettings;
class QTimer;

namespace Ui {
class swupdate;
}

class swupdate : public QDialog {
    Q_OBJECT
public:
    // check: the automatic-update option; when set, the stored notice is
    // shown when due and a request is sent when the last is two days old.
    swupdate(QWidget* parent, QSettings& settings, bool check);
    ~swupdate() override;

    void Retranslate();

    // What the dialog knows, for the tests.
    QString Latest() const { return latest; }
    QString DownloadAddress() const { return download; }
    QString History() const { return history; }
    QString Instructions() const { return instructions; }
    QString Running() const { return running; }
    bool RequestInProgress() const { return request != nullptr; }
    // Why the last request's answer was not read, when it was given up
    // here (larger than a versions file can be); empty otherwise.
    QString LastFailure() const { return lastFailure; }
    // The address of the versions file requests go to.
    QUrl VersionsUrl() const;

    Ui::swupdate* ui = nullptr;
    // The monotonic millisecond clock that times a reply against the
    // request (SteadyMs); a test may hold it still.
    static int64_t SteadyMs();
    int64_t (*monotonicClock)() = SteadyMs;
    // How long a request may take in all, answer included: a server that
    // never answers, or trickles its answer, is given up silently then, so
    // no socket and no network manager stay for the program's life. Tests
    // shorten it.
    static constexpr int kRequestDeadlineMs = 30000;
    int requestDeadlineMs = kRequestDeadlineMs;

Q_SIGNALS:
    void hideme();
    void quitmain();

public Q_SLOTS:
    void sslErrors(QNetworkReply* reply, QList<QSslError> errors);
    void replyFinished(QNetworkReply* reply);
    void on_Download_clicked();
    void on_Cancel_clicked();
    void CheckForUpdates();
    bool TestAndShow();
    void myTimer();
    int compareversion(QString newv, QString oldv);
    void on_Skip_clicked();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The download address when it is a valid https address, else empty:
    // it comes from the network, and the desktop's opener would also open
    // file: addresses and the program's own links.
    QUrl DownloadUrl() const;

    // Made for a check and let go once its reply is read (null between checks).
    QNetworkAccessManager* manager = nullptr;
    QString latest;
    QString download;
    QString history;
    QString instructions;
    QString running;
    // When the last request was sent, on the monotonic clock (ms); -1 before.
    int64_t requestSentMs = -1;
    QNetworkReply* request = nullptr;
    QTimer* timer = nullptr;
    QString skipversion;
    QString lastFailure;
    // The program's settings store, handed down by whoever made this window.
    QSettings& settingsStore;
};
