// The playlist view: which outside drags it takes, what a drop hands on, and
// that moving rows inside the list hands on nothing.
#include "editor/droplist.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QSignalSpy>
#include <QStandardItemModel>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Set up as the editor's form sets up its playlist view.
void SetUpLikeTheEditor(DropList& list, QStandardItemModel& model)
{
    for (const char* name : {"one", "two", "three"}) {
        auto* item = new QStandardItem(QString::fromLatin1(name));
        item->setFlags(item->flags() & ~Qt::ItemIsDropEnabled);
        model.appendRow(item);
    }
    list.setModel(&model);
    list.setDragEnabled(true);
    list.setDragDropMode(QAbstractItemView::DragDrop);
    list.setDefaultDropAction(Qt::MoveAction);
    list.setDragDropOverwriteMode(false);
    list.setSelectionMode(QAbstractItemView::ExtendedSelection);
    list.setMovement(QListView::Snap);
    list.resize(300, 300);
    list.show();
}

QMimeData* UrlData(const QStringList& files)
{
    auto* data = new QMimeData;
    QList<QUrl> urls;
    for (const QString& file : files)
        urls << QUrl::fromLocalFile(file);
    data->setUrls(urls);
    return data;
}

struct DragResult {
    bool enterAccepted;
    QList<QUrl> dropped;
    int dropSignals;
};

DragResult DragAndDrop(DropList& list, QMimeData* data)
{
    QWidget* target = list.viewport();
    const QPoint at(10, 5);
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QSignalSpy dropped(&list, &DropList::filesdropped);
    QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    DragResult result{enter.isAccepted(), {}, dropped.count()};
    if (!dropped.isEmpty())
        result.dropped = dropped.at(0).at(0).value<QList<QUrl>>();
    return result;
}

} // namespace

TEST(DropList, TakesOutsideDragsCarryingWavOrPlaylistFiles)
{
    struct Case {
        const char* name;
        QStringList files;
        bool accepted;
    } cases[] = {
        {"upper-case WAV", {"/tmp/Take 1.WAV"}, true},
        {"playlist", {"/tmp/show.lpl"}, true},
        {"MP3 alone", {"/tmp/song.mp3"}, false},
        {"BWF alone", {"/tmp/take.bwf"}, false},
        {"WAV beside an MP3", {"/tmp/song.mp3", "/tmp/take.wav"}, true},
    };
    for (const Case& c : cases) {
        QStandardItemModel model;
        DropList list;
        SetUpLikeTheEditor(list, model);
        std::unique_ptr<QMimeData> data(UrlData(c.files));
        const DragResult result = DragAndDrop(list, data.get());
        EXPECT_EQ(result.enterAccepted, c.accepted) << c.name;
        // A taken drag's drop hands all its URLs on, in order; a refused
        // drag ends without a drop.
        if (!c.accepted)
            continue;
        ASSERT_EQ(result.dropSignals, 1) << c.name;
        ASSERT_EQ(result.dropped.size(), c.files.size()) << c.name;
        for (int i = 0; i < c.files.size(); ++i)
            EXPECT_EQ(result.dropped[i].toLocalFile(), c.files[i]) << c.name;
        EXPECT_EQ(model.rowCount(), 3) << c.name;
    }
}

TEST(DropList, MovingRowsInsideTheListHandsNothingOn)
{
    QStandardItemModel model;
    DropList list;
    SetUpLikeTheEditor(list, model);
    std::unique_ptr<QMimeData> data(model.mimeData({model.index(2, 0)}));
    const DragResult result = DragAndDrop(list, data.get());
    EXPECT_TRUE(result.enterAccepted);
    EXPECT_EQ(result.dropSignals, 0);
    // The view's own handling put the row in (the drag's source removes the
    // original when the move ends).
    EXPECT_EQ(model.rowCount(), 4);
}
