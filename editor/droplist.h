// DropList: the list view of the editor's playlist. Files dragged in from
// outside are taken when the drag carries at least one ".wav" or ".lpl"
// file, and every URL of such a drop is handed on by filesdropped (the
// editor decides which it takes); any other drag is the view's own, which
// moves rows inside the list.
//
// Threads: GUI thread.
#pragma once
#include <QList>
#include <QListView>
#include <QUrl>

class DropList : public QListView {
    Q_OBJECT
public:
    explicit DropList(QWidget* parent = nullptr);

Q_SIGNALS:
    void filesdropped(QList<QUrl> urls);

public Q_SLOTS:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* event) override;

private:
    // The drag in progress carries files the editor takes.
    bool externalDrag = false;
};
