// The editor's transport, driven by its buttons with the host's position
// reports handed in by the test: Play and the Stop toggle, the snap onto the
// selection end, Rewind and Fast forward with the wind timer, the time
// display's 200 ms rule, the selection buttons and hiding while playing.
// Playback requests are recorded here; the host plays them in the peer test.
#include "editorfixture.h"

#include <QScrollBar>

using namespace edittest;

namespace {

class EditorTransport : public EditorWindow {
protected:
    // A 10 s take with its selection from 2 to 5 s, loaded and shown.
    void OpenTake()
    {
        take = Wav("take.wav", 10, 2, 5);
        Open();
        ASSERT_TRUE(ClickAndLoad(take));
        ASSERT_EQ(editor->env->total, 500);
    }
    void Click(QWidget* button) { QTest::mouseClick(button, Qt::LeftButton); }
    void CursorTo(qint64 ms)
    {
        editor->env->SetCursorMs(ms);
        editor->Envelope_NewTime();
    }
    QString take;
};

TEST_F(EditorTransport, PlayThenStopTwiceTogglesTheCursor)
{
    OpenTake();
    Ui::Edit* ui = editor->ui;
    CursorTo(1000);
    Click(ui->Play);
    EXPECT_EQ(plays, QList<qlonglong>{1000});
    EXPECT_TRUE(editor->playing);
    EXPECT_TRUE(ui->Play->isChecked());
    EXPECT_FALSE(ui->controlbuttons->isEnabled());
    EXPECT_FALSE(ui->fileView->isEnabled());
    EXPECT_FALSE(ui->KickBack->isEnabled());
    EXPECT_FALSE(ui->Next->isEnabled());
    EXPECT_TRUE(ui->SetStart->isEnabled()) << "the edges can be set while playing";

    // While playing, the cursor follows the host and no EditShow goes out.
    const int showsBefore = shows.size();
    editor->newPlayingSample(3000);
    EXPECT_EQ(CursorMs(), 3000);
    EXPECT_EQ(shows.size(), showsBefore);

    Click(ui->Stop);
    EXPECT_EQ(stops, 1);
    EXPECT_FALSE(editor->playing);
    EXPECT_FALSE(ui->Play->isChecked());
    EXPECT_TRUE(ui->controlbuttons->isEnabled());
    EXPECT_EQ(CursorMs(), 3000);
    const struct {
        qint64 cursor;
    } toggles[] = {{1000}, {3000}, {1000}};
    for (const auto& t : toggles) {
        Click(ui->Stop);
        EXPECT_EQ(CursorMs(), t.cursor);
        EXPECT_EQ(shows.last(), t.cursor) << "the host shows the video at the cursor";
    }
    EXPECT_EQ(stops, 4);
}

TEST_F(EditorTransport, AStopNearTheSelectionEndSnapsOntoIt)
{
    OpenTake();
    const struct {
        qint64 stoppedAt;
        qint64 cursor;
    } cases[] = {
        {4820, 5000}, {5180, 5000}, {5000, 5000}, {4780, 4780}, {5220, 5220}, {3000, 3000},
    };
    for (const auto& c : cases) {
        CursorTo(2000);
        Click(editor->ui->Play);
        editor->newPlayingSample(int(c.stoppedAt));
        editor->EditStopped();
        EXPECT_EQ(CursorMs(), c.cursor) << c.stoppedAt;
        EXPECT_FALSE(editor->playing);
        EXPECT_TRUE(editor->ui->controlbuttons->isEnabled());
    }
}

TEST_F(EditorTransport, RewindNeedsTwoSecondsBehindTheCursor)
{
    OpenTake();
    CursorTo(1980);
    Click(editor->ui->Rew);
    EXPECT_TRUE(plays.isEmpty());
    EXPECT_FALSE(editor->playing);
    EXPECT_FALSE(editor->windTimer->isActive());

    CursorTo(2000);
    Click(editor->ui->Rew);
    EXPECT_EQ(plays, QList<qlonglong>{0});
    EXPECT_TRUE(editor->playing);
    EXPECT_TRUE(editor->windTimer->isActive());
    // The next tick finds less than 2 s behind the cursor and stops.
    editor->newPlayingSample(1500);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !editor->playing; }, 5000));
    EXPECT_EQ(stops, 1);
    EXPECT_FALSE(editor->windTimer->isActive());
    EXPECT_EQ(plays.size(), 1);
}

TEST_F(EditorTransport, FastForwardJumpsUntilLessThanTwoSecondsRemain)
{
    OpenTake();
    CursorTo(5000);
    Click(editor->ui->FFwd);
    EXPECT_EQ(CursorMs(), 7000);
    EXPECT_EQ(plays, QList<qlonglong>{7000});
    EXPECT_TRUE(editor->windTimer->isActive());
    // A tick waits for the host's first report after a jump.
    editor->myfasttimer();
    editor->myfasttimer();
    EXPECT_EQ(plays.size(), 1);
    // Each tick jumps 2 s on from where the host reports playback.
    editor->newPlayingSample(7040);
    ASSERT_TRUE(QTest::qWaitFor([&] { return plays.size() == 2; }, 5000));
    EXPECT_EQ(plays.last(), 9040);
    editor->newPlayingSample(9040);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !editor->playing; }, 5000));
    EXPECT_EQ(plays.size(), 2);
    EXPECT_EQ(stops, 1);

    // Fast forward at the end goes nowhere.
    CursorTo(9000);
    Click(editor->ui->FFwd);
    EXPECT_EQ(CursorMs(), 10000);
    EXPECT_EQ(plays.size(), 2);
    EXPECT_FALSE(editor->playing);
}

TEST_F(EditorTransport, TheTimeDisplayFollowsPlaybackInStepsOverTwoHundredMs)
{
    OpenTake();
    CursorTo(0);
    Click(editor->ui->Play);
    editor->newPlayingSample(4000);
    const QString shown = editor->ui->CursorTime->text();
    EXPECT_EQ(shown, QStringLiteral("4s.00"));
    editor->newPlayingSample(4150);
    EXPECT_EQ(CursorMs(), 4140) << "the cursor moves on every report";
    EXPECT_EQ(editor->ui->CursorTime->text(), shown);
    editor->newPlayingSample(4220);
    EXPECT_EQ(editor->ui->CursorTime->text(), QStringLiteral("4s.22"));
    // Not playing: reports are not the editor's.
    Click(editor->ui->Stop);
    editor->newPlayingSample(8000);
    EXPECT_EQ(CursorMs(), 4220);
}

TEST_F(EditorTransport, TheSelectionButtonsAndKeys)
{
    OpenTake();
    Ui::Edit* ui = editor->ui;
    // Set start after the end moves both edges to the cursor.
    CursorTo(6000);
    Click(ui->SetStart);
    EXPECT_EQ(editor->env->start, 300);
    EXPECT_EQ(editor->env->end, 300);
    EXPECT_EQ(editor->currentItem->parts[0].start, 6000 * 48);
    EXPECT_EQ(editor->currentItem->parts[0].end, 6000 * 48);
    EXPECT_EQ(ui->LengthTime->text(), QStringLiteral("0s.00"));
    EXPECT_TRUE(ui->KickBack->styleSheet().contains(QStringLiteral("pushbuttongreen")));
    CursorTo(8000);
    EXPECT_FALSE(ui->KickBack->styleSheet().contains(QStringLiteral("pushbuttongreen")));
    Click(ui->SetEnd);
    EXPECT_EQ(editor->currentItem->parts[0].end, 8000 * 48);
    EXPECT_EQ(ui->LengthTime->text(), QStringLiteral("2s.00"));
    // Marks: the previous one is the selection start.
    Click(ui->Previous);
    EXPECT_EQ(CursorMs(), 6000);
    Click(ui->KickFwd);
    EXPECT_EQ(editor->env->start, 301) << "a kick on an edge moves the edge";

    // The keys of the transport.
    editor->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor.get()));
    QTest::keyClick(editor.get(), Qt::Key_End);
    EXPECT_EQ(editor->env->end, editor->env->cursor);
    QTest::keyClick(editor.get(), Qt::Key_Space);
    EXPECT_TRUE(editor->playing);
    QTest::keyClick(editor.get(), Qt::Key_Space);
    EXPECT_FALSE(editor->playing);
}

TEST_F(EditorTransport, ZoomAndTheScrollBar)
{
    OpenTake();
    QScrollBar* bar = editor->ui->envslider;
    const int whole = editor->env->windowWidth;
    Click(editor->ui->ZoomIn);
    EXPECT_LT(editor->env->windowWidth, whole);
    EXPECT_EQ(bar->pageStep(), std::max(1, editor->env->windowWidth));
    EXPECT_EQ(bar->maximum(), std::max(1, editor->env->total - editor->env->windowWidth));
    bar->setValue(bar->maximum());
    EXPECT_EQ(editor->env->first, bar->maximum());
    Click(editor->ui->ZoomOut);
    EXPECT_EQ(editor->env->windowWidth, whole);
}

TEST_F(EditorTransport, HidingWhilePlayingStopsAndStoresTheWindow)
{
    OpenTake();
    // The browser wider than the waveform: nothing else makes it so.
    editor->ui->Csplitter->setSizes({700, 0, 300});
    Click(editor->ui->Play);
    ASSERT_TRUE(editor->playing);
    EXPECT_FALSE(editor->ui->DoneEdit->isEnabled()) << "the top row rests while playing";
    // The window's close button.
    editor->close();
    EXPECT_EQ(stops, 1);
    ASSERT_FALSE(shows.isEmpty());
    EXPECT_EQ(shows.last(), -1);
    EXPECT_EQ(hidemes, 1);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(settings->value(QStringLiteral("Geometry/Editor")).toRect(), editor->frameGeometry());
    EXPECT_FALSE(settings->value(QStringLiteral("Geometry/CSplitter")).toByteArray().isEmpty());
    EXPECT_FALSE(settings->value(QStringLiteral("Geometry/AVSplitter")).toByteArray().isEmpty());

    // The next editor opens where this one was, with its splitter.
    const QRect stored = editor->frameGeometry();
    editor.reset();
    shows.clear();
    Open();
    EXPECT_EQ(editor->windowRect, stored);
    const QList<int> sizes = editor->ui->Csplitter->sizes();
    EXPECT_GT(sizes.value(0), sizes.value(2));
}

TEST_F(EditorTransport, NoHideWhileAnEditRenders)
{
    OpenTake();
    editor->busy = true;
    editor->close();
    QTest::keyClick(editor.get(), Qt::Key_Escape);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(hidemes, 0);
    editor->busy = false;
}

} // namespace
