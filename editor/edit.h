// Edit: the audio editor window, with the signals and slots through which
// the main window, the live panel and the engine host drive it.
//
// The editor changes a recording in place: every cut, delete, crop, insert
// and fade renders a new version of the file into a work file and puts it
// in the file's place; undo, redo and revert are stacks of earlier versions
// in the work folder (FileStack). The waveform is the Envelope child; the
// edit operations live in edit_operations.cpp. The window's form, menus and
// transport grow on this class elsewhere.
//
// No edit may change or lose the recording when one of its steps fails: a
// render is checked to its last byte before anything replaces the file, the
// file is replaced in one rename, and the file the host is recording into
// is never edited.
//
// Threads: GUI thread only.
#pragma once
#include "editor/filestack.h"
#include "engine/files/playlistitem.h"

#include <QDialog>
#include <QString>

#include <cstdint>
#include <functional>

class CLiveLib;
class Envelope;
class PreviewWindow;
class QAction;
class QFile;
class QObject;
class slideback;
struct RenderRequest;

class Edit : public QDialog {
    Q_OBJECT
public:
    // host: the engine host whose recorder's file is never edited (none in
    // tests that do not record).
    explicit Edit(QWidget* parent = nullptr, CLiveLib* host = nullptr);
    ~Edit() override;

    // The editor's own video preview, or none.
    PreviewWindow* preview = nullptr;

    void SetBrowsePath(QString path);
    void SetAFTVisible(bool on);
    void SetDIRAVisible(bool on);
    void SetFTPVisible(bool on);
    void Retranslate();

    // Renders the request (items and fades set by the caller) as a 16-bit
    // WAV file at the current item's rate and channels. True only when every
    // byte the header announces was written, flushed and closed.
    bool RenderToDevice(QFile& file, RenderRequest& request);
    // Asks the host to load the current file again; the cursor comes back
    // to where it is now.
    void ReloadCurrent();
    // Enabled state, visibility and texts of the edit actions.
    void UpdateActions();
    // Fills the items from their files (length, rate, channels, levels and,
    // where an item has none, its parts).
    void ProbeItems();
    // Shows the current item and, for a file other than the one shown
    // before, starts its undo history.
    void LoadCurrentItem();
    void FreeItems();
    // The audio file a companion video of path would be.
    static QString VideoFileFor(const QString& path);

    QString browsePath;
    bool aftVisible = false, diraVisible = false, ftpVisible = false;

    Envelope* env = nullptr;
    slideback* sliderBack = nullptr;
    PlaylistItem* items = nullptr;  // owned, itemCount entries
    int32_t itemCount = 0;
    int currentIndex = 0;
    PlaylistItem* currentItem = nullptr;
    QString currentPath = QStringLiteral(".");
    QString shownPath;
    qint64 playStart = 0;           // ms
    int32_t fadeCurve = 0;          // FadeCurve sent with fades
    bool hasVideo = false;
    // Set while an edit renders; a file loaded meanwhile waits for its end.
    bool busy = false;
    QString workFolder;
    FileStack undo, redo, copy, temp;

    QAction* fadeInAction = nullptr;
    QAction* fadeOutAction = nullptr;
    QAction* cutAction = nullptr;
    QAction* copyAction = nullptr;
    QAction* insertAction = nullptr;
    QAction* deleteAction = nullptr;
    QAction* cropAction = nullptr;
    QAction* undoAction = nullptr;
    QAction* redoAction = nullptr;
    QAction* revertAction = nullptr;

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

    void on_CopyAction();
    void on_CutAction();
    void on_DelAction();
    void on_CropAction();
    void on_InsertAction();
    void on_FadeInAction();
    void on_FadeOutAction();
    void on_UndoAction();
    void on_RedoAction();
    void on_CancelAction();

private:
    void BuildEditActions();
    void RetranslateEditActions();
    // The shape every changing edit shares: render the items (and fades)
    // into the temp work file, keep the file as it was on the undo stack,
    // put the render in the file's place, reload. False when nothing changed.
    bool ApplyEdit(PlaylistItem* list, int32_t count, uint32_t fadeIn, uint32_t fadeOut);
    // False, after telling the user, when the current file is the one the
    // host is recording into.
    bool MayChangeCurrentFile();
    bool CopySelection();
    // Undo and Redo: the file as it is goes onto `to`, the top of `from`
    // takes its place; a failed step leaves both stacks as they were.
    void MoveVersion(FileStack& from, FileStack& to);
    // Tells the user an edit was not made and the file is as it was.
    void ReportEditFailed();
    void Progress(int32_t total, int32_t done);

    CLiveLib* host = nullptr;
    PlaylistItem emptyItem;
    // A load that arrived while an edit rendered.
    bool loadPending = false;
    QString pendingPath;
    int pendingIndex = 0;
};
