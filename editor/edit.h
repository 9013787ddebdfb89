// Edit: the audio editor window, with the signals and slots through which
// the main window, the live panel and the engine host drive it.
//
// The editor changes a recording in place: every cut, delete, crop, insert
// and fade renders a new version of the file into a work file and puts it
// in the file's place; undo, redo and revert are stacks of earlier versions
// in the work folder (FileStack). The waveform is the Envelope child; the
// edit operations live in edit_operations.cpp, the form's actions, menus
// and transport in edit_window.cpp, loading, the file browser and the
// playlist view in edit_load.cpp.
//
// The editor never plays audio: it asks the host to load a file
// (NewPlayFile) and shows it when the host hands it back (newfileselected),
// asks for playback from a position (EditPlay) and follows the position the
// host reports (newPlayingSample).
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
#include "host/edithost.h"
#include "stations/uploadservices.h"

#include <QDialog>
#include <QItemSelection>
#include <QModelIndex>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class ChooseName;
class Envelope;
class PlaylistFile;
class PreviewWindow;
class QAction;
class QFile;
class QFileInfo;
class QMenu;
class QObject;
class QSettings;
class QStandardItem;
class QToolButton;
class QStandardItemModel;
class QTimer;
class WorkQueue;
class fileview;
class slideback;
struct Renderer;
struct RenderRequest;

namespace Ui {
class Edit;
}

// Removes the hidden rendering files in folder that a render killed before
// its end left there (their process is gone).
void RemoveLeftRenders(const QString& folder);

// A time in ms as the counters show it: "1h:02m:03s.45", "1m:23s.45", "0s.45".
QString EditTimeText(qint64 ms);

class Edit : public QDialog {
    Q_OBJECT
public:
    // host: the engine host whose recorder's file is never edited (none in
    // tests that do not record).
    explicit Edit(QSettings& settings, QWidget* parent = nullptr, EditHost* host = nullptr);
    ~Edit() override;

    // The editor's own video preview, or none (a frameless placeholder
    // holds its place in the vertical splitter meanwhile).
    PreviewWindow* preview = nullptr;
    QWidget* previewPlace = nullptr;

    Ui::Edit* ui = nullptr;

    void SetBrowsePath(QString path);
    // Shows or hides a listed upload service's button with its action.
    void SetUploadVisible(const UploadService& service, bool on);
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
    // The same probe on items of the caller's own (a load's worker thread).
    static void ProbeItems(PlaylistItem* items, int32_t count);
    // Shows the current item and, for a file other than the one shown
    // before, starts its undo history.
    void LoadCurrentItem();
    void FreeItems();
    // The audio file a companion video of path would be.
    static QString VideoFileFor(const QString& path);
    // A new file-system model for the browser, replacing the last one.
    void SetupFileView();
    // Gives the playlist view a model (none in the program): rows of item
    // names with the path in role kPathRole.
    void SetPlaylistModel(QStandardItemModel* model);
    int PlaylistRowByName(const QString& text) const;
    int PlaylistRowByPath(const QString& path) const;
    // Disables (or enables) what must not change while playing.
    void EnableControls(bool disabled);
    void CheckKickColor();

    static constexpr int kPathRole = Qt::UserRole + 1;

    QString browsePath;
    QRect windowRect;
    fileview* fileModel = nullptr;
    QStandardItemModel* playlistModel = nullptr; // not owned
    PlaylistFile* playlistFile = nullptr;         // owned; a loaded ".lpl"
    QTimer* windTimer = nullptr;
    int windDirection = 0;                        // -1 rewind, +1 fast forward
    bool reportSinceJump = false;                 // the host reported since the last jump
    int focusList = -1;                           // -1 nothing, 0 browser, 1 playlist view
    bool playing = false;
    bool trashInProgress = false;
    // Set while a loaded file is being shown: the selection the Envelope
    // reports then is the file's own and must not be written back to it.
    bool loading = false;
    // The last position that moved the time display (one for the program).
    static qint64 lastShownMs;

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
    // The loads whose files are being read on threads of their own: the
    // newest one is waited for by newfileselected, older ones were
    // overtaken by a newer selection and only wait to be joined.
    struct LoadJob;
    std::vector<std::shared_ptr<LoadJob>> loadJobs;
    // Counts the loads begun: a load whose number is no longer the newest
    // was overtaken, and what it read is dropped.
    uint64_t loadGeneration = 0;
    // Where the load threads hand what they read to the window's thread.
    WorkQueue* loadResults = nullptr; // owned
    // The peaks of the item shown, made with the newest load's reading;
    // LoadCurrentItem hands them to the Envelope (once).
    std::shared_ptr<LoadJob> loadedPeaks;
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
    QAction* setStartAction = nullptr;
    QAction* setEndAction = nullptr;
    QAction* previousAction = nullptr;
    QAction* nextAction = nullptr;
    QAction* kickFwdAction = nullptr;
    QAction* kickBackAction = nullptr;
    QAction* ffwdAction = nullptr;
    QAction* rewAction = nullptr;
    QAction* stopAction = nullptr;
    QAction* playStopAction = nullptr;
    QAction* zoomInAction = nullptr;
    QAction* zoomOutAction = nullptr;
    QAction* browseAction = nullptr;
    QAction* renameAction = nullptr;
    QAction* addAction_ = nullptr;
    QAction* createPlaylistAction = nullptr;
    QAction* trashcanAction = nullptr;
    QAction* doneAction = nullptr;
    QAction* renderAction = nullptr;
    // One a listed upload service the editor offers, in the list's order;
    // nullptr for the others.
    QAction* uploadActions[kUploadServiceCount] = {};
    QAction* shareAction = nullptr;
    QMenu* fileMenu = nullptr;
    QMenu* editMenu = nullptr;
    QMenu* publishMenu = nullptr;

Q_SIGNALS:
    void hideme();
    void EditPlay(qlonglong ms);
    void EditShow(qlonglong ms);
    void EditStop();
    void NewPlayFile(QString Path);
    // Asks for the listed upload service of that name on file (update 0:
    // open its window).
    void OpenUpload(QString service, QString file, int update);
    void ChooseNewFile();
    void NewPlaylistStart(int item);
    void ChooseFile(const QObject* receiver, const char* method, QString root, QString name, QString filter, int type);

public Q_SLOTS:
    void newfileselected(QString file, int index);
    void newPlayingSample(int ms);
    void EditStopped();
    void DisableEditWindow();
    void PlayListFileNrUpdated(int item);
    void NewPlaylistFile(QString file);

    void Envelope_clicked(qlonglong ms);
    void Envelope_NewTime();
    void Envelope_NewLength(qlonglong ms);
    void NewZoomDisplay(int x, int total, int display);
    void myfasttimer();

    void on_SetStart_clicked();
    void on_SetEnd_clicked();
    void on_Previous_clicked();
    void on_Next_clicked();
    void on_KickFwd_clicked();
    void on_KickBack_clicked();
    void on_FFwd_clicked();
    void on_Rew_clicked();
    void on_Stop_pressed();
    void on_Play_pressed();
    void on_Play_released();
    void on_PlayStopAction();
    void on_ZoomIn_pressed();
    void on_ZoomOut_pressed();
    void on_envslider_actionTriggered(int action);
    void on_envslider_valueChanged(int value);
    void on_DoneAction();

    void on_fileView_clicked(const QModelIndex& index);
    void on_fileView_doubleClicked(const QModelIndex& index);
    void toBeRemoved(const QModelIndex& parent, int first, int last);
    void on_Playlistview_clicked(const QModelIndex& index);
    void PlaylistselectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
    void PlayListItemChanged(QStandardItem* item);
    void PlaylistChanged();
    void rowsRemoved(const QModelIndex& parent, int first, int last);
    void onNameRenamed(QString name, QString old);
    void indexesMoved() {}
    void rowsMoved() {}
    void PlaylistrowsInserted() {}
    void PlayListdataChanged() {}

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

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void BuildEditActions();
    void RetranslateEditActions();
    void BuildWindowActions();
    void BuildMenus();
    void RetranslateWindowActions();
    void UpdateSliderBack();
    // The window rectangle and both splitters into the settings (not when maximised).
    void StoreGeometry();
    // The hide steps: store the geometry, stop, tell the host, ask to go.
    void Leave();
    void EmptyPlaylistView();
    // Refuses a path that does not fit an item record, telling the user.
    bool PathFits(const QString& path);
    // The load's steps. Its items: the old ones let go, then a playlist's
    // (false when the list cannot be read), or a recording's path (it fits
    // an item); both probed by the caller.
    void ReleaseItems();
    bool ReadPlaylist(const QString& path);
    // Probes the items (and makes the peaks of the item at shownIndex) on
    // a thread of its own while the window's events run. False when a newer
    // load overtook this one or the editor went meanwhile: then nothing of
    // the editor may be touched any more by the caller when gone is set.
    bool ProbeOffThread(int shownIndex, bool& gone);
    // What a load thread hands back, on the window's thread.
    void LoadThreadEnded(LoadJob* job);
    // Ends every load: overtaken, joined, what they read freed.
    void EndLoads();
    void TakeRecording(const QString& path);
    // What the window shows of it.
    void ShowPlaylistView(bool shown);
    void ShowPlaylistChosen(const QFileInfo& info);
    void ShowRecordingChosen(const QFileInfo& info);
    void ListPlaylistRows();
    void ShowLoaded(const QString& path);
    void ShowNothingLoaded();
    void ShowCurrentItem();
    // Plays from ms and disables the controls; the wind direction given.
    void PlayFrom(qint64 ms, int direction);
    // The shape every changing edit shares: render the items (and fades)
    // into the temp work file, keep the file as it was on the undo stack,
    // put the render in the file's place, reload. False when nothing changed.
    bool ApplyEdit(PlaylistItem* list, int32_t count, uint32_t fadeIn, uint32_t fadeOut);
    // False, after telling the user, when the current file is the one the
    // host is recording into.
    bool MayChangeCurrentFile();
public:
    // False, after telling the user, when path is the file the host is
    // recording into.
    bool MayChangeFile(const QString& path);
private:
    bool CopySelection();
    // Undo and Redo: the file as it is goes onto `to`, the top of `from`
    // takes its place; a failed step leaves both stacks as they were.
    void MoveVersion(FileStack& from, FileStack& to);
    // Tells the user an edit was not made and the file is as it was.
    void ReportEditFailed();
    void Progress(int32_t total, int32_t done);

    EditHost* host = nullptr;
    PlaylistItem emptyItem;
    bool left = false;
    // A load arrived while an edit rendered and waits in the event queue.
    bool loadWaiting = false;

    // ---- File operations: render, playlists, rename, delete, share,
    // drops and uploads (edit_fileops.cpp, edit_render.cpp) ----
public:
    // Renders every item into the path `name` + the renderer's extension
    // (CodecType codec; a WAV gets its "levl" chunk). The written path, or
    // empty (nothing to render, the channel question cancelled, or
    // the write failed: then no file is left).
    QString RenderPlaylist(QString name, int32_t codec);
    // Cuts the first item's companion video to its selection and gives it
    // the sound of the items, into target's folder and base name + ".mp4".
    // The written path, or empty (then no ".mp4" is left).
    QString RenderVideo(QString target);
    // The path on disk is the file the host's recorder writes: such a file
    // is never renamed, deleted or edited.
    bool IsRecordingFile(const QString& path) const;
    // Deletes files chosen in the browser: each ".wav" after asking about
    // the playlists of its folder that refer to it, each with its
    // companion video. Folders are left alone.
    void DeleteFiles(const QStringList& paths);
    // The platform's share hook, given the copy Share made and its MIME
    // type (none: nothing more happens to the copy).
    std::function<void(QString, QString)> shareHook;
    // The one name dialog: a new question replaces an unanswered one.
    ChooseName* nameDialog = nullptr;

    // Asks for the service with the current file.
    void RequestUpload(const UploadService& service);
    // The editor's button of a listed service, nullptr when it offers none.
    QToolButton* UploadButton(const UploadService& service) const;
    // The actions that need a loaded file: render, rename, delete and the uploads.
    QList<QAction*> FileActions() const;

public Q_SLOTS:
    void on_RenderAction();
    void newRendername(QString nfn, QString tag);
    void on_CreateplaylistAction();
    void newPlaylistname(QString name, QString tag);
    void on_RenameAction();
    void onfileRenamed(QString newName, QString tag);
    void fileRenamed(QString path, QString oldName, QString newName);
    void on_TrashcanAction();
    void on_ShareAction();
    void on_AddAction();
    void on_BrowseAction();
    // Files dropped on the playlist view (with a playlist model only):
    // each becomes a row, a ".lpl" gives a row for each of its items.
    void filesdropped(QList<QUrl> urls);

private:
    // Deletes the name dialog (an answered one later, as it is still
    // emitting) and makes the next one: proposal, text and answer slot.
    void AskName(const QString& proposal, const QString& text, void (Edit::*answer)(QString, QString));
    void DropNameDialog();
    // The first name + "_" + n (n = 0, 1, ...) whose file does not exist in
    // folder, offered in the "File exists" question: the name to use, or
    // empty when the user declines.
    QString AskFreeName(const QString& folder, const QString& name, const QString& extension);
    // The channel count for a render of the items: the host's question
    // (0: cancelled).
    int RenderChannels();
    // A new file's request over every item (mode 0, the first item's rate).
    void NewFileRequest(RenderRequest& request, int32_t channels, int32_t codec);
    // Writes an opened renderer's header, blocks and (with levels) "levl"
    // chunk into file, busy meanwhile, with progress; true only when every
    // byte a WAV header announces was written, flushed and closed. The
    // renderer is closed either way.
    bool WriteRender(QFile& file, Renderer*& renderer, const uint8_t* header, int32_t headerLength, bool levels);
    // The same into path; a failed write removes the file and tells the
    // user.
    bool WriteRenderTo(const QString& path, Renderer*& renderer, const uint8_t* header, int32_t headerLength,
                       bool levels);
    void FinishRender();
    void ReportRefusedRecording();
    // Shows a box of the editor and returns the button it ended with.
    int AskBox(const QString& title, const QString& text, bool withCancel);
    // The folder new files go into: the browse folder, else the current
    // file's.
    QString NewFileFolder() const;
    // The files selected in the browser (column 0, in selection order, no
    // folders).
    QStringList SelectedBrowserFiles() const;
    // Asks the host to load a file just made.
    void LoadNewFile(const QString& path);
    // Delete in the playlist view: the selected rows go (never the last
    // one), the items follow.
    void TrashPlaylistRows();
    // Deletes a file through the browser's model when it lists it.
    void RemoveFile(const QString& path);
    // Adds a dropped row whose display text is made unique ("1_", "2_" ...
    // before the text as dropped): rows are matched to items by that text.
    void AddDroppedRow(const QString& text, const QString& path);
    // Connects the form's file actions to their slots.
    void ConnectFileActions();
    // The program's settings store, handed down by whoever made this window.
    QSettings& settingsStore;
};
