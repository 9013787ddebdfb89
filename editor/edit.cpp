#include "editor/edit.h"

#include "editor/envelope.h"
#include "editor/fileview.h"
#include "editor/slideback.h"
#include "host/playback/playlistfile.h"
#include "host/settings/settingkeys.h"
#include "ui_edit.h"
#include "windowbase/geometrykeys.h"
#include "windowbase/processvalues.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QKeySequence>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>

#include <cstring>

namespace {

// The folder of the work files, beside the phonebooks in the data folder.
constexpr char kWorkFolderName[] = "ZuvoShared";
// The window's place before it was ever stored: corners (0, 20), (600, 400).
const QRect kDefaultRect(QPoint(0, 20), QPoint(600, 400));
constexpr int kNameColumnWidth = 200;
constexpr int kSizeColumn = 1;
constexpr int kTypeColumn = 2;
// Preview over waveform before the user moved the splitter.
constexpr int kPreviewHeight = 200;
constexpr int kWaveformHeight = 100;
constexpr int kWindTickMs = 500;

} // namespace

qint64 Edit::lastShownMs = 0;

Edit::Edit(QSettings& settings, QWidget* parent, EditHost* liveHost)
    : QDialog(parent), host(liveHost), settingsStore(settings)
{
    // The undo and redo stacks start empty (their members); nothing is loaded.
    ui = new Ui::Edit;
    ui->setupUi(this);
    env = ui->env;
    sliderBack = ui->sliderback;
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    windowRect = StoredSetting(&settingsStore, GeometryKey::Editor, kDefaultRect).toRect();

    // Every opening of the editor starts with an empty work folder: the
    // history of the last one ended with it.
    QString data = DataDirectory;
    if (data.isEmpty())
        data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    workFolder = QDir::cleanPath(data + QLatin1Char('/') + QLatin1String(kWorkFolderName));
    QDir(workFolder).removeRecursively();
    undo.Init(workFolder, QStringLiteral("undo_%1.wav"));
    redo.Init(workFolder, QStringLiteral("redo_%1.wav"));
    copy.Init(workFolder, QStringLiteral("copy.wav"));
    temp.Init(workFolder, QStringLiteral("temp.wav"));

    // The actions, the menus that hold them and the file actions' wiring.
    BuildWindowActions();
    BuildEditActions();
    BuildMenus();
    ConnectFileActions();
    currentPath = QStringLiteral(".");

    // The file browser over WAV, BWF and playlist files, without its size and
    // type columns.
    SetupFileView();
    ui->fileView->setColumnWidth(0, kNameColumnWidth);
    ui->fileView->setColumnHidden(kSizeColumn, true);
    ui->fileView->setColumnHidden(kTypeColumn, true);

    // The program gives the playlist view no model.
    ui->Playlistview->hide();

    // The waveform's clicks, time and zoom, and the wind timer of the fast
    // forward and rewind buttons.
    connect(env, &Envelope::Clicked, this, &Edit::Envelope_clicked);
    connect(env, &Envelope::NewTime, this, &Edit::Envelope_NewTime);
    connect(env, &Envelope::NewLength, this, &Edit::Envelope_NewLength);
    connect(env, &Envelope::NewZoomDisplay, this, &Edit::NewZoomDisplay);
    windTimer = new QTimer(this);
    windTimer->setInterval(kWindTickMs);
    connect(windTimer, &QTimer::timeout, this, &Edit::myfasttimer);
    windDirection = 0;

    // The splitters as last left; the video preview's place above the
    // waveform stays hidden until a file with video is loaded.
    ui->Csplitter->restoreState(
        StoredSetting(&settingsStore, GeometryKey::EditorCSplitter, QByteArray()).toByteArray());
    previewPlace = new QWidget(this);
    previewPlace->setObjectName(QStringLiteral("preview"));
    previewPlace->setWindowFlags(previewPlace->windowFlags() | Qt::FramelessWindowHint);
    ui->AVsplitter->insertWidget(0, previewPlace);
    const QByteArray avState = StoredSetting(&settingsStore, GeometryKey::EditorAvSplitter, QByteArray()).toByteArray();
    if (avState.isEmpty() || !ui->AVsplitter->restoreState(avState))
        ui->AVsplitter->setSizes({kPreviewHeight, kWaveformHeight});
    previewPlace->hide();

    Retranslate();
}

Edit::~Edit()
{
    // A file name still open for editing is committed when the dialog leaves
    // the screen, which QDialog's destructor does after this one: the rename
    // check must not run on what is left of the editor then. The open name
    // is dropped, as a cancelled one is.
    if (fileModel)
        fileModel->mayRename = [](const QString&) { return false; };
    // A load still reading lets go of its items before they are freed.
    EndLoads();
    // The stacks delete their work files as they go; the Envelope shows the
    // items until the editor's children go, so it forgets them first.
    loading = true;
    env->SetItems(nullptr, 0, -1);
    FreeItems();
    PlaylistItemClear(&emptyItem);
    delete playlistFile;
    delete ui;
}

void Edit::StoreGeometry()
{
    if (isMaximized())
        return;
    windowRect = frameGeometry();
    StoreSetting(&settingsStore, GeometryKey::Editor, windowRect);
    StoreSetting(&settingsStore, GeometryKey::EditorCSplitter, ui->Csplitter->saveState());
    StoreSetting(&settingsStore, GeometryKey::EditorAvSplitter, ui->AVsplitter->saveState());
}

QString Edit::VideoFileFor(const QString& path)
{
    const QFileInfo info(path);
    return info.absolutePath() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".mp4");
}

void Edit::FreeItems()
{
    for (int32_t i = 0; i < itemCount; ++i)
        PlaylistItemClear(&items[i]);
    delete[] items;
    items = nullptr;
    itemCount = 0;
    currentItem = nullptr;
}

void Edit::ProbeItems()
{
    ProbeItems(items, itemCount);
}

void Edit::ProbeItems(PlaylistItem* items, int32_t count)
{
    RenderRequest request{};
    request.mode = RenderModeProbe;
    request.currentItem = -1;
    request.startMs = -1;
    request.itemCount = count;
    request.items = items;
    Renderer* renderer = nullptr;
    RenderOpen(&renderer, &request);
    RenderClose(&renderer);
}
