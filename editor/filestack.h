// FileStack: one stack of work files of the audio editor (undo, redo, the
// clip board, the edit being rendered), each entry a whole copy of the file
// being edited, kept in the editor's work folder.
//
// The file being edited is the document: nothing that goes wrong on the way
// may change or lose it. Pop and RestoreFirst therefore never delete it:
// they write the entry to disk and rename it over the current file (on
// another file system: a copy in the current file's own folder, renamed
// over it), so the current file is either wholly the old version or wholly
// the entry. An entry's file goes only once it has taken the current
// file's place; after a failure the stack is as it was.
//
// Owner: the editor (four of them). The stack owns the files at its paths
// and deletes them on Clear and destruction.
//
// Threads: GUI thread only.
#pragma once
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

class FileStack {
public:
    FileStack() = default;
    ~FileStack();
    FileStack(const FileStack&) = delete;
    FileStack& operator=(const FileStack&) = delete;

    // Creates the folder (with its parents) when missing; "%1" in pattern
    // becomes an entry's depth; an empty pattern gives "temp_%1.bin".
    void Init(const QString& folderPath, const QString& pattern);
    // The next entry's path into file; any file already there is deleted.
    // The entry is on the stack; its file is not created.
    void NewSlot(QFile& file);
    // Copies the current file onto a new entry. False, with no entry added
    // and "push current failed", when the copy is not complete.
    bool Push();
    // The same with a whole copy of the current file made beforehand (off
    // the window's thread) at copied, in the stack's folder: the copy is
    // renamed onto the new entry. Without it (gone, or the rename fails)
    // the current file is copied as Push does.
    bool PushCopied(const QString& copied);
    // The top entry replaces the current file and leaves the stack. False
    // when the stack is empty or the copy fails (the stack and the current
    // file are then as they were); an entry whose file is missing is dropped.
    bool Pop();
    // The bottom entry (the file as loaded; the oldest one whose file still
    // exists) replaces the current file, and the stack ends empty. False
    // when the stack is empty or that copy fails (the stack and the current
    // file are then as they were).
    bool RestoreFirst();
    // Takes the top entry off and deletes its file (undoes a Push whose edit
    // could not be finished).
    void DropTop();
    // Deletes every entry from the top down and empties the error text.
    void Clear();

    int Size() const { return paths.size(); }
    bool IsEmpty() const { return paths.isEmpty(); }

    // The last failure, kept until Clear; nothing shows it to the user.
    QString errorText;
    QString pattern;
    // The file being edited; only its path is used.
    QString currentFile;
    QDir folder;
    // Absolute paths of the entries, bottom first.
    QStringList paths;

private:
    QString EntryPath(int depth) const;
};

// Copies source to target (created or truncated) and checks every read and
// write, the length and the close; with sync the data is on disk when it
// returns true. A failed copy removes what it wrote of target.
bool CopyFileChecked(const QString& source, const QString& target, bool sync);

// Makes target a whole copy of source in one step: the copy is written to a
// new file in target's folder (with target's permissions), synced, and
// renamed over target. On failure target is untouched and the new file gone.
bool ReplaceFileChecked(const QString& source, const QString& target);

// Puts source in target's place in one step: source takes target's
// permissions, is synced and renamed over target; across file systems as
// ReplaceFileChecked, then source is deleted. On failure target and source
// are untouched.
bool MoveFileChecked(const QString& source, const QString& target);
