// choosefile: a dialog for choosing a file or a folder from a tree of the
// file system, with a button one folder up and a trash button. The trash
// deletes files with their companion videos and, after one question, the
// playlists of the same folder that refer to a recording; it never deletes
// folders, and never the file the host's recorder is writing (on Linux the
// deletion would succeed and the rest of the recording would go into a file
// that is gone).
//
// The owner calls Setup, connects newText (the chosen absolute path, or an
// empty text when nothing changed and on Cancel) and hideme (emitted after
// every answer), shows the dialog and calls on_Show.
//
// Threads: GUI thread.
#pragma once
#include <QDialog>
#include <QDir>
#include <QModelIndex>
#include <QString>

#include <functional>
#include <memory>

class QFileSystemModel;
class RecordFile;

namespace Ui {
class choosefile;
}

class choosefile : public QDialog {
    Q_OBJECT
public:
    enum Mode { FilesOnly = 0, FoldersOnly = 1, FoldersAndFiles = 2 };

    explicit choosefile(QWidget* parent = nullptr);
    ~choosefile() override;

    // root: the tree's top folder; current: the folder or file the asker
    // holds now (the answer is compared with it); filters: name patterns
    // separated by ";" (empty: every file); mode: a Mode.
    void Setup(QString root, QString current, QString filters, int mode);
    // The host's recorder while one exists (the owner passes a function
    // reading the host's recorder): the trash refuses its file.
    using RecorderSource = std::function<const RecordFile*()>;
    void SetRecorder(RecorderSource source) { recorder = std::move(source); }
    using QDialog::resize;

    QFileSystemModel* Model() const { return model; }

Q_SIGNALS:
    void newText(QString path);
    void hideme();

public Q_SLOTS:
    void on_OK_clicked();
    void on_Cancel_clicked();
    void on_fileView_clicked(QModelIndex index);
    void resize();
    void on_Trashcan_clicked();
    void on_BackDir_clicked();
    void selectCurrent();
    void on_Show();

private:
    void ToggleExpanded(const QModelIndex& index);
    bool IsBeingRecorded(const QString& path, const QString& companionVideo) const;
    // Asks whether the playlists that refer to path go with it; true when
    // none refers to it or the user agrees (they are then deleted).
    bool DeleteReferringPlaylists(const QString& path);

    std::unique_ptr<Ui::choosefile> ui;
    QFileSystemModel* model = nullptr;
    QDir currentFolder;
    QDir selectedPath;
    int mode = FilesOnly;
    RecorderSource recorder;
};
