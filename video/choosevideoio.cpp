/*
 * Fills the video chooser's three linked lists and stores the choice. Showing runs LoadSettings,
 * which reads the stored driver, device, resolution and rate and calls FillInputList. Choosing a
 * device row fills the resolutions, and choosing a resolution fills the rates; each list reselects
 * its stored value when that value is present. A device row's type holds its index into the camera
 * queries or the card inputs, and the later steps look it up again by that index. Camera questions
 * go through LoadingCameraQueries, which loads a camera, waits, asks and unloads it, so filling a
 * list takes time per camera.
 */
#include "video/choosevideoio.h"

#include "ui_choosevideoio.h"

#include "host/settings/settingkeys.h"
#include "video/acceptedformats.h"
#include "video/qtcamera.h"
#include "windowbase/geometrykeys.h"
#include "windowbase/processvalues.h"
#include "windowbase/windowplacement.h"

#include <QCamera>
#include <QCameraInfo>
#include <QMap>

#include <cmath>

namespace {

// Between width and height in a resolution entry.
const char kSizeSeparator[] = " x ";

// "1920 x 1080" gives QSize(1920, 1080); any text without exactly one separator gives an invalid
// QSize.
QSize SizeOfText(const QString& text)
{
    const QStringList parts = text.split(QLatin1String(kSizeSeparator));
    return parts.size() == 2 ? QSize(parts[0].toInt(), parts[1].toInt()) : QSize();
}

QString SizeText(const QSize& size)
{
    return QStringLiteral("%1 x %2").arg(size.width()).arg(size.height());
}

class SystemCameras : public LoadingCameraQueries {
public:
    QStringList Cameras() override
    {
        QStringList names;
        for (const QCameraInfo& info : QCameraInfo::availableCameras())
            names.append(info.description());
        return names;
    }
    QString DefaultCamera() override
    {
        const QCameraInfo info = QCameraInfo::defaultCamera();
        return info.isNull() ? QString() : info.description();
    }

protected:
    // The index counts availableCameras in the order Cameras lists their descriptions, so the two
    // must keep the same order.
    std::unique_ptr<UniversalCamera> MakeCamera(int index) override
    {
        const QList<QCameraInfo> all = QCameraInfo::availableCameras();
        if (index < 0 || index >= all.size())
            return nullptr;
        return std::make_unique<QTCamera>(all.at(index));
    }
};

} // namespace

std::unique_ptr<UniversalCamera> LoadingCameraQueries::LoadedCamera(int index)
{
    std::unique_ptr<UniversalCamera> camera = MakeCamera(index);
    if (!camera)
        return nullptr;
    camera->load();
    // A camera that does not load in time is unloaded here, so callers only ever get a loaded
    // camera or null.
    if (!WaitUntilCameraLoaded(camera.get(), QEventLoop::ExcludeUserInputEvents)) {
        camera->unload();
        return nullptr;
    }
    return camera;
}

bool LoadingCameraQueries::Loads(int index)
{
    std::unique_ptr<UniversalCamera> camera = LoadedCamera(index);
    if (!camera)
        return false;
    camera->unload();
    return true;
}

QList<QCameraViewfinderSettings> LoadingCameraQueries::Settings(int index, const QCameraViewfinderSettings& filter)
{
    // The settings are read while the camera is loaded; it is unloaded again before the list is
    // returned.
    std::unique_ptr<UniversalCamera> camera = LoadedCamera(index);
    if (!camera)
        return {};
    QList<QCameraViewfinderSettings> settings = camera->supportedViewfinderSettings(filter);
    camera->unload();
    return settings;
}

std::unique_ptr<VideoCameraQueries> SystemCameraQueries()
{
    return std::make_unique<SystemCameras>();
}

choosevideoio::choosevideoio(QSettings& settings, QWidget* parent)
    : QDialog(parent), ui(new Ui::choosevideoio), cameras(SystemCameraQueries()), settingsStore(settings)
{
    ui->setupUi(this);
    // Without a stored geometry the dialog keeps its current frame geometry.
    windowRect = StoredSetting(&settingsStore, GeometryKey::ChooseVideoIo, frameGeometry()).toRect();
    ui->driver_o_frame->hide();
    ui->VideoOutput->hide();
}

choosevideoio::~choosevideoio()
{
    delete ui;
}

void choosevideoio::SetCameraQueries(std::unique_ptr<VideoCameraQueries> queries)
{
    // A null argument falls back to the system's cameras, so cameras is never left empty.
    cameras = queries ? std::move(queries) : SystemCameraQueries();
}

QString choosevideoio::RateText(int rate)
{
    // rate is in frames per 1000 s: 29970 gives "29.97" and 15000 gives "15", since 'g' with 6
    // digits drops trailing zeros.
    return QStringLiteral("%1").arg((rate + 0.0005) / 1000, 0, 'g', 6);
}

void choosevideoio::Retranslate()
{
    ui->retranslateUi(this);
    // Hiding makes the next show set the header labels and driver names again in the new language.
    if (isVisible())
        hide();
}

void choosevideoio::showEvent(QShowEvent* event)
{
    ui->VideoInput->setHeaderLabels({tr("Input")});
    ui->VideoOutput->setHeaderLabels({tr("Output")});
    FitRectToScreen(this, windowRect);
    // Runs on every show, so the lists always start from the stored settings, not from an earlier
    // unsaved pick.
    LoadSettings();
    ui->VideoInput->sortItems(0, Qt::AscendingOrder);
    QDialog::showEvent(event);
}

void choosevideoio::hideEvent(QHideEvent* event)
{
    windowRect = frameGeometry();
    StoreSetting(&settingsStore, GeometryKey::ChooseVideoIo, windowRect);
    QDialog::hideEvent(event);
}

void choosevideoio::LoadSettings()
{
    {
        // Blocked so that clearing, adding and selecting entries does not run
        // on_inputdriver_currentIndexChanged while driver is only half set; the list is filled
        // once below.
        const QSignalBlocker blocker(ui->inputdriver);
        ui->inputdriver->clear();
        ui->inputdriver->addItem(tr("System"), QLatin1String(kVideoSystemDriver));
        ui->inputdriver->addItem(tr("Blackmagic"), QLatin1String(kVideoCardDriver));
        device = StoredSetting(&settingsStore, Row(VideoKey::InputDevice)).toString();
        storedResolution = StoredSetting(&settingsStore, Row(VideoKey::InputResolution)).toSize();
        storedRate = StoredSetting(&settingsStore, Row(VideoKey::InputFramerate)).toInt();
        // Without a stored device, the system's default camera is the one preselected.
        if (device.isEmpty())
            device = cameras->DefaultCamera();
        driver = StoredSetting(&settingsStore, Row(VideoKey::InputDriver)).toString();
        const int entry = ui->inputdriver->findData(driver);
        if (entry >= 0)
            ui->inputdriver->setCurrentIndex(entry);
    }
    ui->driver_i_frame->setVisible(ui->inputdriver->count() > 1);
    // Called outside the blocker, so the device, resolution and rate slots all run as the lists
    // are filled.
    FillInputList();
}

void choosevideoio::FillInputList()
{
    ui->VideoInput->clear();
    cardInputs.clear();
    QTreeWidgetItem* current = nullptr;
    // Any other driver value matches neither branch, so the list stays empty.
    if (driver == QLatin1String(kVideoSystemDriver)) {
        const QStringList names = cameras->Cameras();
        for (int k = 0; k < names.size(); ++k) {
            // A camera that does not load gets no row, but the other rows keep their original
            // index k as type, so indices still match Cameras.
            if (!cameras->Loads(k))
                continue;
            auto* row = new QTreeWidgetItem(ui->VideoInput, QStringList(names[k]), k);
            // When two devices share the stored name, the first one is selected.
            if (!current && names[k] == device)
                current = row;
        }
    } else if (driver == QLatin1String(kVideoCardDriver)) {
        cardInputs = GetDeckLinkDevices(kDeckLinkInputs);
        for (int i = 0; i < cardInputs.size(); ++i) {
            auto* row = new QTreeWidgetItem(ui->VideoInput, QStringList(cardInputs[i].displayName), i);
            if (!current && cardInputs[i].displayName == device)
                current = row;
        }
    }
    if (current)
        ui->VideoInput->setCurrentItem(current);
}

QList<QCameraViewfinderSettings> choosevideoio::QueryCameraSettings(int index,
                                                                    const QCameraViewfinderSettings& filter)
{
    return cameras->Settings(index, filter);
}

int choosevideoio::CurrentDeviceIndex() const
{
    // The row's type, set in FillInputList, is the device's index into the list of its driver.
    const QTreeWidgetItem* row = ui->VideoInput->currentItem();
    return row ? row->type() : -1;
}

void choosevideoio::on_VideoInput_currentItemChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous)
{
    if (!current || current == previous)
        return;
    // Clearing the resolutions fires their slot with empty text, which empties the rates as well.
    ui->inputresolution->clear();
    const int index = current->type();
    if (driver == QLatin1String(kVideoSystemDriver)) {
        if (index < 0 || index >= cameras->Cameras().size())
            return;
        // Ordered by width, then height, each size once.
        QMap<QString, QSize> sizes;
        for (const QCameraViewfinderSettings& settings : QueryCameraSettings(index))
            if (isAcceptedPixelFormat(settings.pixelFormat())) {
                const QSize size = settings.resolution();
                // Zero-padded keys sort by width, then height: 640 x 480 becomes "000640000480",
                // and the same size offered in several pixel formats becomes a single entry.
                sizes.insert(QStringLiteral("%1%2").arg(size.width(), 6, 10, QLatin1Char('0'))
                                 .arg(size.height(), 6, 10, QLatin1Char('0')),
                             size);
            }
        for (const QSize& size : sizes)
            ui->inputresolution->addItem(SizeText(size));
    } else if (driver == QLatin1String(kVideoCardDriver)) {
        if (index < 0 || index >= cardInputs.size())
            return;
        const QList<DeckLinkMode>& modes = cardInputs[index].modes;
        // Each entry carries its mode index m as data.
        for (int m = 0; m < modes.size(); ++m)
            ui->inputresolution->addItem(SizeText(modes[m].resolution), m);
    }
    // When the stored size is not offered, the first entry added stays current.
    const int stored = ui->inputresolution->findText(SizeText(storedResolution));
    if (storedResolution.isValid() && stored >= 0)
        ui->inputresolution->setCurrentIndex(stored);
}

void choosevideoio::on_inputresolution_currentIndexChanged(const QString& text)
{
    ui->inputfps->clear();
    const int index = CurrentDeviceIndex();
    // An empty text comes from clearing the list; there is nothing to query then.
    if (text.isEmpty() || index < 0)
        return;
    const QSize size = SizeOfText(text);
    QList<int> rates;
    if (driver == QLatin1String(kVideoSystemDriver)) {
        if (index >= cameras->Cameras().size())
            return;
        QCameraViewfinderSettings filter;
        // Only settings of the chosen resolution are asked for, so each rate listed belongs to
        // that size.
        filter.setResolution(size);
        for (const QCameraViewfinderSettings& settings : QueryCameraSettings(index, filter))
            if (isAcceptedPixelFormat(settings.pixelFormat())) {
                // Rounded: a camera's 29.97 is 29969.99... per 1000 s.
                const int rate = int(std::lround(settings.maximumFrameRate() * 1000));
                // The same rate in several pixel formats is listed once, and the list is then
                // sorted from low to high.
                if (!rates.contains(rate))
                    rates.append(rate);
            }
        std::sort(rates.begin(), rates.end());
    } else if (driver == QLatin1String(kVideoCardDriver)) {
        if (index >= cardInputs.size())
            return;
        // Card rates come in the mode's own order, for every mode of the chosen size.
        for (const DeckLinkMode& mode : cardInputs[index].modes)
            if (mode.resolution == size)
                for (const DeckLinkRate& rate : mode.rates)
                    rates.append(rate.frameRate);
    }
    for (int rate : rates)
        ui->inputfps->addItem(RateText(rate), rate);
    // The stored rate is matched by its value in frames per 1000 s, not by its text.
    const int stored = ui->inputfps->findData(storedRate);
    if (stored >= 0)
        ui->inputfps->setCurrentIndex(stored);
}

void choosevideoio::on_inputdriver_currentIndexChanged(const QString&)
{
    const QString chosen = ui->inputdriver->currentData().toString();
    // The selection can be set again to the same driver; the list is rebuilt only when the driver
    // really changes.
    if (chosen == driver)
        return;
    driver = chosen;
    FillInputList();
}

void choosevideoio::SaveSettings()
{
    StoreSetting(&settingsStore, Row(VideoKey::InputDriver), driver);
    QString chosen;
    const int index = CurrentDeviceIndex();
    if (index >= 0) {
        if (driver == QLatin1String(kVideoSystemDriver)) {
            const QStringList names = cameras->Cameras();
            // An index past the current camera list falls back to the default camera's
            // description.
            chosen = index < names.size() ? names[index] : cameras->DefaultCamera();
        } else if (driver == QLatin1String(kVideoCardDriver) && index < cardInputs.size()) {
            chosen = cardInputs[index].displayName;
        }
    }
    // Without a current row an empty device is stored, which LoadSettings later replaces with the
    // default camera.
    StoreSetting(&settingsStore, Row(VideoKey::InputDevice), chosen);
    if (ui->inputresolution->currentIndex() >= 0)
        StoreSetting(&settingsStore, Row(VideoKey::InputResolution), SizeOfText(ui->inputresolution->currentText()));
    if (ui->inputfps->currentIndex() >= 0)
        StoreSetting(&settingsStore, Row(VideoKey::InputFramerate), ui->inputfps->currentData().toInt());
}

void choosevideoio::on_OK_clicked()
{
    SaveSettings();
    hide();
}

void choosevideoio::on_Cancel_clicked()
{
    // Cancel stores nothing; the next show reloads the stored values.
    hide();
}
