// UploadWindow: the window an upload service opens (stations/uploadservices.h
// lists the services). The main window makes it on first use, as its child,
// and keeps it: it wires hideme to hiding it, GetUploadCredentials directly to
// the settings dialog's answer the service's row names, and the live panel's
// new upload files to init; then it calls init with the file and shows it.
//
// MakeUploadWindow gives the window of a listed service, or nullptr for a
// service that opens none; its rows (uploadwindows.cpp) are the only place a
// service's window class is named.
//
// Threads: GUI thread.
#pragma once
#include <QDialog>
#include <QString>

class QSettings;
struct UploadService;

class UploadWindow : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;
    // The form's texts in the current language.
    virtual void Retranslate() = 0;

Q_SIGNALS:
    void hideme();
    // Asks for the account: the stored fields go out, their plain forms come back.
    void GetUploadCredentials(QString* user, QString* pw);

public Q_SLOTS:
    // The recording or playlist to upload next.
    virtual void init(QString file) = 0;
};

UploadWindow* MakeUploadWindow(const UploadService& service, QSettings& settings, QWidget* parent);
