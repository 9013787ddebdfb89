// The story upload dialog: a reporter puts a story together (files, working
// title, location, comments, notification targets), chooses the codec that
// recordings and playlists are converted into, and sends it to the story
// service; the transfer can be stopped, resent, retried and cancelled, and
// the History tab brings back stories sent or cancelled earlier. The dialog
// owns the story (FTransfer) and decides what follows each reply.
//
// Opening: make it once, connect GetFTCredentials (directly) and hideme,
// call Open with the story folder, then init(file, flag) for a file and show.
//
// Threads: GUI thread.
#pragma once
#include "engine/base/codectable.h"
#include "upload/story/ftransfer.h"

#include <QDialog>
#include <QList>
#include <QSslError>
#include <QString>

class PanelFiles;
class QCheckBox;
class QComboBox;
class QJsonObject;
class QLabel;
class QLineEdit;
class QNetworkAccessManager;
class QNetworkReply;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSettings;
class QTabWidget;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

class uploadFT : public QDialog {
    Q_OBJECT
public:
    // host: the panel's files (the engine host's), whose play file, recording
    // or record folder the audio file chooser opens in (not owned; null: the
    // music folder only).
    explicit uploadFT(QSettings& settings, QWidget* parent = nullptr, const PanelFiles* host = nullptr);
    ~uploadFT() override;

    // The opening steps: the story folder's story back, a network manager,
    // the account-list request, the form, the buttons and the geometry.
    void Open(const QString& storyFolder);
    void Retranslate();

    // For tests: the retry timer's tick (5000 ms on air).
    void SetRetryTick(int ms) { retryTickMs = ms; }
    FTransfer& Story() { return story; }

Q_SIGNALS:
    void hideme();
    void GetFTCredentials(QString* pw);

public Q_SLOTS:
    void on_Exit_clicked();
    void on_Send_clicked();
    void on_Stop_clicked();
    void init(QString file, bool init);
    void NewAddFile(QString file);
    QString AddFileItem(QString file, bool finished);
    void sslErrors(QNetworkReply* reply, const QList<QSslError>& errors);
    void replyFinished(QNetworkReply* reply);
    void on_tabWidget_currentChanged(int index);
    void on_thema_editingFinished();
    void on_city_editingFinished();
    void on_addAudio_clicked();
    void on_addVideo_clicked();
    void on_addImage_clicked();
    void on_addText_clicked();
    void on_addDiv_clicked();
    void on_removeFile_clicked();
    void on_replicators_itemSelectionChanged();
    void on_ClearHistory_clicked();
    void on_Cancel_clicked();
    void on_retryTimer();
    void on_History_itemClicked(QTreeWidgetItem* item, int column);

private:
    void BuildForm();
    void UpdateButtons();
    void UpdateSendText();
    void CollectForm();
    void LoadForm();
    void ShowQuota();
    void NewNetworkManager();
    void RequestAccountList();
    bool ApplyAccountList(const AccountList& list);
    void RetryOrStop(bool retry, const QString& message);
    void StopRetrying();
    // What replyFinished does for each of the service's answers.
    void TokenReplyFinished(QNetworkReply* reply);
    bool TransferReplyFinished(QNetworkReply* reply);
    void AccountListReplyFinished(QNetworkReply* reply);
    QString ReplyErrorText(QNetworkReply* reply) const;
    void ChooseFilesToAdd(const QString& title, const QStringList& places, const QString& filter);
    void SendSteps();
    void ShowPlainWarning();
    QString AudioFolder() const;

public:
    // The form.
    QTabWidget* tabWidget = nullptr;
    QLineEdit* thema = nullptr;
    QLineEdit* city = nullptr;
    QPlainTextEdit* comments = nullptr;
    QComboBox* codec = nullptr;
    QTreeWidget* replicators = nullptr;
    QTreeWidget* fileList = nullptr;
    QPushButton* addAudio = nullptr;
    QPushButton* addVideo = nullptr;
    QPushButton* addImage = nullptr;
    QPushButton* addText = nullptr;
    QPushButton* addDiv = nullptr;
    QPushButton* removeFile = nullptr;
    QLabel* quota = nullptr;
    QLabel* status = nullptr;
    QProgressBar* progress = nullptr;
    QPushButton* Send = nullptr;
    QPushButton* Cancel = nullptr;
    QPushButton* Stop = nullptr;
    QCheckBox* plainHttp = nullptr;
    QPushButton* Exit = nullptr;
    QTreeWidget* History = nullptr;
    QPushButton* ClearHistory = nullptr;

private:
    const PanelFiles* host = nullptr;
    static constexpr int kFieldCount = 4;
    QLabel* fieldLabels[kFieldCount] = {};
    QNetworkAccessManager* network = nullptr;
    QNetworkReply* accountListReply = nullptr;
    QNetworkReply* transferReply = nullptr;
    QNetworkReply* tokenReply = nullptr;
    QString organisationSetting;
    int codecType = CodecAacHe;
    QString sslErrorText;
    QTimer* retryTimer = nullptr;
    int countdown = 0;
    int retryCount = 0;
    int retryTickMs = 5000;
    StoryService service;
    FTransfer story;
    // The program's settings store, handed down by whoever made this window.
    QSettings& settingsStore;
};
