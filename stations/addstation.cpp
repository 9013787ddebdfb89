/*
 * Runs the station editor dialog. It edits a StationProfile held in profile_, which starts from a
 * template (NewStation) or an existing station (EditStation) and is sent out through
 * AddLocalStation once OK passes its checks. FillForm copies the profile into the widgets. The
 * protocol, format, stereo, sample-rate and bitrate slots write their choice back into profile_
 * and rebuild the dependent lists in turn: sample rates, then bitrates, then frames.
 * UpdateFieldVisibility shows the fields each protocol uses. Lists are refilled under
 * QSignalBlocker or the filling_ flag, so refilling does not re-enter the slots, and the
 * kTextFields table drives every text's length limit, loading, checking and storing.
 */
#include "stations/addstation.h"

#include "engine/base/codectable.h"
#include "host/links/addressresolve.h"
#include "host/settings/settingkeys.h"
#include "ui_addstation.h"
#include "windowbase/geometrykeys.h"
#include "windowbase/messagebox.h"
#include "windowbase/processvalues.h"
#include "windowbase/windowplacement.h"

#include <QMessageBox>
#include <QSettings>
#include <QSignalBlocker>
#include <QSize>
#include <QValidator>

#include <algorithm>
#include <cstring>

namespace {

// The user text of a station that logs on with the account the host holds.
constexpr char kDefaultUser[] = "Default user";

// A profile text holds at most this many bytes (the record's last byte ends it).
constexpr int kMaxTextBytes = kStationTextSize - 1;

// What a new, empty editor starts from.
constexpr int32_t kStartSampleRate = 48000;
constexpr int32_t kStartBitrate = 64000;
constexpr uint16_t kStartJitterMs = 100;
// NewStation's video defaults: kbit/s and ms.
constexpr int32_t kNewVideoBitrate = 2000;
constexpr int32_t kNewVideoKeyInterval = 500;
// A jitter field's number is taken from 0 to this many ms.
constexpr int kMaxJitterMs = 9999;
// The format a multicast receiver's "No encoding" becomes on a sending link,
// and the relay's fixed format.
constexpr int32_t kAfterReceiverBitrate = 64000;
constexpr int32_t kAfterReceiverRate = 48000;
constexpr int32_t kRelayBitrate = 48000;
constexpr int32_t kRelayRate = 48000;
// Codecs without a frames choice: the packet rate assumed for them.
constexpr int kUnframedPacketsPerSecond = 10;
// Packet overhead: 384 bits per packet, shared by the frames of a packet.
constexpr int kPacketOverheadBits = 384;
// The video size word of "Default": 1 x 1, the camera's own size.
constexpr int kVideoSizeDefault = (1 << 16) | 1;
// The protocol menu of the station editor.
constexpr int32_t kEditorProtocolContext = 31;

// Codecs 0 to 27 are the table; a first channel entry of 0 is not offered and
// a negative one has no sample-rate and bitrate choice.
bool IsOfferedFormat(const CodecTableRow* row)
{
    // A null row, a codec the table does not have, is not offered either.
    return row && row->channelCounts[0] != 0;
}

QString MenuName(const CodecTableRow* row)
{
    // menuName need not end in a zero byte; strnlen stops at the array's size.
    return QString::fromLatin1(row->menuName, int(strnlen(row->menuName, sizeof row->menuName)));
}

// The number at the start of a list item's text ("128000", "-1"); ok false
// when it starts with none.
int LeadingNumber(const QString& text, bool* ok)
{
    // The number is an optional minus followed by digits, and the rest of the text is ignored:
    // "64000" and "-1" parse, and "2 Rb=…" gives 2. A text that starts with neither leaves an
    // empty or "-" prefix, which sets ok false.
    int end = 0;
    if (end < text.size() && text[end] == QLatin1Char('-'))
        ++end;
    while (end < text.size() && text[end].isDigit())
        ++end;
    return text.left(end).toInt(ok);
}

bool IsOneOf(int32_t protocol, std::initializer_list<int32_t> protocols)
{
    return std::find(protocols.begin(), protocols.end(), protocol) != protocols.end();
}

void SetText(char (&field)[kStationTextSize], const QByteArray& text)
{
    // The field is cleared first so it is zero-filled past the text. A text of kStationTextSize
    // bytes or more leaves the field empty rather than cut, since no room would remain for the
    // ending zero byte.
    std::memset(field, 0, sizeof field);
    if (text.size() < kStationTextSize)
        std::memcpy(field, text.constData(), size_t(text.size()));
}

QString Utf8Text(const char (&field)[kStationTextSize])
{
    // strnlen bounds the read when the field holds no zero byte.
    return QString::fromUtf8(field, int(strnlen(field, kStationTextSize)));
}

QString Latin1Text(const char (&field)[kStationTextSize])
{
    return QString::fromLatin1(field, int(strnlen(field, kStationTextSize)));
}

// Texts stored as UTF-8 may take at most 255 bytes, which a character count
// cannot say.
class Utf8LengthValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override
    {
        // A text of many two-byte characters can pass the character limit and still exceed
        // kMaxTextBytes bytes; Invalid then refuses the edit.
        return input.toUtf8().size() <= kMaxTextBytes ? Acceptable : Invalid;
    }
};

void Show(std::initializer_list<QWidget*> widgets, bool shown)
{
    for (QWidget* widget : widgets)
        widget->setVisible(shown);
}

bool IsLatin1(const QString& text)
{
    // Latin-1 is exactly the code points up to 0xFF; anything above would be lost by toLatin1.
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() <= 0xFF; });
}

// How a text is stored: the texts sent at log-on as Latin-1 (one byte a
// character, and only what Latin-1 holds), the others as UTF-8.
enum class TextEncoding { Utf8, Latin1 };

// The station's texts, one row each: the line that edits it, the label that
// names it in a box, its field in the profile, how it is stored, whether it
// is a destination whose port OK checks, and whether it is the account the
// "Default" switch can stand in for. Rows in the order OK checks them.
struct TextField {
    // These are pointers to members, so one table row reaches both the widget in ui and the field
    // in profile_.
    QLineEdit* Ui_addstation::*line;
    QLabel* Ui_addstation::*label;
    char (StationProfile::*text)[kStationTextSize];
    TextEncoding encoding;
    bool namesPort;
    bool account;
};
// In this table only Server and Stun are port-checked, and only User may be replaced by the
// default account text.
const TextField kTextFields[] = {
    {&Ui_addstation::Name, &Ui_addstation::label_10, &StationProfile::name, TextEncoding::Utf8, false, false},
    {&Ui_addstation::Server, &Ui_addstation::label_2, &StationProfile::server, TextEncoding::Latin1, true, false},
    {&Ui_addstation::Stun, &Ui_addstation::label_stun, &StationProfile::stunServer, TextEncoding::Latin1, true, false},
    {&Ui_addstation::Title, &Ui_addstation::label_title, &StationProfile::streamTitle, TextEncoding::Utf8, false,
     false},
    {&Ui_addstation::Description, &Ui_addstation::label_description, &StationProfile::description,
     TextEncoding::Utf8, false, false},
    {&Ui_addstation::Mount, &Ui_addstation::label_mount, &StationProfile::mount, TextEncoding::Utf8, false, false},
    {&Ui_addstation::Password, &Ui_addstation::label_password, &StationProfile::password, TextEncoding::Latin1, false,
     false},
    {&Ui_addstation::User, &Ui_addstation::label_user, &StationProfile::user, TextEncoding::Latin1, false, true},
};

// The link's switches, one row each: the box and its field in the profile.
// A switch the protocol hides is stored off.
struct SwitchField {
    QCheckBox* Ui_addstation::*box;
    uint8_t StationProfile::*value;
};
const SwitchField kLinkSwitches[] = {
    {&Ui_addstation::StreamCloning, &StationProfile::streamCloning},
    {&Ui_addstation::ClearMode, &StationProfile::clearMode},
    {&Ui_addstation::pushtotalk, &StationProfile::pushToTalk},
};

QString StoredText(const char (&field)[kStationTextSize], TextEncoding encoding)
{
    return encoding == TextEncoding::Latin1 ? Latin1Text(field) : Utf8Text(field);
}

QByteArray TextToStore(const QString& text, TextEncoding encoding)
{
    return encoding == TextEncoding::Latin1 ? text.toLatin1() : text.toUtf8();
}

// A field's label as a box names it ("destination", not "destination\n").
QString FieldName(const QLabel* label)
{
    return label->text().replace(QLatin1Char('\n'), QLatin1Char(' '));
}

} // namespace

// Picks the item whose value lies nearest to value, for a list whose data rise in order. It
// returns the first item whose midpoint with its successor lies above the wanted value, otherwise
// the last. With byWidth only the high 16 bits, the width of a size word, are compared.
int NearestVideoItem(const QComboBox* list, int value, bool byWidth)
{
    const int count = list->count();
    auto key = [byWidth](int v) { return byWidth ? v >> 16 : v; };
    const int wanted = key(value);
    // With bitrates 256, 512, 1000, 2000 and 4000 and value 1500, the midpoints are 384, 756, 1500
    // and 3000. The test 1500 < 1500 fails, so index 3 (2000) is chosen: a tie goes to the higher
    // item.
    for (int i = 0; i + 1 < count; ++i) {
        const int here = key(list->itemData(i).toInt());
        const int next = key(list->itemData(i + 1).toInt());
        if (wanted < (here + next) / 2)
            return i;
    }
    // A list with one item gives 0; an empty list gives -1, which setCurrentIndex takes as no
    // selection.
    return count - 1;
}

addstation::addstation(QSettings& settings, QWidget* parent)
    : QDialog(parent), ui(new Ui::addstation), settingsStore(settings)
{
    ui->setupUi(this);
    // The current frame is the fallback when no geometry is stored.
    windowRect_ = frameGeometry();
    windowRect_ = settingsStore.value(QLatin1String(GeometryKey::EditStation), windowRect_).toRect();

    // A new editor holds these values until NewStation or EditStation replaces profile_.
    profile_ = StationProfile{};
    SetText(profile_.name, "Untitled");
    profile_.protocol = ProtocolRtp;
    profile_.codec = CodecMp2;
    profile_.channels = 1;
    profile_.sampleRate = kStartSampleRate;
    profile_.bitrate = kStartBitrate;
    profile_.extraJitterMs = kStartJitterMs;
    profile_.dynamicJitter = 0;
    profile_.locked = 0;

    {
        // The menu is filled blocked, so on_Protocol_currentIndexChanged does not run before the
        // form is set up.
        const QSignalBlocker blocker(ui->Protocol);
        // The table ends at the row whose protocol is kProtocolMenuEnd. Each item's data is its
        // protocol number, which FillForm finds with findData and the protocol slot reads back.
        for (const ProtocolMenuRow* row = GetProtocolTable(kEditorProtocolContext); row->protocol != kProtocolMenuEnd; ++row)
            ui->Protocol->addItem(QString::fromLatin1(row->name, int(strnlen(row->name, sizeof row->name))),
                                  row->protocol);
        ui->Protocol->setCurrentIndex(0);
    }
    {
        // Item 0 stands for kStationAnswerOwnFormat and item 1 for following the caller; FillForm
        // and on_OK_clicked use the same mapping.
        const QSignalBlocker blocker(ui->AnswerFormat);
        ui->AnswerFormat->addItem(tr("Force format"));
        ui->AnswerFormat->addItem(tr("Follow caller"));
        ui->AnswerFormat->setCurrentIndex(0);
    }
    {
        QStringList formats;
        // Only codec rows with channel choice 0 are asked for. Once the names are sorted, the list
        // order no longer follows codec numbers, so codec and item are always matched by MenuName.
        for (int codec = 0; codec < kCodecCount; ++codec)
            if (const CodecTableRow* row = GetCodecInfo(codec, 0); IsOfferedFormat(row))
                formats << MenuName(row);
        std::sort(formats.begin(), formats.end(),
                  [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
        const QSignalBlocker blocker(ui->Format);
        ui->Format->addItems(formats);
    }
    ShowCodecInFormat();

    // Texts stored as Latin-1 take one byte a character; the others are
    // measured in UTF-8 bytes.
    for (const TextField& field : kTextFields) {
        QLineEdit* line = ui->*field.line;
        line->setMaxLength(kMaxTextBytes);
        // The validator is parented to its line, which deletes it.
        if (field.encoding == TextEncoding::Utf8)
            line->setValidator(new Utf8LengthValidator(line));
    }

    FillSampleRates();
    FillBitrates();
    // autorecord stays hidden, but FillForm and on_OK_clicked still carry its state to and from
    // autoRecord.
    ui->autorecord->hide();
    // The video fields stay hidden until FillVideoResolutions finds a stored width.
    ShowVideoFields(false);
    grabGesture(Qt::TapAndHoldGesture);
}

addstation::~addstation()
{
    delete ui;
}

// ---- the two uses ----

void addstation::NewStation(StationProfile* templateProfile)
{
    setWindowTitle(tr("Add a station"));
    // Mode 0 means adding, so on_OK_clicked sends -1 as the station index.
    mode_ = 0;
    phonebookIndex_ = -1;
    stationIndex_ = -1;
    // Without a template, the profile keeps what it already held: the constructor's values or
    // those of the last edit.
    if (templateProfile)
        profile_ = *templateProfile;
    // Name, folder and secure seed are cleared, so a station made from a template starts without
    // them.
    std::memset(profile_.name, 0, sizeof profile_.name);
    std::memset(profile_.folder, 0, sizeof profile_.folder);
    std::memset(profile_.secureSeed, 0, sizeof profile_.secureSeed);
    profile_.locked = 0;
    // Video starts off with size word 0, while bitrate and key interval are preset, so turning
    // video on offers 2000 kbit/s and 500 ms; frame rate 0 selects Default.
    SetStationVideoSizeWord(profile_, 0);
    profile_.videoBitrate = kNewVideoBitrate;
    profile_.videoKeyInterval = kNewVideoKeyInterval;
    profile_.videoFrameRate = 0;
    FillForm(true);
}

void addstation::EditStation(StationProfile* station, int pb, int index)
{
    setWindowTitle(tr("Edit station"));
    // Mode 1 means editing, so on_OK_clicked sends stationIndex_ together with the phonebook
    // index.
    mode_ = 1;
    phonebookIndex_ = pb;
    stationIndex_ = index;
    // A null station leaves profile_ as it was.
    if (station)
        profile_ = *station;
    FillForm(true);
}

// ---- profile to form ----

void addstation::FillForm(bool full)
{
    // With full set, the whole profile is copied into the form. With full false, as from
    // on_Protocol_currentIndexChanged, only the lists below the branch are rebuilt.
    if (full) {
        const CodecTableRow* row = GetCodecInfo(profile_.codec, 0);
        ShowFormatFields(profile_.codec);
        if (row) {
            // The format slot is run directly to set up the stereo box, the channel count and the
            // rate lists for the stored codec. It may force channels for a codec with a single
            // count, which SetStereo below then shows.
            on_Format_currentIndexChanged(MenuName(row));
            // Then the codec's name is selected without signals, so the slot does not run a second
            // time.
            ShowCodecInFormat();
        }
        SetStereo(profile_.channels != 1);
        for (const SwitchField& field : kLinkSwitches)
            (ui->*field.box)->setChecked(profile_.*field.value != 0);
        // The lines are filled blocked, so no text slot fires per field; EnableOk runs once
        // afterwards.
        for (const TextField& field : kTextFields) {
            QLineEdit* line = ui->*field.line;
            const QSignalBlocker blocker(line);
            line->setText(StoredText(profile_.*field.text, field.encoding));
        }
        EnableOk();
        ui->AnswerFormat->setCurrentIndex(profile_.answerMode == kStationAnswerOwnFormat ? 0 : 1);
        // A stored user of "Default user", in any case, turns the Default switch on, and the line
        // then shows the switch's and label's text instead.
        const bool defaultUser =
            Latin1Text(profile_.user).compare(QLatin1String(kDefaultUser), Qt::CaseInsensitive) == 0;
        {
            const QSignalBlocker blocker(ui->UseDefaultUser);
            ui->UseDefaultUser->setChecked(defaultUser);
        }
        // defaultUser_ is set before the protocol's visibility update, so User is disabled and
        // Password hidden for it.
        defaultUser_ = defaultUser;
        if (defaultUser)
            ui->User->setText(DefaultUserText());
        ui->Jitterbuffer->setText(QString::number(profile_.extraJitterMs));
        ui->dynjitterbuffer->setText(QString::number(profile_.dynamicJitter));
        // A protocol missing from this menu leaves the menu and its fields as they were.
        const int protocolItem = ui->Protocol->findData(profile_.protocol);
        if (protocolItem >= 0) {
            {
                const QSignalBlocker blocker(ui->Protocol);
                ui->Protocol->setCurrentIndex(protocolItem);
            }
            // The slot is called by hand because the blocker suppressed its signal. It runs
            // FillForm(false), so the lists below are filled once there and once again here.
            on_Protocol_currentIndexChanged(ui->Protocol->currentText());
        }
    }
    FillFramesCombo();
    UpdateFieldVisibility();
    FillVideoResolutions();
    FillVideoBitrates();
    FillFullFrameIntervals();
    FillVideoFramerates();
    ShowFrames();
    ui->autorecord->setChecked(profile_.autoRecord != 0);
}

void addstation::ShowCodecInFormat()
{
    const CodecTableRow* row = GetCodecInfo(profile_.codec, 0);
    // The match is exact and case-sensitive on the menu name; a codec not in the list, or already
    // selected, changes nothing.
    const int item = row ? ui->Format->findText(MenuName(row), Qt::MatchFixedString | Qt::MatchCaseSensitive) : -1;
    if (item < 0 || item == ui->Format->currentIndex())
        return;
    // The change is made blocked, so on_Format_currentIndexChanged does not rerun and reset the
    // channels.
    const QSignalBlocker blocker(ui->Format);
    ui->Format->setCurrentIndex(item);
}

void addstation::SetStereo(bool checked)
{
    const QSignalBlocker blocker(ui->Stereo);
    ui->Stereo->setChecked(checked);
}

void addstation::ShowFrames()
{
    const QSignalBlocker blocker(ui->frames);
    // A count of 0 selects the first item; otherwise the 1-based count becomes an index capped at
    // the last item, so frames 6 with four items selects index 3.
    ui->frames->setCurrentIndex(profile_.frames == 0 ? 0 : std::min<int>(profile_.frames - 1, ui->frames->count() - 1));
}

void addstation::EnableOk()
{
    // OK needs a name and a server; on_OK_clicked checks the same again before storing.
    ui->OK->setEnabled(!ui->Name->text().isEmpty() && !ui->Server->text().isEmpty());
}

QString addstation::DefaultUserText() const
{
    // The text is built from the two widgets, so it follows their translation, and
    // on_UseDefaultUser_stateChanged compares the line with it.
    return ui->UseDefaultUser->text() + QLatin1Char(' ') + ui->label_user->text();
}

void addstation::ShowFormatFields(int codec)
{
    const CodecTableRow* row = GetCodecInfo(codec, 0);
    // A negative first channel count hides the rate, bitrate, stereo and frames fields, while an
    // unknown codec shows them.
    const bool choice = !row || row->channelCounts[0] >= 0;
    Show({ui->label_samplerate, ui->label_bitrate, ui->Stereo, ui->Bitrate, ui->Samplerate, ui->frames,
          ui->label_frames},
         choice);
}

void addstation::FillSampleRates()
{
    // filling_ mutes on_Samplerate_currentIndexChanged while the list is rebuilt, so clearing and
    // adding items do not overwrite profile_.sampleRate.
    filling_ = true;
    ui->Samplerate->clear();
    // A codec with static payload types runs at their rate on the RTP kinds
    // (Linear 16 bit at 44100 Hz): the only rate offered there.
    const CodecTableRow* codecRow = GetCodecInfo(profile_.codec, 0);
    if (codecRow && codecRow->staticPayloadRate > 0 &&
        IsOneOf(profile_.protocol, {ProtocolRtp, ProtocolMcReceive, ProtocolMcSend, ProtocolScRtp, ProtocolAvRtp,
                                    ProtocolScAvRtp})) {
        ui->Samplerate->addItem(QString::number(codecRow->staticPayloadRate));
    } else {
        // ShowFormatFields runs only in this branch, so on the RTP kinds the fields keep the
        // visibility they had.
        ShowFormatFields(profile_.codec);
        // The rate array ends at its first zero or at its size, whichever comes first.
        if (codecRow)
            for (int i = 0; i < int(std::size(codecRow->sampleRates)) && codecRow->sampleRates[i] != 0; ++i)
                ui->Samplerate->addItem(QString::number(codecRow->sampleRates[i]));
    }
    // The stored rate stays selected when it is listed. Otherwise the middle one is chosen: with
    // 8000, 16000, 32000 and 48000 that is index 2, 32000.
    const int item = ui->Samplerate->findText(QString::number(profile_.sampleRate));
    if (item >= 0)
        ui->Samplerate->setCurrentIndex(item);
    // The flag is cleared before the slot is called, or the slot would return at once.
    filling_ = false;
    if (item < 0 && ui->Samplerate->count() > 0) {
        // The middle rate; its slot runs even when the index stays as it is.
        const int middle = ui->Samplerate->count() / 2;
        {
            const QSignalBlocker blocker(ui->Samplerate);
            ui->Samplerate->setCurrentIndex(middle);
        }
        on_Samplerate_currentIndexChanged(ui->Samplerate->itemText(middle));
    }
}

void addstation::FillBitrates()
{
    // The station's bitrate is remembered before clear(), because it is the one to select again.
    const int32_t previous = profile_.bitrate;
    const QSignalBlocker blocker(ui->Bitrate);
    ui->Bitrate->clear();
    bool ok = false;
    // The shown sample rate becomes the profile's first, so the bitrate list is looked up for that
    // rate.
    const int rate = ui->Samplerate->currentText().toInt(&ok);
    if (ok)
        profile_.sampleRate = rate;
    // The engine's list holds at most 16 entries with its terminator.
    constexpr int kMaxBitrates = 16;
    // A null list leaves the box empty; currentText is then empty, LeadingNumber fails and
    // profile_.bitrate stays as it was.
    const int32_t* list = GetBitrateList(profile_.codec, profile_.channels, profile_.sampleRate);
    for (int i = 0; list && i < kMaxBitrates && list[i] != 0; ++i)
        ui->Bitrate->addItem(QString::number(list[i]));
    // The previous bitrate is kept when listed, else the middle item is chosen, index 3 of six.
    int item = ui->Bitrate->findText(QString::number(previous));
    if (item < 0)
        item = ui->Bitrate->count() / 2;
    ui->Bitrate->setCurrentIndex(item);
    // A format without a bitrate choice lists -1: the station keeps its own.
    const int bitrate = LeadingNumber(ui->Bitrate->currentText(), &ok);
    if (ok && bitrate > 0)
        profile_.bitrate = bitrate;
    // The frames labels depend on the bitrate just chosen.
    FillFramesCombo();
}

void addstation::FillFramesCombo()
{
    if (profile_.protocol == ProtocolRelay) {
        Show({ui->frames, ui->label_frames}, false);
        return;
    }
    bool ok = false;
    // net is the chosen bitrate in bit/s, or 0 when the text holds no number.
    const int64_t net = LeadingNumber(ui->Bitrate->currentText(), &ok);
    // The codec's row says whether it offers frames per packet, and the
    // frames they count in.
    const CodecTableRow* row = GetCodecInfo(profile_.codec, 0);
    const bool framed = row && (row->flags & CodecFlagFramesMenu);
    // For a framed codec the packet rate is the frame rate: 48000 Hz over frames of 1152 samples
    // gives 41 by integer division.
    const int framesPerSecond = framed ? profile_.sampleRate / row->frameSamples : kUnframedPacketsPerSecond;
    Show({ui->frames, ui->label_frames}, framed);
    // The stored count is kept aside and restored after the refill, so ShowFrames selects it
    // again.
    const uint8_t kept = profile_.frames;
    {
        const QSignalBlocker blocker(ui->frames);
        ui->frames->clear();
        for (int n = 1; n <= 4; ++n) {
            // Each item adds the overhead shared by n frames a packet. For example, 64000 bit/s
            // with 41 frames a second and n = 2 gives 64000 + 41 × 384 / 2 = 71872, shown with 20
            // p/s. int64_t keeps the product from overflowing.
            const int64_t gross = net + int64_t(framesPerSecond) * kPacketOverheadBits / n;
            ui->frames->addItem(QString::asprintf("%d Rb=%lld p/s=%d", n, static_cast<long long>(gross),
                                                  framesPerSecond / n));
        }
    }
    profile_.frames = kept;
    ShowFrames();
}

void addstation::UpdateFieldVisibility()
{
    // Start from User enabled and cloning and clear mode hidden; the protocol cases below set them
    // again.
    ui->User->setEnabled(true);
    ui->checkVideoOn->show();
    Show({ui->StreamCloning, ui->ClearMode}, false);

    const QList<QWidget*> jitter{ui->Jitterbuffer, ui->dynjitterbuffer, ui->label_jitterbuffer,
                                 ui->label_dynjitterbuffer};
    const QList<QWidget*> rateFields{ui->Samplerate, ui->label_samplerate, ui->Bitrate, ui->label_bitrate,
                                     ui->Stereo,     ui->frames,           ui->label_frames};
    // Per protocol: jitter, format, title, STUN, password, user and
    // "Default", mount and description, cloning and clear mode.
    struct Fields {
        bool jitter, format, title, stun, password, user, mountDescription, cloning;
    };
    Fields fields{};
    bool known = true;
    switch (profile_.protocol) {
    case ProtocolIcecast: fields = {true, true, true, false, true, true, true, false}; break;
    case ProtocolShoutcast: fields = {true, true, true, false, true, false, true, false}; break;
    case ProtocolRtp: case ProtocolScRtp: case ProtocolAvRtp: case ProtocolScAvRtp:
        fields = {true, true, false, false, false, false, false, false};
        break;
    case ProtocolSip: case ProtocolAvSip: fields = {true, true, false, true, true, true, false, true}; break;
    case ProtocolMcReceive: fields = {true, false, false, false, false, false, false, false}; break;
    // Only the format shows for these protocols.
    case ProtocolMcSend: case ProtocolSrtTx: case ProtocolSrtRx: fields = {}; fields.format = true; break;
    case ProtocolRelay: fields = {}; break;
    // A protocol outside the switch leaves every field's visibility as it was, apart from the
    // three settings made above.
    default: known = false; break;
    }
    if (known) {
        for (QWidget* widget : jitter)
            widget->setVisible(fields.jitter);
        Show({ui->Format, ui->label_format}, fields.format);
        Show({ui->Title, ui->label_title}, fields.title);
        Show({ui->Stun, ui->label_stun}, fields.stun);
        Show({ui->Password, ui->label_password}, fields.password);
        Show({ui->User, ui->label_user, ui->UseDefaultUser}, fields.user);
        Show({ui->Mount, ui->label_mount, ui->Description, ui->label_description}, fields.mountDescription);
        Show({ui->StreamCloning, ui->ClearMode}, fields.cloning);
        // Every link of the menu answers in a format of its own choosing.
        Show({ui->AnswerFormat, ui->label_answerformat}, false);
    }
    // These branches change the profile as well as the view: a multicast receiver gets no
    // encoding, and a relay gets AAC-HE at 48000.
    if (profile_.protocol == ProtocolMcReceive) {
        profile_.codec = CodecNoEncoding;
        for (QWidget* widget : rateFields)
            widget->hide();
    } else if (profile_.protocol == ProtocolRelay) {
        profile_.codec = CodecAacHe;
        profile_.bitrate = kRelayBitrate;
        profile_.sampleRate = kRelayRate;
        // The relay's codec is shown in the format list without running its slot; only Stereo
        // stays visible among the rate fields.
        ShowCodecInFormat();
        Show({ui->Samplerate, ui->label_samplerate, ui->Bitrate, ui->label_bitrate, ui->frames, ui->label_frames},
             false);
        ui->Stereo->show();
    } else if (known && profile_.codec == CodecNoEncoding) {
        // A multicast receiver's "No encoding" cannot be sent.
        profile_.codec = CodecAacLc;
        profile_.bitrate = kAfterReceiverBitrate;
        profile_.sampleRate = kAfterReceiverRate;
        ShowCodecInFormat();
        for (QWidget* widget : rateFields)
            widget->show();
    }
    // With Default on and User visible, the line becomes read-only and the password is hidden.
    if (!ui->User->isHidden() && defaultUser_) {
        ui->User->setEnabled(false);
        Show({ui->Password, ui->label_password}, false);
    }
    // Push-to-talk is shown only for these four protocols, and a hidden one is stored off.
    ui->pushtotalk->setVisible(IsOneOf(profile_.protocol, {ProtocolRtp, ProtocolSip, ProtocolRelay, ProtocolScRtp}));
}

// ---- the video lists ----

void addstation::ShowVideoFields(bool shown)
{
    Show({ui->labelVideoResolution, ui->videoResolution, ui->labelVideoBitrate, ui->videoBitrate,
          ui->labelFullFrame, ui->videoFullframe, ui->labelFramerate, ui->videoFramerate},
         shown);
}

void addstation::FillVideoResolutions()
{
    // Video counts as on exactly when the stored width is non-zero; the switch is set without
    // running its slot.
    const bool video = profile_.videoWidth != 0;
    {
        const QSignalBlocker blocker(ui->checkVideoOn);
        ui->checkVideoOn->setChecked(video);
    }
    ShowVideoFields(video);
    // The camera size from the settings only labels Default; an invalid or empty size gives plain
    // "Default".
    const QSize camera = StoredSetting(&settingsStore, Row(VideoKey::InputResolution)).toSize();
    const QSignalBlocker blocker(ui->videoResolution);
    ui->videoResolution->clear();
    ui->videoResolution->addItem(camera.isValid() && !camera.isEmpty()
                                     ? tr("Default (%1x%2)").arg(camera.width()).arg(camera.height())
                                     : tr("Default"),
                                 kVideoSizeDefault);
    const struct {
        const char* text;
        int width, height;
    } sizes[] = {
        {QT_TR_NOOP(" 320 x 240   4:3"), 320, 240},   {QT_TR_NOOP(" 640 x 480   4:3"), 640, 480},
        {QT_TR_NOOP(" 720 x 480   3:2"), 720, 480},   {QT_TR_NOOP(" 800 x 600   4:3"), 800, 600},
        {QT_TR_NOOP(" 960 x 720   4:3"), 960, 720},   {QT_TR_NOOP("1024 x 576  16:9"), 1024, 576},
        {QT_TR_NOOP("1280 x 720  16:9"), 1280, 720},  {QT_TR_NOOP("1920 x 1080 16:9"), 1920, 1080},
    };
    // Each item's data is a size word, width in the high 16 bits and height in the low 16: 1280 ×
    // 720 is 0x050002D0.
    for (const auto& size : sizes)
        ui->videoResolution->addItem(tr(size.text), (size.width << 16) | size.height);
    // The size is matched by width alone, so a stored 1280 × 800 selects 1280 × 720, and size word
    // 0 (video off) selects Default.
    ui->videoResolution->setCurrentIndex(
        NearestVideoItem(ui->videoResolution, int(StationVideoSizeWord(profile_)), true));
}

void addstation::FillVideoBitrates()
{
    const QSignalBlocker blocker(ui->videoBitrate);
    ui->videoBitrate->clear();
    const struct {
        const char* text;
        int kbits;
    } rates[] = {{QT_TR_NOOP(" 256 Kb"), 256},   {QT_TR_NOOP(" 512 Kb"), 512},   {QT_TR_NOOP("1000 Kb"), 1000},
                 {QT_TR_NOOP("2000 Kb"), 2000}, {QT_TR_NOOP("4000 Kb"), 4000}};
    for (const auto& rate : rates)
        ui->videoBitrate->addItem(tr(rate.text), rate.kbits);
    ui->videoBitrate->setCurrentIndex(NearestVideoItem(ui->videoBitrate, profile_.videoBitrate, false));
}

void addstation::FillFullFrameIntervals()
{
    const QSignalBlocker blocker(ui->videoFullframe);
    ui->videoFullframe->clear();
    const struct {
        const char* text;
        int ms;
    } intervals[] = {{QT_TR_NOOP("Default"), 0},   {QT_TR_NOOP(" 100 ms"), 100}, {QT_TR_NOOP(" 200 ms"), 200},
                     {QT_TR_NOOP(" 300 ms"), 300}, {QT_TR_NOOP(" 400 ms"), 400}, {QT_TR_NOOP(" 500 ms"), 500},
                     {QT_TR_NOOP(" 600 ms"), 600}, {QT_TR_NOOP(" 700 ms"), 700}, {QT_TR_NOOP(" 800 ms"), 800},
                     {QT_TR_NOOP(" 900 ms"), 900}, {QT_TR_NOOP("1000 ms"), 1000}};
    for (const auto& interval : intervals)
        ui->videoFullframe->addItem(tr(interval.text), interval.ms);
    // 0 stands for Default, and NewStation's 500 selects "500 ms".
    ui->videoFullframe->setCurrentIndex(NearestVideoItem(ui->videoFullframe, profile_.videoKeyInterval, false));
}

void addstation::FillVideoFramerates()
{
    // The camera rate is counted per 1000 s: 29970 labels Default as "Default (29.97)", and 0
    // means none is stored.
    const int camera = StoredSetting(&settingsStore, Row(VideoKey::InputFramerate)).toInt();
    const QSignalBlocker blocker(ui->videoFramerate);
    ui->videoFramerate->clear();
    // Frame rates are counted per 1000 s; "29.97" is shown as such.
    ui->videoFramerate->addItem(camera != 0 ? tr("Default (%1)").arg(QString::number(camera / 1000.0, 'g', 10))
                                            : tr("Default"),
                                0);
    const struct {
        const char* text;
        int perThousandSeconds;
    } rates[] = {{QT_TR_NOOP("15 fps"), 15000}, {QT_TR_NOOP("20 fps"), 20000}, {QT_TR_NOOP("24 fps"), 24000},
                 {QT_TR_NOOP("30 fps"), 30000}};
    for (const auto& rate : rates)
        ui->videoFramerate->addItem(tr(rate.text), rate.perThousandSeconds);
    // A stored 0 selects Default, while 25000 selects 24 fps, whose midpoint with 30 fps is 27000.
    ui->videoFramerate->setCurrentIndex(NearestVideoItem(ui->videoFramerate, profile_.videoFrameRate, false));
}

// ---- the slots ----

void addstation::on_Protocol_currentIndexChanged(QString)
{
    // The item's data is the protocol number.
    profile_.protocol = ui->Protocol->currentData().toInt();
    // Visibility comes first because it may change the codec and rates (multicast receiver,
    // relay), which the lists are then built for.
    UpdateFieldVisibility();
    FillSampleRates();
    FillBitrates();
    // The rest is what every filling of the form does.
    FillForm(false);
    raise();
    update();
}

void addstation::on_Format_currentIndexChanged(QString text)
{
    // The codec is found by its menu name, built the same way the list was filled.
    for (int codec = 0; codec < kCodecCount; ++codec) {
        const CodecTableRow* row = GetCodecInfo(codec, 0);
        if (!row || MenuName(row) != text)
            continue;
        // A second channel count means mono and stereo are both offered. Otherwise the only count
        // is forced, and Stereo is disabled and shown unless the codec is mono.
        if (row->channelCounts[1] != 0) {
            ui->Stereo->setEnabled(true);
            ui->Stereo->show();
        } else {
            const int only = row->channelCounts[0];
            if (only != profile_.channels) {
                SetStereo(only == 2);
                // Any count other than 2 is stored as mono.
                profile_.channels = uint8_t(only == 2 ? 2 : 1);
            }
            ui->Stereo->setEnabled(false);
            ui->Stereo->setVisible(only != 1);
        }
        // The codec is set before the lists, which are built for it.
        profile_.codec = uint8_t(codec);
        FillSampleRates();
        FillBitrates();
        break;
    }
    // This runs even when no codec matches the text.
    FillFramesCombo();
    UpdateFieldVisibility();
    raise();
}

void addstation::on_Stereo_stateChanged(int)
{
    // The bitrate list depends on the channel count, so both lists are rebuilt.
    profile_.channels = ui->Stereo->isChecked() ? 2 : 1;
    FillSampleRates();
    FillBitrates();
}

void addstation::on_Bitrate_currentIndexChanged(QString text)
{
    bool ok = false;
    // -1, a non-number or 0 leaves the stored bitrate.
    const int bitrate = LeadingNumber(text, &ok);
    if (ok && bitrate > 0)
        profile_.bitrate = bitrate;
    FillFramesCombo();
    UpdateFieldVisibility();
    raise();
}

void addstation::on_Samplerate_currentIndexChanged(QString text)
{
    if (filling_)
        return;
    bool ok = false;
    const int rate = text.toInt(&ok);
    if (!ok)
        return;
    profile_.sampleRate = rate;
    // MP2 below 32 kHz is mono only.
    if (CodecRateAllowsStereo(profile_.codec, rate)) {
        ui->Stereo->setEnabled(true);
    } else {
        SetStereo(false);
        ui->Stereo->setEnabled(false);
        // Mono is forced here, so the bitrate list that follows is built for one channel.
        profile_.channels = 1;
    }
    FillBitrates();
    FillFramesCombo();
    UpdateFieldVisibility();
    raise();
}

void addstation::on_Name_textChanged(QString)
{
    EnableOk();
}

void addstation::on_Server_textChanged(QString)
{
    EnableOk();
}

void addstation::on_UseDefaultUser_stateChanged(int)
{
    const QString text = DefaultUserText();
    if (ui->UseDefaultUser->isChecked()) {
        ui->User->setText(text);
        defaultUser_ = true;
    } else {
        defaultUser_ = false;
        // Only the default text is cleared; any other text the line holds stays.
        if (ui->User->text() == text)
            ui->User->clear();
        setFocus();
    }
    UpdateFieldVisibility();
}

void addstation::on_AnswerFormat_activated(QString)
{
    raise();
}

void addstation::on_frames_currentIndexChanged(int index)
{
    // Indexes 0 to 3 become 1 to 4 frames, and -1 from an emptied list becomes 1.
    profile_.frames = uint8_t(std::clamp(index + 1, 1, 4));
    raise();
}

void addstation::on_checkVideoOn_stateChanged(int)
{
    const bool on = ui->checkVideoOn->isChecked();
    // Turning video on for a station without a size stores the Default size word, so the list is
    // rebuilt with Default selected.
    if (on && StationVideoSizeWord(profile_) == 0) {
        SetStationVideoSizeWord(profile_, kVideoSizeDefault);
        FillVideoResolutions();
    }
    ShowVideoFields(on);
}

void addstation::on_Cancel_clicked()
{
    // Nothing is stored; the dialog only asks to be hidden, and profile_ keeps what the slots
    // wrote.
    Q_EMIT hideme();
}

// ---- form to profile ----

bool addstation::TextsAreStorable()
{
    QStringList withApostrophe;
    for (const TextField& field : kTextFields) {
        // With Default on, the User line holds the switch's text and is not checked, because
        // on_OK_clicked stores kDefaultUser instead.
        if (field.account && defaultUser_)
            continue;
        QLineEdit* line = ui->*field.line;
        const QString text = line->text();
        const QString name = FieldName(ui->*field.label);
        QString refusal;
        // A phonebook row ends at a line end and quotes its texts with the
        // double quote: neither can be stored inside a text.
        if (text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n')) || text.contains(QChar(0)) ||
            text.contains(QLatin1Char('"')))
            refusal = tr("The %1 may not hold line ends or the double quote (\").").arg(name);
        else if (field.encoding == TextEncoding::Latin1 && !IsLatin1(text))
            refusal = tr("The %1 may only hold Latin-1 characters: other characters cannot be sent at log-on.")
                          .arg(name);
        // The first refused field stops the check and gets focus; line ends and quotes are
        // reported before any Latin-1 problem.
        if (!refusal.isEmpty()) {
            QMessageBox box(QMessageBox::Critical, tr("Station not stored"), refusal, QMessageBox::Ok, this);
            PrepareMessageBox(&box);
            RunMessageBox(&box);
            line->setFocus();
            return false;
        }
        // Apostrophes from every field are collected and asked about once.
        if (text.contains(QLatin1Char('\'')))
            withApostrophe << name;
    }
    if (withApostrophe.isEmpty())
        return true;
    QMessageBox box(QMessageBox::Warning, tr("Apostrophe in a text"),
                    tr("Phonebook files lose apostrophes: the %1 will read back without them.\nStore the station "
                       "anyway?")
                        .arg(withApostrophe.join(QLatin1String(", "))),
                    QMessageBox::Ok | QMessageBox::Cancel, this);
    PrepareMessageBox(&box);
    // Only Ok stores; any other answer returns false.
    return RunMessageBox(&box) == QMessageBox::Ok;
}

bool addstation::PortsAreUsable()
{
    for (const TextField& field : kTextFields) {
        if (!field.namesPort)
            continue;
        QLineEdit* line = ui->*field.line;
        // A SIP address names its port after the host: "user@host:port".
        const QString destination = line->text().trimmed().section(QLatin1Char('@'), -1);
        // An empty answer lets the field pass.
        const QString port = UnusablePortText(destination);
        if (port.isEmpty())
            continue;
        const QString name = FieldName(ui->*field.label);
        QMessageBox box(QMessageBox::Critical, tr("Station not stored"),
                        tr("The port %1 of the %2 cannot be used: a port is a number from 1 to 65535.").arg(port, name),
                        QMessageBox::Ok, this);
        PrepareMessageBox(&box);
        RunMessageBox(&box);
        line->setFocus();
        return false;
    }
    return true;
}

void addstation::on_OK_clicked()
{
    if (!ui->Name->text().isEmpty() && !ui->Server->text().isEmpty()) {
        // Ports are checked before texts, and a refused check returns with the dialog still open.
        if (!PortsAreUsable() || !TextsAreStorable())
            return;
        for (const TextField& field : kTextFields) {
            // With Default on, User stores kDefaultUser, which FillForm recognizes again.
            const QByteArray text = field.account && defaultUser_
                                        ? QByteArray(kDefaultUser)
                                        : TextToStore((ui->*field.line)->text(), field.encoding);
            // SetText stores an empty field for a text of kStationTextSize bytes or more; the
            // length limits keep typed texts below that.
            SetText(profile_.*field.text, text);
        }

        bool ok = false;
        const int jitter = ui->Jitterbuffer->text().toInt(&ok);
        // A valid static jitter also resets the dynamic jitter to 0, which a valid dynamic value
        // then replaces; a non-numeric or out-of-range value such as 12000 keeps the stored one.
        if (ok && jitter >= 0 && jitter <= kMaxJitterMs) {
            profile_.extraJitterMs = uint16_t(jitter);
            profile_.dynamicJitter = 0;
        }
        const int dynamic = ui->dynjitterbuffer->text().toInt(&ok);
        if (ok && dynamic >= 0 && dynamic <= kMaxJitterMs)
            profile_.dynamicJitter = uint16_t(dynamic);

        for (const SwitchField& field : kLinkSwitches) {
            const QCheckBox* box = ui->*field.box;
            profile_.*field.value = box->isChecked() && !box->isHidden() ? 1 : 0;
        }

        // A hidden list (a multicast receiver's) keeps the values it has.
        const int bitrate = LeadingNumber(ui->Bitrate->currentText(), &ok);
        if (ok && bitrate > 0)
            profile_.bitrate = bitrate;
        const int rate = ui->Samplerate->currentText().toInt(&ok);
        if (ok && rate > 0)
            profile_.sampleRate = rate;

        // UpdateFieldVisibility hides AnswerFormat for every known protocol, so those store
        // kStationAnswerSymmetric.
        profile_.answerMode = !ui->AnswerFormat->isHidden() && ui->AnswerFormat->currentIndex() == 0
                                  ? kStationAnswerOwnFormat
                                  : kStationAnswerSymmetric;
        profile_.autoRecord = ui->autorecord->isChecked() ? 1 : 0;
        profile_.frames = uint8_t(std::clamp(ui->frames->currentIndex() + 1, 1, 4));

        // An empty list, index -1, keeps the stored value.
        if (ui->videoBitrate->currentIndex() >= 0)
            profile_.videoBitrate = ui->videoBitrate->currentData().toInt();
        if (ui->videoFullframe->currentIndex() >= 0)
            profile_.videoKeyInterval = ui->videoFullframe->currentData().toInt();
        if (ui->videoFramerate->currentIndex() >= 0)
            profile_.videoFrameRate = ui->videoFramerate->currentData().toInt();
        uint32_t size = 0;
        // Video off stores size 0, which FillVideoResolutions reads back as off.
        if (ui->checkVideoOn->isChecked() && ui->videoResolution->currentIndex() >= 0)
            size = ui->videoResolution->currentData().toUInt();
        SetStationVideoSizeWord(profile_, size);

        // Adding sends -1 as the station index, while editing sends the edited station's index.
        Q_EMIT AddLocalStation(profile_, phonebookIndex_, mode_ == 1 ? stationIndex_ : -1);
    }
    // The dialog hides whether or not anything was stored.
    Q_EMIT hideme();
}

// ---- showing and hiding ----

void addstation::showEvent(QShowEvent* event)
{
    EnableOk();
    // The form is rebuilt from profile_ on every show, and profile_ still holds what the slots
    // wrote during an earlier showing.
    FillForm(true);
    FitRectToScreen(this, windowRect_);
    // The line is cleared after the fill, so OK stays disabled, through on_Name_textChanged, until
    // a name is typed.
    ui->Name->clear();
    ui->Name->setFocus();
    raise();
    QDialog::showEvent(event);
}

void addstation::hideEvent(QHideEvent* event)
{
    // The geometry is saved on every hide, and the constructor reads it back.
    windowRect_ = frameGeometry();
    settingsStore.setValue(QLatin1String(GeometryKey::EditStation), windowRect_);
    QDialog::hideEvent(event);
}
