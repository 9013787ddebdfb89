// fileview: the file-system model of the editor's browser. In column 0 it
// edits a file's name without its extension (a rename keeps the extension)
// and marks a recording that has a companion video with the video icon.
//
// Owner: the editor (one at a time, replaced when the browse folder changes).
// Threads: GUI thread only.
#pragma once
#include <QFileSystemModel>
#include <QIcon>

#include <functional>

class fileview : public QFileSystemModel {
    Q_OBJECT
public:
    explicit fileview(QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    QIcon videoIcon;
    // Asked before an in-place rename with the file's path; false refuses it
    // (the file the recorder writes keeps its name).
    std::function<bool(const QString&)> mayRename;
};
