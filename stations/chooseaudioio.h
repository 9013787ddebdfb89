// chooseaudioio: the audio device chooser. The reporter picks the audio
// system ("interface": toolkit audio, Wasapi shared or exclusive, an ASIO
// driver), the input and output devices (for a driver the driver's
// channels, in pairs, one by one for left and right, or a single one), the
// channel that feeds a mono stream, the output channels of the return audio
// and the Wasapi latency. Which of these a system offers its module says
// (AudioSystemOptions): the form branches on options, never on a system. The choice lives in the settings group "Audio" and reaches
// the engine host through CLiveLib::NewAudioIO: at construction (the stored
// choice, so the program starts on the user's devices), on OK, on Cancel
// (the choice as it was when the dialog was shown) and for the Cue test.
//
// The Cue test listens to the current choice through the live panel
// (live_cue, connected directly to LiveWindow::on_MicAndCue). The dialog
// watches the sound server's devices: while hidden it says when the chosen
// input or output is unplugged, removed or disabled; while shown it lists
// the devices again.
//
// Made once by the main window and kept; its form is built on the first
// show. GUI thread only.
#pragma once
#include "host/audio/toolkit/audiodevice.h"
#include "host/audioside/audiosystemmodule.h"
#include "host/audioside/systemchoice.h"

#include <QDialog>
#include <QIcon>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class AudioDeviceNotifications;
class AudioSide;
class CLiveLib;
class QMessageBox;
class QSettings;
class QTreeWidget;
class QTreeWidgetItem;

namespace Ui {
class chooseaudioio;
}

constexpr char kSystemDefaultDevice[] = "System default";

// The ASIO channel modes (the index of UseInputsModes and UseOutputsModes).
enum AsioChannelMode : int { AsioStereoMode = 0, AsioDualMode = 1, AsioMonoMode = 2 };

class chooseaudioio : public QDialog {
    Q_OBJECT
public:
    // `host` receives every applied choice, and its audio side lists the
    // systems' drivers and devices; it outlives the dialog.
    chooseaudioio(QWidget* parent, CLiveLib* host, QSettings& settings);
    ~chooseaudioio() override;

    // Where the sibling products' control programs are looked for: the
    // folders for a product folder name ("eKo Control", "Tavi-D Control"),
    // in order. A test puts in folders of its own.
    using ProgramFolders = std::function<QStringList(const QString& productFolder)>;
    static void SetProgramFolders(ProgramFolders folders);

    void Retranslate();
    void setVisible(bool visible) override;

    // The applied choice (the values last handed to the host).
    ZuvoAudioDevice Input;
    ZuvoAudioDevice Output;
    int MonoInput = 0;  // 0 default, 1 left, 2 right, 3 left and right mixed
    int MonoOutput = 0; // 0 both, 1 left, 2 right
    int WasapiLatency = -10; // ms; negative: the default latency is used
    // The chosen system's token (systemchoice.h); stored as StoredAudioText
    // gives it.
    QString Interface;
    int UseInputsMode = AsioStereoMode;
    int UseOutputsMode = AsioStereoMode;
    // The device lists the trees show; a row's item type holds its index.
    QList<ZuvoAudioDevice> inputDevices;
    QList<ZuvoAudioDevice> outputDevices;

Q_SIGNALS:
    // The live panel's answer: false when the listening test did not start.
    bool live_cue(bool on);

public Q_SLOTS:
    void on_OK_clicked();
    void on_Cancel_clicked();
    void on_asio_currentIndexChanged(const QString& text);
    void updatedevices(QString interfaceName);
    void on_AudioInput_currentItemChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    void on_AudioInput_R_currentItemChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    void on_AudioOutput_currentItemChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    void on_AudioOutput_R_currentItemChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    void on_pushButtonEKO_clicked();
    void on_pushButtonTAVID_clicked();
    void on_checkCue_toggled(bool checked);
    void on_valueLatency_editingFinished();
    void on_RadioButtonToggled(bool checked);
    void on_UseInputsModes_activated(int index);
    void on_UseOutputsModes_activated(int index);
    // A device of the sound server changed its state (1 active, 2 disabled,
    // 4 removed, 8 unplugged). The id is not used.
    void DeviceChanged(QString id, QString name, uint newState);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    struct Snapshot {
        QString Interface;
        ZuvoAudioDevice Input, Output;
        int MonoInput = 0, MonoOutput = 0, WasapiLatency = -10, UseInputsMode = 0, UseOutputsMode = 0;
    };
    void ReadStoredChoice();
    // What the form shows for a token, as its system's module says (none
    // without a host).
    AudioSystemOptions OptionsOf(const QString& token) const;
    void BuildForm();
    // On showing: the interface list and the mono radios.
    void FillInterfaces();
    void Refresh();
    void FilterRightChannel(QTreeWidget* left, QTreeWidget* right);
    void CheckSampleRates();
    void SyncCue();
    void Apply();
    void WriteKeys();
    void HandToHost();
    void ApplyToSide(bool output);
    void FillSide(bool output, bool channelRows);
    void RefreshMonoFrame(bool output);
    void StartSiblingProgram(const char* productFolder);
    bool SiblingProgramFound(const char* productFolder) const;
    // The device a row stands for; null when its index is not in the list.
    const ZuvoAudioDevice* DeviceOf(const QTreeWidgetItem* row, bool output) const;
    void RunStateBox();

    Ui::chooseaudioio* ui = nullptr;
    CLiveLib* host_;
    // The host's audio side (null without a host).
    AudioSide* audio_;
    QIcon selectedMark_;
    QIcon blankMark_;
    QRect windowRect_;
    bool formBuilt_ = false;
    Snapshot snapshot_;
    std::unique_ptr<AudioDeviceNotifications> notifications_;
    // The device-state box: one for the program, as the dialog is. It has no
    // parent, so it shows while the dialog is hidden.
    std::unique_ptr<QMessageBox> stateBox_;
    // Set from the notice that brings the box up until it is answered:
    // notices meanwhile only change its text.
    bool stateBoxUp_ = false;
    // The program's settings store, handed down by whoever made this window.
    QSettings& settingsStore;
};
