// PanelFiles: the files the live panel plays and records, as a window that
// only opens its file browsers where the user works reads them (the story
// upload), and the first half of what the editor reads (host/edithost.h).
// The host (CLiveLib) implements it.
//
// Threads: GUI thread only.
#pragma once
#include <QString>

class PanelFiles {
public:
    // The play file the panel shows (empty: none).
    virtual const QString& PlayFile() const = 0;
    // The folder new recordings go to.
    virtual const QString& RecordFolder() const = 0;
    // The current recorder's file, empty without a recorder.
    virtual QString RecordingFileName() const = 0;

protected:
    ~PanelFiles() = default;
};
