/*
 * Lets the user choose the audio system, the input and output devices or driver channels, the mono
 * handling and the WASAPI latency, and hands that choice to the host and the settings store. The
 * constructor reads the stored keys and passes them to the host right away. The form itself is
 * built only when the dialog is first shown. While it is open, each change of list or mode relists
 * devices through updatedevices and FillSide, and Refresh then recomputes the mono frames, the
 * sibling product rows, OK, the sample-rate check and the Cue test. Apply copies the form into the
 * public fields, writes the keys and calls the host; Cancel restores the snapshot taken in
 * showEvent the same way.
 */
#include "stations/chooseaudioio.h"

#include "host/audio/audiodevicenotifications.h"
#include "host/livehost.h"
#include "host/settings/settingkeys.h"
#include "ui_chooseaudioio.h"
#include "windowbase/geometrykeys.h"
#include "windowbase/messagebox.h"
#include "windowbase/processvalues.h"
#include "windowbase/windowplacement.h"

#include <QHideEvent>
#include <QMessageBox>
#include <QPixmap>
#include <QProcess>
#include <QSettings>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QStandardPaths>

namespace {

// The settings keys of the choice (group "Audio").
const char kInterfaceKey[] = "Audio/Interface";
// When the interface key is missing, ReadStoredChoice falls back on this key's value, and then on
// the off token.
const char kAsioDriverKey[] = "Audio/ASIODriver"; // older; only read
const char kInputKey[] = "Audio/Input";
const char kOutputKey[] = "Audio/Output";
const char kMonoInputKey[] = "Audio/MonoInput";
const char kMonoOutputKey[] = "Audio/MonoOutput";
const char kUseInputsModeKey[] = "Audio/UseInputsMode";
const char kUseOutputsModeKey[] = "Audio/UseOutputsMode";
const char kWasapiLatencyKey[] = "Audio/WasapiLatency";
// A stored device name holding this word names a primary driver of old
// installations: the system default is used instead.
const char kPrimaryWord[] = "Primary";
// The older layout stored an ASIO input's channel names in "Audio/Input",
// joined by this.
const char kOldChannelSeparator[] = " , ";
// A negative latency stands for the default setting; its magnitude is what the latency field
// shows, so -10 shows "10" with Default checked.
constexpr int kDefaultWasapiLatency = -10;
// The blank mark keeps unmarked rows aligned with the marked one.
constexpr int kMarkSize = 24;
// The longest time, in milliseconds, StartSiblingProgram blocks waiting for a sibling program to
// start.
constexpr int kProgramStartMs = 30000;
// The argument the sibling products' control programs are started with.
const char kSiblingArgument[] = "zuvo";
const char kEkoFolder[] = "eKo Control";
const char kTaviFolder[] = "Tavi-D Control";

// The keys of one side: "Audio/InputChn1" and so on.
QString ChannelKey(bool output, int channel, bool name)
{
    // Channel 0 adds no number and name adds "Name": (false, 0, false) gives "Audio/InputChn",
    // (false, 1, false) gives "Audio/InputChn1", and (true, 2, true) gives "Audio/OutputChn2Name".
    return QStringLiteral("Audio/%1Chn%2%3")
        .arg(QLatin1String(output ? "Output" : "Input"), channel > 0 ? QString::number(channel) : QString(),
             QLatin1String(name ? "Name" : ""));
}

// The default lookup: the three folders searched for a product's control program, all on the drive
// of the applications folder.
QStringList DefaultProgramFolders(const QString& productFolder)
{
    // The drive of the user's applications folder; here the file system's
    // root, which has no drive letter.
    QString drive = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation).left(1);
    // For example, an applications folder "C:/Users/x/Apps" gives "C", so the folders become
    // "C:/eKo Control", "C:/Program Files (x86)/eKo Control" and "C:/Program Files/eKo Control"; a
    // path starting with "/" gives "/eKo Control" and so on.
    const QString root = drive == QLatin1String("/") ? QString() : drive + QLatin1Char(':');
    return {root + QLatin1Char('/') + productFolder, root + QStringLiteral("/Program Files (x86)/") + productFolder,
            root + QStringLiteral("/Program Files/") + productFolder};
}

// A function-local static, so the lookup exists before its first use; SetProgramFolders replaces
// it and SiblingProgramFound and StartSiblingProgram call it.
chooseaudioio::ProgramFolders& ProgramFolderLookup()
{
    static chooseaudioio::ProgramFolders lookup = DefaultProgramFolders;
    return lookup;
}

// Each tree row's type is UserType plus the index of its device in inputDevices or outputDevices,
// so the index survives sorting; a null row gives -1, which DeviceOf turns into no device.
int DeviceIndex(const QTreeWidgetItem* row)
{
    return row ? row->type() - QTreeWidgetItem::UserType : -1;
}

// A device's channel names joined for its row.
QString ChannelText(const ZuvoAudioDevice& device)
{
    // Example: channels "L" and "R" give the row text "L, R".
    QStringList names;
    for (const AudioChannel& channel : device.channels)
        names.append(channel.name);
    return names.join(QStringLiteral(", "));
}

QString FirstChannelName(const ZuvoAudioDevice& device)
{
    // Empty for a device without channels, so name comparisons against it never match a stored
    // non-empty name.
    return device.channels.isEmpty() ? QString() : device.channels.first().name;
}

// While listing devices: the channels a side keeps for its mode.
void FitChannels(ZuvoAudioDevice* device, bool driverChannels, int mode)
{
    // Driver-channel systems keep two slots except in mono mode, where they keep one; other
    // systems always keep at least two. A missing slot is filled with index -1 and an empty name,
    // so later code that reads channels[1] finds one.
    const AudioChannel placeholder{-1, QString()};
    if (driverChannels) {
        if (device->channels.size() < 2 && mode != AsioMonoMode)
            device->channels.append(placeholder);
        else if (device->channels.size() > 1 && mode == AsioMonoMode)
            device->channels.removeLast();
    } else if (device->channels.size() < 2) {
        device->channels.append(placeholder);
    }
}

} // namespace

void chooseaudioio::SetProgramFolders(ProgramFolders folders)
{
    // An empty function restores the default lookup, so ProgramFolderLookup never holds an empty
    // function.
    ProgramFolderLookup() = folders ? std::move(folders) : ProgramFolders(DefaultProgramFolders);
}

// --- Construction: the stored choice, applied at once ----------------------

chooseaudioio::chooseaudioio(QWidget* parent, CLiveLib* host, QSettings& settings)
    : QDialog(parent), host_(host), audio_(host ? &host->Audio() : nullptr),
      notifications_(std::make_unique<AudioDeviceNotifications>()), settingsStore(settings)
{
    // The object name is set before the dialog is shown, and ui exists only once BuildForm has
    // run: everything done here works without the form.
    setObjectName(QStringLiteral("chooseaudioio"));
    // The notifications object hands each notice to this thread itself.
    connect(notifications_.get(), &AudioDeviceNotifications::DeviceChanged, this, &chooseaudioio::DeviceChanged);
    // The marker shown in the chosen row; rows that are not chosen get blankMark_ of the same
    // size.
    selectedMark_ = QIcon(QStringLiteral(":/Selected"));
    QPixmap blank(kMarkSize, kMarkSize);
    // A fully transparent pixmap, so the blank mark takes up space but shows nothing.
    blank.fill(QColor(0, 0, 0, 0));
    blankMark_ = QIcon(blank);
    // The stored choice is read and handed to the host at once, so the host's audio is set up
    // before the dialog is ever opened.
    ReadStoredChoice();
    HandToHost();
}

chooseaudioio::~chooseaudioio()
{
    // ui is made by BuildForm; the dialog that owns it deletes it.
    delete ui;
}

void chooseaudioio::ReadStoredChoice()
{
    // Defaults first: every StoredSetting below falls back on these values when its key is
    // missing, and the channel loop writes channels[0] and channels[1] of these fresh devices.
    Interface = QLatin1String(kAudioOff);
    Input = ZuvoAudioDevice(true);
    Output = ZuvoAudioDevice(true);
    // The fallback chain: the interface key, then the older ASIO driver key, then the off token.
    const QVariant asioDriver = StoredSetting(&settingsStore, kAsioDriverKey, Interface);
    const QString storedInterface = StoredSetting(&settingsStore, kInterfaceKey, asioDriver).toString();
    Interface = StoredAudioToken(storedInterface);
    // MonoInput selects 0 mono, 1 left, 2 right or 3 mix, and MonoOutput 0 both, 1 left or 2
    // right, in the order FillInterfaces and Apply use.
    MonoInput = StoredSetting(&settingsStore, kMonoInputKey, 0).toInt();
    MonoOutput = StoredSetting(&settingsStore, kMonoOutputKey, 0).toInt();
    const QString storedInput = StoredSetting(&settingsStore, kInputKey, Input.name).toString();
    const QString storedOutput = StoredSetting(&settingsStore, kOutputKey, Output.name).toString();
    if (!storedInput.contains(QLatin1String(kPrimaryWord)))
        Input.name = storedInput;
    if (!storedOutput.contains(QLatin1String(kPrimaryWord)))
        Output.name = storedOutput;
    UseInputsMode = StoredSetting(&settingsStore, kUseInputsModeKey, 0).toInt();
    UseOutputsMode = StoredSetting(&settingsStore, kUseOutputsModeKey, 0).toInt();

    // Channel names stored as the words "Left" and "Right" (in the language
    // of the time) are the toolkit's "L" and "R".
    const auto channelName = [](const QString& stored) {
        if (stored == tr("Left"))
            return QStringLiteral("L");
        if (stored == tr("Right"))
            return QStringLiteral("R");
        return stored;
    };
    // The first loop pass reads the input keys and the second the output keys.
    for (bool output : {false, true}) {
        ZuvoAudioDevice& device = output ? Output : Input;
        // The newer layout is recognised by the first channel key; without it the older layout
        // below is tried.
        if (settingsStore.contains(ChannelKey(output, 1, false))) {
            // "Audio/InputChn" (no number) holds a single channel index, and -1 there counts as 0.
            // It is the default for the first channel, and that value plus one for the second.
            int single = StoredSetting(&settingsStore, ChannelKey(output, 0, false), 0).toInt();
            if (single == -1)
                single = 0;
            // Example for the output: "Audio/OutputChn" = 4 with no "Audio/OutputChn1Name" gives
            // the first channel index from OutputChn1 (4 when missing) and the name "4".
            const int first = StoredSetting(&settingsStore, ChannelKey(output, 1, false), single).toInt();
            // The output's name keys fall back on the channel number as text.
            const QString firstNumber = output ? QString::number(single) : QString();
            const QString firstName = StoredSetting(&settingsStore, ChannelKey(output, 1, true), firstNumber).toString();
            device.channels[0] = AudioChannel{first, channelName(firstName)};
            // A second channel is kept only when its name key exists. Otherwise the device is cut
            // to one channel, matching how WriteKeys removes both second-channel keys.
            if (settingsStore.contains(ChannelKey(output, 2, true))) {
                const int second = StoredSetting(&settingsStore, ChannelKey(output, 2, false), single + 1).toInt();
                const QString secondNumber = output ? QString::number(single + 1) : QString();
                const QString secondName =
                    StoredSetting(&settingsStore, ChannelKey(output, 2, true), secondNumber).toString();
                device.channels[1] = AudioChannel{second, channelName(secondName)};
            } else {
                device.channels.removeLast();
            }
        } else if (OptionsOf(Interface).driverChannels) {
            // The stored interface is the driver's name.
            const QStringList names = device.name.split(QLatin1String(kOldChannelSeparator));
            device.channels[0].name = channelName(names.value(0));
            if (names.size() > 1)
                device.channels[1].name = channelName(names.value(1));
            device.name = storedInterface;
        }
    }
    // Negative means the default latency, positive a custom one; see BuildForm and Apply.
    WasapiLatency = StoredSetting(&settingsStore, kWasapiLatencyKey, kDefaultWasapiLatency).toInt();
}

AudioSystemOptions chooseaudioio::OptionsOf(const QString& token) const
{
    // Without a host every option is the default of AudioSystemOptions, so the driver-channel,
    // latency and one-rate branches depend on what that default holds.
    return audio_ ? audio_->Options(token) : AudioSystemOptions();
}

void chooseaudioio::HandToHost()
{
    // The host receives the public fields as they stand; ReadStoredChoice, Apply and Cancel all
    // end here.
    if (host_)
        host_->NewAudioIO(Interface, Input, Output, MonoInput, MonoOutput, WasapiLatency);
}

// --- Showing and hiding --------------------------------------------------------

void chooseaudioio::BuildForm()
{
    // Built once: setVisible calls this only while formBuilt_ is false, and every method that
    // touches ui first checks formBuilt_ or runs only when the form is visible.
    ui = new Ui::chooseaudioio;
    ui->setupUi(this);
    formBuilt_ = true;
    // The sample-rate warnings and the sibling rows start hidden; CheckSampleRates and Refresh
    // show them when they apply.
    ui->label_input_fs->hide();
    ui->label_output_fs->hide();
    ui->eko_frame->hide();
    ui->tavi_frame->hide();
    (WasapiLatency > 0 ? ui->radioButtonCustom : ui->radioButtonDefault)->setChecked(true);
    ui->valueLatency->setText(QString::number(std::abs(WasapiLatency)));
    // The stored window rectangle, or the current frame geometry when none is stored; showEvent
    // fits it to the screen and hideEvent stores it again.
    windowRect_ = StoredSetting(&settingsStore, GeometryKey::ChooseAudioIo, frameGeometry()).toRect();
    // clicked passes the clicked button's new checked state, so on_RadioButtonToggled reacts only
    // to the button being checked.
    for (QRadioButton* radio : {ui->radioButtonDefault, ui->radioButtonCustom, ui->mono, ui->left, ui->right, ui->mix,
                                ui->left_out, ui->right_out, ui->both_out})
        connect(radio, &QRadioButton::clicked, this, &chooseaudioio::on_RadioButtonToggled);
}

void chooseaudioio::setVisible(bool visible)
{
    // The form is made before the dialog shows its children.
    if (visible && !formBuilt_)
        BuildForm();
    // The base class does the actual showing or hiding, so showEvent below runs only after the
    // form exists.
    QDialog::setVisible(visible);
}

void chooseaudioio::showEvent(QShowEvent* event)
{
    // The values Cancel restores, taken on every show; changes made since then by Apply during a
    // Cue test are undone by Cancel.
    snapshot_ = Snapshot{Interface, Input, Output, MonoInput, MonoOutput, WasapiLatency, UseInputsMode, UseOutputsMode};
    FitRectToScreen(this, windowRect_);
    // Fills the interface list, which then relists the devices for the current interface.
    FillInterfaces();
    QDialog::showEvent(event);
}

void chooseaudioio::FillInterfaces()
{
    {
        // The entries go in without their change signal: the current one is
        // listed once, when the list stands.
        const QSignalBlocker blocker(ui->asio);
        // Clearing the combo box would otherwise fire the index-change handler for every step of
        // the refill.
        ui->asio->clear();
        // The mode boxes are set from the stored modes before the devices are listed, since
        // updatedevices reads their indexes.
        ui->UseInputsModes->setCurrentIndex(UseInputsMode);
        ui->UseOutputsModes->setCurrentIndex(UseOutputsMode);
        const QList<AudioSystemChoice> choices = audio_ ? audio_->Choices() : QList<AudioSystemChoice>();
        // Every system here has the shared and exclusive modes: "Off" (toolkit
        // audio on systems without them) is never offered.
        ui->label_asio->setText(tr("Interface"));
        // Example: a stored off token becomes the toolkit audio system, so the list opens on it.
        if (Interface == QLatin1String(kAudioOff))
            Interface = QLatin1String(kToolkitAudioSystem);
        for (const AudioSystemChoice& choice : choices)
            ui->asio->addItem(choice.text, choice.token);
        // A driver that is gone matches nothing: the first entry stays.
        const int current = ui->asio->findData(Interface);
        // The stored interface is looked up by its token, the item data, not by the shown text.
        ui->asio->setCurrentIndex(current >= 0 ? current : 0);
    }
    // Called by hand once the signals are unblocked, so the devices are listed exactly once for
    // the chosen interface.
    on_asio_currentIndexChanged(ui->asio->currentText());
    // With fewer than two systems there is nothing to choose, so the interface frame is hidden.
    ui->asioframe->setVisible(ui->asio->count() >= 2);

    QRadioButton* const monoInputs[] = {ui->mono, ui->left, ui->right, ui->mix};
    QRadioButton* const monoOutputs[] = {ui->both_out, ui->left_out, ui->right_out};
    // The stored values are clamped to the buttons that exist, so a stored 7 checks mix and a
    // stored -1 checks mono.
    monoInputs[qBound(0, MonoInput, 3)]->setChecked(true);
    monoOutputs[qBound(0, MonoOutput, 2)]->setChecked(true);
}

void chooseaudioio::hideEvent(QHideEvent* event)
{
    if (formBuilt_) {
        // The geometry is kept in the field for the next show and written to the settings store at
        // the same time.
        windowRect_ = frameGeometry();
        settingsStore.setValue(QLatin1String(GeometryKey::ChooseAudioIo), windowRect_);
        // Ends a running Cue test (toggled sends live_cue with false).
        ui->checkCue->setChecked(false);
    }
    // Runs whether or not the form was ever built.
    QDialog::hideEvent(event);
}

void chooseaudioio::Retranslate()
{
    // Before the form exists there is nothing to translate; BuildForm later sets up its texts in
    // the current language.
    if (!formBuilt_)
        return;
    // retranslateUi rewrites the designer's texts; the texts set in code are rebuilt by the calls
    // below.
    ui->retranslateUi(this);
    if (isVisible()) {
        // The interface list and the channel texts in the new language; the
        // snapshot for Cancel stays the one taken when the dialog was shown.
        FillInterfaces();
        Refresh();
    }
}

// --- Listing devices ---------------------------------------------------------------

void chooseaudioio::on_asio_currentIndexChanged(const QString& text)
{
    // A cleared list gives an empty text; no system is chosen then, so nothing is listed.
    if (text.isEmpty())
        return;
    // The interface is passed by its token, the item data.
    updatedevices(ui->asio->currentData().toString());
    Refresh();
}

void chooseaudioio::on_UseInputsModes_activated(int index)
{
    // The mode is read back from the box itself inside updatedevices.
    Q_UNUSED(index);
    updatedevices(ui->asio->currentData().toString());
    Refresh();
}

void chooseaudioio::on_UseOutputsModes_activated(int index)
{
    Q_UNUSED(index);
    updatedevices(ui->asio->currentData().toString());
    Refresh();
}

void chooseaudioio::updatedevices(QString interfaceName)
{
    // Called from DeviceChanged and from the list handlers; without a form there are no lists to
    // fill.
    if (!formBuilt_)
        return;
    // The Cue test stays off until Refresh, through SyncCue, enables it again when OK is enabled.
    ui->checkCue->setEnabled(false);
    const AudioSystemOptions options = OptionsOf(interfaceName);
    const bool channels = options.driverChannels;
    ui->UseInputsModes->setVisible(channels);
    ui->UseOutputsModes->setVisible(channels);
    // The channel slots of the current choice are fitted to the mode before FillSide compares
    // against them.
    FitChannels(&Input, channels, ui->UseInputsModes->currentIndex());
    FitChannels(&Output, channels, ui->UseOutputsModes->currentIndex());

    // Dual mode alone shows the second tree of a side, where the right channel is picked.
    const bool inputDual = channels && ui->UseInputsModes->currentIndex() == AsioDualMode;
    const bool outputDual = channels && ui->UseOutputsModes->currentIndex() == AsioDualMode;
    ui->AudioInput->setHeaderLabels({inputDual ? tr("Input for Left") : tr("Input"), tr("Channel")});
    ui->AudioInput_R->setHeaderLabels({tr("Input for Right"), tr("Channel")});
    ui->AudioInput_R->setVisible(inputDual);
    ui->AudioOutput->setHeaderLabels({outputDual ? tr("Output for Left") : tr("Output"), tr("Channel")});
    ui->AudioOutput_R->setHeaderLabels({tr("Output for Right"), tr("Channel")});
    ui->AudioOutput_R->setVisible(outputDual);

    // The lists are the server's as they are now.
    if (audio_)
        audio_->Refresh(interfaceName);
    ui->frameWasapiLatency->setVisible(options.latency);
    // The third argument is true for any mode other than the first entry of the mode box.
    inputDevices = audio_ ? audio_->Devices(false, interfaceName, ui->UseInputsModes->currentIndex() > 0)
                          : QList<ZuvoAudioDevice>();
    outputDevices = audio_ ? audio_->Devices(true, interfaceName, ui->UseOutputsModes->currentIndex() > 0)
                           : QList<ZuvoAudioDevice>();
    // Both sides are filled with the same column rule.
    FillSide(false, channels);
    FillSide(true, channels);
}

void chooseaudioio::FillSide(bool output, bool channelRows)
{
    QTreeWidget* left = output ? ui->AudioOutput : ui->AudioInput;
    QTreeWidget* right = output ? ui->AudioOutput_R : ui->AudioInput_R;
    const QList<ZuvoAudioDevice>& devices = output ? outputDevices : inputDevices;
    const ZuvoAudioDevice& chosen = output ? Output : Input;
    // Driver-channel rows show the channel column, the others the device column; the other column
    // is hidden in both trees.
    const int shownColumn = channelRows ? 1 : 0;
    // The rows are made current without the selection handlers: the caller
    // refreshes once the whole list stands.
    const QSignalBlocker leftBlocker(left);
    const QSignalBlocker rightBlocker(right);
    left->clear();
    right->clear();
    for (QTreeWidget* tree : {left, right}) {
        tree->setColumnHidden(shownColumn, false);
        tree->setColumnHidden(1 - shownColumn, true);
    }
    for (int i = 0; i < devices.size(); ++i) {
        const ZuvoAudioDevice& device = devices[i];
        const QStringList texts{device.name, ChannelText(device)};
        // The type carries the device index, so DeviceOf still finds the device after sortItems
        // reorders the rows.
        auto* leftRow = new QTreeWidgetItem(left, texts, QTreeWidgetItem::UserType + i);
        auto* rightRow = new QTreeWidgetItem(right, texts, QTreeWidgetItem::UserType + i);
        // A row is marked only when both the device name and its first channel name match the
        // stored choice's channel 0 (left) or channel 1 (right).
        const bool sameDevice = device.name == chosen.name;
        const bool leftMarked = sameDevice && !chosen.channels.isEmpty() && FirstChannelName(device) == chosen.channels[0].name;
        const bool rightMarked =
            sameDevice && chosen.channels.size() >= 2 && FirstChannelName(device) == chosen.channels[1].name;
        leftRow->setIcon(shownColumn, leftMarked ? selectedMark_ : blankMark_);
        rightRow->setIcon(shownColumn, rightMarked ? selectedMark_ : blankMark_);
        if (leftMarked)
            left->setCurrentItem(leftRow);
        // The chosen right channel is current too, so that an unchanged
        // choice in dual mode can be confirmed as it stands.
        if (rightMarked)
            right->setCurrentItem(rightRow);
    }
    for (QTreeWidget* tree : {left, right}) {
        // Sorting comes after marking and making rows current, so it never changes which row is
        // current.
        tree->sortItems(shownColumn, Qt::AscendingOrder);
        tree->resizeColumnToContents(shownColumn);
    }
    // The right tree is filtered against the row just made current on the left.
    FilterRightChannel(left, right);
}

// --- Refresh -----------------------------------------------------------------------------

const ZuvoAudioDevice* chooseaudioio::DeviceOf(const QTreeWidgetItem* row, bool output) const
{
    // A row with no device, or an index beyond the list after a relist, gives null.
    const QList<ZuvoAudioDevice>& devices = output ? outputDevices : inputDevices;
    const int index = DeviceIndex(row);
    return index >= 0 && index < devices.size() ? &devices[index] : nullptr;
}

void chooseaudioio::RefreshMonoFrame(bool output)
{
    QTreeWidget* left = output ? ui->AudioOutput : ui->AudioInput;
    QTreeWidget* right = output ? ui->AudioOutput_R : ui->AudioInput_R;
    // The left name is the left device's first channel; the right name is its second channel, or
    // the first channel of the right tree's current device when that tree is shown.
    QString leftName, rightName;
    if (const ZuvoAudioDevice* device = DeviceOf(left->currentItem(), output)) {
        leftName = FirstChannelName(*device);
        if (device->channels.size() == 2)
            rightName = device->channels[1].name;
    }
    if (!right->isHidden() && right->currentItem()) {
        const ZuvoAudioDevice* device = DeviceOf(right->currentItem(), output);
        rightName = device ? FirstChannelName(*device) : QString();
    }
    QFrame* frame = output ? ui->MonoOutputframe : ui->MonoInputframe;
    // Without two names there is no left/right choice, so the side's mono frame is hidden.
    if (leftName.isEmpty() || rightName.isEmpty()) {
        frame->hide();
        return;
    }
    // Example: left "L" and right "R" label the buttons "L" and "R", and the input's mix button
    // "L+R".
    if (output) {
        ui->left_out->setText(leftName);
        ui->right_out->setText(rightName);
    } else {
        ui->left->setText(leftName);
        ui->right->setText(rightName);
        ui->mix->setText(leftName + QLatin1Char('+') + rightName);
    }
    frame->show();
}

void chooseaudioio::Refresh()
{
    // Every step below reads the form's widgets.
    if (!formBuilt_)
        return;
    RefreshMonoFrame(false);
    RefreshMonoFrame(true);

    // The sibling products' rows: their names carry the product's name.
    bool eko = false, tavi = false;
    // Each of the four trees with the side whose device list its rows index.
    const struct {
        QTreeWidget* tree;
        bool output;
    } trees[] = {{ui->AudioInput, false}, {ui->AudioInput_R, false}, {ui->AudioOutput, true}, {ui->AudioOutput_R, true}};
    for (const auto& t : trees) {
        // A hidden right tree does not count, even with a current row left over.
        if (t.tree->isHidden())
            continue;
        const ZuvoAudioDevice* device = DeviceOf(t.tree->currentItem(), t.output);
        if (!device)
            continue;
        // The device name and its first channel name are searched together, without regard to
        // case.
        const QString text = device->name + FirstChannelName(*device);
        // The eKo row is offered only for an input; the Tavi-D row for an input or an output.
        if (!t.output && (text.contains(QLatin1String("eKo"), Qt::CaseInsensitive) ||
                          text.contains(QStringLiteral("\u00b5Ko"), Qt::CaseInsensitive)))
            eko = true;
        if (text.contains(QLatin1String("Tavi-D"), Qt::CaseInsensitive))
            tavi = true;
    }
    // Only a product whose control program is installed gets its row.
    ui->eko_frame->setVisible(eko && SiblingProgramFound(kEkoFolder));
    ui->tavi_frame->setVisible(tavi && SiblingProgramFound(kTaviFolder));

    // A hidden right tree needs no choice; a shown one needs a current row.
    const auto rightChosen = [](QTreeWidget* right) { return right->isHidden() || right->currentItem() != nullptr; };
    // OK needs a current row in both left trees and in every shown right tree.
    ui->OK->setEnabled(ui->AudioInput->currentItem() && ui->AudioOutput->currentItem() &&
                       rightChosen(ui->AudioInput_R) && rightChosen(ui->AudioOutput_R));
    // CheckSampleRates may disable OK again, and SyncCue then bases the Cue test on OK, so this
    // order is needed.
    CheckSampleRates();
    SyncCue();
}

void chooseaudioio::FilterRightChannel(QTreeWidget* left, QTreeWidget* right)
{
    const QTreeWidgetItem* chosen = left->currentItem();
    if (!chosen)
        return;
    // All rows of one ASIO driver carry its name: the prefix keeps them, and
    // the row of the channel chosen on the left is the one left out.
    QStringList words = chosen->text(0).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (!words.isEmpty())
        words.removeLast();
    const QString prefix = words.join(QLatin1Char(' '));
    for (int i = 0; i < right->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = right->topLevelItem(i);
        // The chosen device itself is compared by its index, not by its text.
        const bool usable = DeviceIndex(row) != DeviceIndex(chosen) && row->text(0).startsWith(prefix);
        row->setDisabled(!usable);
        if (!usable) {
            row->setSelected(false);
            // A right channel that is now the left one is no choice: the
            // change refreshes, so OK waits for another.
            if (right->currentItem() == row)
                right->setCurrentItem(nullptr);
        }
    }
}

// The right tree is filtered after Refresh; a right row cleared here changes that tree's current
// item, and its own handler refreshes again.
void chooseaudioio::on_AudioInput_currentItemChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous)
{
    Q_UNUSED(current);
    Q_UNUSED(previous);
    Refresh();
    FilterRightChannel(ui->AudioInput, ui->AudioInput_R);
}

void chooseaudioio::on_AudioOutput_currentItemChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous)
{
    Q_UNUSED(current);
    Q_UNUSED(previous);
    Refresh();
    FilterRightChannel(ui->AudioOutput, ui->AudioOutput_R);
}

// The right tree's choice alters the mono frames, OK and the Cue test, and does not filter
// anything.
void chooseaudioio::on_AudioInput_R_currentItemChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous)
{
    Q_UNUSED(current);
    Q_UNUSED(previous);
    Refresh();
}

void chooseaudioio::on_AudioOutput_R_currentItemChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous)
{
    Q_UNUSED(current);
    Q_UNUSED(previous);
    Refresh();
}

void chooseaudioio::CheckSampleRates()
{
    // The warnings are hidden first, so they show only while a mismatch exists.
    ui->label_input_fs->hide();
    ui->label_output_fs->hide();
    // Only systems marked oneRate need input and output to share one sample rate.
    if (!OptionsOf(ui->asio->currentData().toString()).oneRate)
        return;
    // The rate of a device is the first rate it lists, or 0 when there is no current device or no
    // rate.
    const auto rateOf = [this](QTreeWidget* tree, bool output) {
        const ZuvoAudioDevice* device = DeviceOf(tree->currentItem(), output);
        return device && !device->sampleRates.isEmpty() ? device->sampleRates.first() : 0;
    };
    const int inputRate = rateOf(ui->AudioInput, false);
    const int outputRate = rateOf(ui->AudioOutput, true);
    ui->label_input_fs->setText(tr("! Input FS = %1 Hz").arg(inputRate));
    ui->label_output_fs->setText(tr("! Output FS = %1 Hz").arg(outputRate));
    // A rate of 0 is unknown and not checked. Example: input 48000 and output 44100 disable OK and
    // the Cue test and raise the box, while 48000 and 48000 pass.
    if (inputRate == 0 || outputRate == 0 || inputRate == outputRate)
        return;
    ui->OK->setEnabled(false);
    ui->checkCue->setEnabled(false);
    ui->label_input_fs->show();
    ui->label_output_fs->show();
    QMessageBox box(QMessageBox::Critical, tr("Samplerates not Equal"),
                    tr("For Wasapi Shared, samplerates of input and output have to be the same !"),
                    QMessageBox::NoButton, this);
    PrepareMessageBox(&box);
    RunMessageBox(&box);
}

// --- The Cue test --------------------------------------------------------------------

void chooseaudioio::on_checkCue_toggled(bool checked)
{
    // Unchecking, by the user, by hideEvent or by SyncCue, stops the test.
    if (!checked) {
        Q_EMIT live_cue(false);
        return;
    }
    // The test needs the host to use the choice on the form, so Apply runs first; the settings
    // store is written too.
    Apply();
    // A false result means the test did not start; the check is undone without a signal, so no
    // stop is sent for a test that never ran.
    if (!Q_EMIT live_cue(true)) {
        const QSignalBlocker blocker(ui->checkCue);
        ui->checkCue->setChecked(false);
    }
}

void chooseaudioio::SyncCue()
{
    // A running test follows every change: it is stopped, the new choice is applied, and it is
    // started again.
    if (ui->checkCue->isChecked()) {
        if (ui->OK->isEnabled()) {
            Q_EMIT live_cue(false);
            Apply();
            if (!Q_EMIT live_cue(true)) {
                const QSignalBlocker blocker(ui->checkCue);
                ui->checkCue->setChecked(false);
            }
        } else {
            // Without a valid choice the test ends; this uncheck is not blocked, so
            // on_checkCue_toggled sends the stop.
            ui->checkCue->setChecked(false);
        }
    }
    // The Cue test can be started only when the choice could be confirmed.
    ui->checkCue->setEnabled(ui->OK->isEnabled());
}

void chooseaudioio::on_RadioButtonToggled(bool checked)
{
    // Only a button that became checked changes the choice.
    if (checked)
        SyncCue();
}

void chooseaudioio::on_valueLatency_editingFinished()
{
    // A new latency value reaches a running test through SyncCue.
    SyncCue();
}

// --- Applying -------------------------------------------------------------------------

void chooseaudioio::ApplyToSide(bool output)
{
    QTreeWidget* left = output ? ui->AudioOutput : ui->AudioInput;
    QTreeWidget* right = output ? ui->AudioOutput_R : ui->AudioInput_R;
    ZuvoAudioDevice& chosen = output ? Output : Input;
    // The same column rule as FillSide, read from Interface, which Apply sets before calling this.
    const int markColumn = OptionsOf(Interface).driverChannels ? 1 : 0;
    // Every old mark goes: all rows of an ASIO driver carry one name, so
    // the name alone does not tell the marked row.
    for (QTreeWidget* tree : {left, right})
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            tree->topLevelItem(i)->setIcon(markColumn, blankMark_);
    // Without a current left row the side's chosen device stays as it was.
    const ZuvoAudioDevice* device = DeviceOf(left->currentItem(), output);
    if (!device)
        return;
    left->currentItem()->setIcon(markColumn, selectedMark_);
    // The chosen device is the listed device; in dual mode the first channel of the right tree's
    // device is appended as its second channel.
    chosen = *device;
    if (right->isHidden())
        return;
    if (const ZuvoAudioDevice* second = DeviceOf(right->currentItem(), output)) {
        if (!second->channels.isEmpty())
            chosen.channels.append(second->channels.first());
        right->currentItem()->setIcon(markColumn, selectedMark_);
    }
}

void chooseaudioio::Apply()
{
    // Interface is set first, since ApplyToSide reads the options of Interface.
    Interface = ui->asio->currentData().toString();
    ApplyToSide(false);
    ApplyToSide(true);
    // The mapping matches the button order used in FillInterfaces; no mono input button checked
    // counts as 3, mix.
    MonoInput = ui->mono->isChecked() ? 0 : ui->left->isChecked() ? 1 : ui->right->isChecked() ? 2 : 3;
    MonoOutput = ui->both_out->isChecked() ? 0 : ui->left_out->isChecked() ? 1 : 2;
    // A field that does not parse as a number gives 0.
    const int latency = ui->valueLatency->text().toInt();
    WasapiLatency = ui->radioButtonDefault->isChecked() ? -latency : latency;
    UseInputsMode = ui->UseInputsModes->currentIndex();
    UseOutputsMode = ui->UseOutputsModes->currentIndex();
    // The keys are written before the host gets the choice, so both hold the same values.
    WriteKeys();
    HandToHost();
}

void chooseaudioio::WriteKeys()
{
    QSettings& store = settingsStore;
    store.setValue(QLatin1String(kWasapiLatencyKey), WasapiLatency);
    // The interface is stored through StoredAudioText, and ReadStoredChoice turns it back with
    // StoredAudioToken.
    store.setValue(QLatin1String(kInterfaceKey), StoredAudioText(Interface));
    store.setValue(QLatin1String(kMonoInputKey), MonoInput);
    store.setValue(QLatin1String(kMonoOutputKey), MonoOutput);
    store.setValue(QLatin1String(kUseInputsModeKey), UseInputsMode);
    store.setValue(QLatin1String(kUseOutputsModeKey), UseOutputsMode);
    for (bool output : {false, true}) {
        const ZuvoAudioDevice& device = output ? Output : Input;
        store.setValue(QLatin1String(output ? kOutputKey : kInputKey), device.name);
        // A device without channels stores index 0 and an empty name for the first channel.
        const AudioChannel first = device.channels.value(0, AudioChannel{0, QString()});
        store.setValue(ChannelKey(output, 1, false), first.index);
        store.setValue(ChannelKey(output, 1, true), first.name);
        if (device.channels.size() > 1) {
            store.setValue(ChannelKey(output, 2, false), device.channels[1].index);
            store.setValue(ChannelKey(output, 2, true), device.channels[1].name);
        } else {
            // The second-channel keys go, so ReadStoredChoice reads a one-channel device again.
            store.remove(ChannelKey(output, 2, false));
            store.remove(ChannelKey(output, 2, true));
        }
    }
}

void chooseaudioio::on_OK_clicked()
{
    // Apply writes the settings and informs the host; hiding then stores the geometry and ends any
    // Cue test.
    Apply();
    hide();
}

void chooseaudioio::on_Cancel_clicked()
{
    // The values from the last show come back, and anything Cue tests applied since then is undone
    // in the settings and the host.
    Interface = snapshot_.Interface;
    Input = snapshot_.Input;
    Output = snapshot_.Output;
    MonoInput = snapshot_.MonoInput;
    MonoOutput = snapshot_.MonoOutput;
    WasapiLatency = snapshot_.WasapiLatency;
    UseInputsMode = snapshot_.UseInputsMode;
    UseOutputsMode = snapshot_.UseOutputsMode;
    WriteKeys();
    HandToHost();
    hide();
}

// --- The sibling products' control programs ------------------------------------

bool chooseaudioio::SiblingProgramFound(const char* productFolder) const
{
    // Searches "<productFolder>.exe" only in the lookup's folders, for example "eKo Control.exe"
    // in "C:/Program Files/eKo Control".
    const QString folder = QLatin1String(productFolder);
    return !QStandardPaths::findExecutable(folder + QStringLiteral(".exe"), ProgramFolderLookup()(folder)).isEmpty();
}

void chooseaudioio::StartSiblingProgram(const char* productFolder)
{
    const QString folder = QLatin1String(productFolder);
    const QString program =
        QStandardPaths::findExecutable(folder + QStringLiteral(".exe"), ProgramFolderLookup()(folder));
    if (program.isEmpty())
        return;
    // The process is parented to the dialog and deleted once it finishes.
    auto* process = new QProcess(this);
    connect(process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), process, &QObject::deleteLater);
    // Started with the sibling argument; the GUI thread then waits up to kProgramStartMs for it to
    // start.
    process->start(program, {QLatin1String(kSiblingArgument)});
    // The products' web pages are not offered: nothing follows a failed start.
    if (!process->waitForStarted(kProgramStartMs))
        process->deleteLater();
}

void chooseaudioio::on_pushButtonEKO_clicked()
{
    StartSiblingProgram(kEkoFolder);
}

void chooseaudioio::on_pushButtonTAVID_clicked()
{
    StartSiblingProgram(kTaviFolder);
}

// --- Device state changes --------------------------------------------------------

void chooseaudioio::DeviceChanged(QString id, QString name, uint newState)
{
    // Only the name and the new state are used.
    Q_UNUSED(id);
    // While the dialog is shown, a device change relists the devices and refreshes the form; no
    // box is raised.
    if (isVisible()) {
        if (formBuilt_) {
            updatedevices(ui->asio->currentData().toString());
            Refresh();
        }
        return;
    }
    QString state;
    switch (newState) {
    // The state's word for the message; any state not listed here leaves it empty.
    case coreaudio::DeviceState::Disabled:
        state = tr("disabled");
        break;
    case coreaudio::DeviceState::NotPresent:
        state = tr("removed");
        break;
    case coreaudio::DeviceState::Unplugged:
        state = tr("unplugged");
        break;
    // A device that became active needs no warning.
    case coreaudio::DeviceState::Active:
        return;
    default:
        break;
    }
    // A system whose devices are not the server's (a driver's channels)
    // has nothing to say here.
    if (!OptionsOf(Interface).serverDevices)
        return;
    QString subject;
    // While a box is waiting or shown, a later notice turns it into one about both chosen devices.
    if (stateBoxUp_) {
        subject = tr("device");
        name = Input.name + QLatin1Char('\n') + Output.name;
    } else if (!name.isEmpty() && name == Input.name) {
        subject = tr("input");
    } else if (!name.isEmpty() && name == Output.name) {
        subject = tr("output");
    } else {
        return;
    }
    // Created once and reused for every later notice.
    if (!stateBox_) {
        stateBox_ = std::make_unique<QMessageBox>();
        stateBox_->setIcon(QMessageBox::Critical);
        stateBox_->setWindowTitle(tr("Error"));
    }
    // The text is always updated, even while the box is up, so it names the latest state.
    stateBox_->setText(tr("Your currently selected audio %1 is %2:\n%3").arg(subject, state, name));
    PrepareMessageBox(stateBox_.get());
    if (stateBoxUp_)
        return;
    // The box runs from the event loop, not inside this notice: notices that
    // arrive together are handed out one after the other, and the later ones
    // must find the box up to join its text.
    stateBoxUp_ = true;
    QMetaObject::invokeMethod(this, &chooseaudioio::RunStateBox, Qt::QueuedConnection);
}

void chooseaudioio::RunStateBox()
{
    // stateBoxUp_ is cleared only once RunMessageBox returns, so the next notice raises a new box.
    RunMessageBox(stateBox_.get());
    stateBoxUp_ = false;
}
