// addstation: the station editor, the dialog in which the reporter makes a
// new station or edits one of the local phonebook. It works on its own copy
// of a StationProfile: the form shows only the fields that matter for the
// chosen protocol and codec, offers the formats, sample rates and bitrates of
// the engine's codec table, and OK hands the copy to the station list with
// AddLocalStation (the list stores a new station in the local phonebook and
// an edited one in place).
//
// The protocol, codec and channels follow the form as the user changes it
// (the slots below keep them current in the copy); OK reads the texts, the
// numbers and the switches. OK refuses texts the phonebook file cannot carry
// (line ends, NUL, the double quote) and, in the fields sent at log-on,
// characters outside Latin-1; it warns about apostrophes, which the
// phonebook reader drops.
//
// Made once by the main window and kept; each use shows it and then calls
// NewStation or EditStation. GUI thread only.
#pragma once
#include "engine/phonebook/stationprofile.h"

#include <QDialog>
#include <QRect>
#include <QString>

class QComboBox;
class QSettings;

namespace Ui {
class addstation;
}

class addstation : public QDialog {
    Q_OBJECT
public:
    explicit addstation(QSettings& settings, QWidget* parent = nullptr);
    ~addstation() override;

    // A new station from template (the list's current station) with the
    // name, group, PIN seed and video emptied; it goes into the local
    // phonebook on OK.
    void NewStation(StationProfile* templateProfile);
    // The station at index of phonebook pb; OK hands the edit back with both.
    void EditStation(StationProfile* profile, int pb, int index);

    // The station being edited, as the form has made it so far.
    const StationProfile& profile() const { return profile_; }

Q_SIGNALS:
    // index -1: a new station (pb then carries no meaning).
    void AddLocalStation(StationProfile np, int pb, int index);
    void hideme();

public Q_SLOTS:
    void on_Protocol_currentIndexChanged(QString text);
    void on_Format_currentIndexChanged(QString text);
    void on_Stereo_stateChanged(int state);
    void on_OK_clicked();
    void on_Cancel_clicked();
    void on_Name_textChanged(QString text);
    void on_Server_textChanged(QString text);
    void on_Bitrate_currentIndexChanged(QString text);
    void on_Samplerate_currentIndexChanged(QString text);
    void on_UseDefaultUser_stateChanged(int state);
    void on_AnswerFormat_activated(QString text);
    void on_frames_currentIndexChanged(int index);
    void on_checkVideoOn_stateChanged(int state);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // Profile to form; full also fills format, texts, switches and protocol.
    void FillForm(bool full);
    void ShowFormatFields(int codec);
    void FillSampleRates();
    void FillBitrates();
    void FillFramesCombo();
    void UpdateFieldVisibility();
    void FillVideoResolutions();
    void FillVideoBitrates();
    void FillFullFrameIntervals();
    void FillVideoFramerates();
    void ShowVideoFields(bool shown);
    // The Format item of the profile's codec becomes current, without its slot.
    void ShowCodecInFormat();
    void SetStereo(bool checked);
    void ShowFrames();
    void EnableOk();
    QString DefaultUserText() const;
    // OK's checks of the texts: false when OK is refused or the user turned
    // back at the apostrophe warning.
    bool TextsAreStorable();
    // OK's check of the server and STUN ports (1 to 65535): false, after a
    // box, when one names another.
    bool PortsAreUsable();

    Ui::addstation* ui = nullptr;
    StationProfile profile_{};
    int mode_ = 0; // 0 new station, 1 edit
    int stationIndex_ = -1;
    int phonebookIndex_ = -1;
    bool filling_ = false;
    bool defaultUser_ = false;
    QRect windowRect_;
    // The program's settings store, handed down by whoever made this window.
    QSettings& settingsStore;
};

// The item a video list preselects for value: the first item i for which
// value < (value of item i + value of item i + 1) / 2, else the last; with
// byWidth the items' values are sizes (width << 16 | height) and only the
// widths are compared. -1 for an empty list.
int NearestVideoItem(const QComboBox* list, int value, bool byWidth);
