// Edit: the audio editor window, with the signals and slots through which
// the main window, the live panel and the engine host drive it. Editing
// itself (file browser, waveform, undo) is not here: the window is empty and
// its slots keep only what they are told.
#pragma once
#include <QDialog>
#include <QString>

class PreviewWindow;
class QObject;

class Edit : public QDialog {
    Q_OBJECT
public:
    explicit Edit(QWidget* parent = nullptr);

    // The editor's own video preview, or none.
    PreviewWindow* preview = nullptr;

    void SetBrowsePath(QString path);
    void SetAFTVisible(bool on);
    void SetDIRAVisible(bool on);
    void SetFTPVisible(bool on);
    void Retranslate();

    QString browsePath;
    bool aftVisible = false, diraVisible = false, ftpVisible = false;

Q_SIGNALS:
    void hideme();
    void EditPlay(qlonglong ms);
    void EditShow(qlonglong ms);
    void EditStop();
    void NewPlayFile(QString Path);
    void OpenFTP(QString file, int update);
    void OpenAFT(QString file, int update);
    void OpenDIRA(QString file, int update);
    void ChooseNewFile();
    void NewPlaylistStart(int item);
    void ChooseFile(const QObject* receiver, const char* method, QString root, QString name, QString filter, int type);

public Q_SLOTS:
    void newfileselected(QString file, int index);
    void newPlayingSample(int ms);
    void EditStopped();
    void DisableEditWindow();
    void PlayListFileNrUpdated(int item);
};
