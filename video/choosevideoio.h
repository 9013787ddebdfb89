// choosevideoio: the video chooser ("Choose Video"). The reporter picks the
// camera driver ("System" for the system's cameras, "Blackmagic" for
// capture-card inputs), the device, its resolution and its frame rate; OK
// stores them in the settings group "Video", which the viewfinder reads
// whenever it makes a camera. The output side of the form stays hidden.
//
// Made once by the main window and shown from its video settings action.
// GUI thread only; listing and querying cameras loads each one briefly and
// the dialog waits while it does.
#pragma once
#include "video/decklink/decklinkdevices.h"
#include "video/universalcamera.h"

#include <QCameraViewfinderSettings>
#include <QDialog>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <memory>

class QSettings;
class QTreeWidgetItem;

namespace Ui {
class choosevideoio;
}

// The chooser's questions about the system's cameras, in one place so a
// test can answer them: the cameras by index (their descriptions), the
// default camera, whether a camera loads, and the settings it offers.
class VideoCameraQueries {
public:
    virtual ~VideoCameraQueries() = default;
    virtual QStringList Cameras() = 0;
    // The default camera's description; empty when there is none.
    virtual QString DefaultCamera() = 0;
    // True when camera `index`, loaded for a moment, reached the loaded state.
    virtual bool Loads(int index) = 0;
    // The settings camera `index` offers that match filter; empty when it
    // does not load.
    virtual QList<QCameraViewfinderSettings> Settings(int index, const QCameraViewfinderSettings& filter) = 0;
};

// Loads and Settings answered by a camera made for the question, asked once
// it has loaded: the system's cameras load in the background and offer no
// settings until then. The dialog waits (at most kCameraLoadWaitMs, processing
// events other than the user's) while one loads.
class LoadingCameraQueries : public VideoCameraQueries {
public:
    bool Loads(int index) override;
    QList<QCameraViewfinderSettings> Settings(int index, const QCameraViewfinderSettings& filter) override;

protected:
    // Camera `index`, not yet loaded; null when there is none.
    virtual std::unique_ptr<UniversalCamera> MakeCamera(int index) = 0;

private:
    // Camera `index` once loaded; null when it failed or did not load in time.
    std::unique_ptr<UniversalCamera> LoadedCamera(int index);
};

// The real answers: QCameraInfo's cameras, each asked through a QTCamera.
std::unique_ptr<VideoCameraQueries> SystemCameraQueries();

class choosevideoio : public QDialog {
    Q_OBJECT
public:
    explicit choosevideoio(QSettings& settings, QWidget* parent = nullptr);
    ~choosevideoio() override;

    // Replaces the system's cameras (tests); null restores them.
    void SetCameraQueries(std::unique_ptr<VideoCameraQueries> queries);

    void Retranslate();
    void LoadSettings();
    void FillInputList();
    void SaveSettings();
    // The text of a rate in frames per 1000 s: "15", "29.97".
    static QString RateText(int rate);

    QString currentDriver() const { return driver; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

public Q_SLOTS:
    void on_OK_clicked();
    void on_Cancel_clicked();
    void on_inputdriver_currentIndexChanged(const QString& text);
    void on_VideoInput_currentItemChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    void on_inputresolution_currentIndexChanged(const QString& text);

private:
    QList<QCameraViewfinderSettings> QueryCameraSettings(int index,
                                                         const QCameraViewfinderSettings& filter = {});
    // The row's device index, or -1 without a current row.
    int CurrentDeviceIndex() const;

    Ui::choosevideoio* ui;
    std::unique_ptr<VideoCameraQueries> cameras;
    QList<DeckLinkDevice> cardInputs; // the "Blackmagic" list's devices
    QString driver;
    QString device;
    QSize storedResolution;
    int storedRate = 0; // frames per 1000 s
    QRect windowRect;
    // The program's settings store, handed down by whoever made this window.
    QSettings& settingsStore;
};
