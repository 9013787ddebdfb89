// Form pieces the AFT and DIRA dialogs share: their settings through the
// program's store, the bitrate box of a codec, and choosing a saved entry.
//
// Threads: GUI thread.
#pragma once
#include <QString>
#include <QVariant>

#include <cstdint>
#include <initializer_list>
#include <memory>

class QComboBox;
class QSettings;

QVariant SettingValue(const QSettings& settingsStore, const char* key, const QVariant& fallback = QString());
void SetSettingValue(QSettings& settingsStore, const char* key, const QVariant& value);

// Refills box with the bitrates (decimal bit/s) of codec for channels at
// 48 kHz; the entry equal to stored becomes current, else the first.
void FillBitrateBox(QComboBox* box, int32_t codec, int32_t channels, int32_t stored);

// Makes current the entry equal to value ignoring case, else the first.
void SelectIgnoringCase(QComboBox* box, const QString& value);

// A new widget of type T, without a parent until it is laid out, named so
// that the connections by name and the tests find it.
template <typename T>
T* NamedWidget(const char* name)
{
    auto* widget = new T;
    widget->setObjectName(QLatin1String(name));
    return widget;
}

class QLabel;
class QNetworkReply;
class QProgressBar;
class QPushButton;
class QTemporaryDir;
class QVBoxLayout;

// The foot of a service dialog: progress bar, status line, then Done on the
// left and Stop and Send on the right.
void AddDialogFoot(QVBoxLayout* layout, QProgressBar* progress, QLabel* status, QPushButton* exit, QPushButton* stop,
                   QPushButton* send);

// A folder of the dialog's own (its owner's alone) inside the system's
// temporary folder: transfer names are predictable, so they must not lie
// where another user could have put a link under that name. Invalid when it
// cannot be made; rendering then fails with its own status.
std::unique_ptr<QTemporaryDir> MakeTransferFolder(const QString& prefix);

// Aborts and deletes every pending reply (a dialog being taken apart).
void DropReplies(std::initializer_list<QNetworkReply*> replies);

// The HTTP status code of a reply, 0 when there is none.
int HttpStatus(QNetworkReply* reply);

// code (the dialog's "Error at ...:error, status:status") and, on a line
// of its own, what went wrong in words: the server's status and reason, a
// connection the server closed, a server that stopped answering. A request
// the user stopped gets no second line.
QString WithFailureReason(const QString& code, QNetworkReply* reply);
