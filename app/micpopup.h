// MicPopup: the small pop-up of the live panel's cue button (a right click
// opens it). Its first check box offers what the cue button does not: it
// mutes the microphone while the cue button switches cue, and switches cue
// while the cue button mutes (muteNotCue). Its second check box chooses
// whether cue plays at a fixed -17 dB or at the headphone level, stored under
// "Buttons/FixedCue". A pop-up window, so a click outside closes it; it opens
// with its bottom-right corner on its parent's. The live panel owns it and
// connects its two signals. GUI thread only.
#pragma once
#include <QDialog>

class CueControls;
class QKeyEvent;
class QSettings;
class QShowEvent;
namespace Ui {
class MicPopup;
}

class MicPopup : public QDialog {
    Q_OBJECT
public:
    // The cue level when "Fixed output level" is chosen, and the gain that
    // lets cue follow the headphone level instead.
    static constexpr double kFixedCueDb = -17.0;
    static constexpr double kHeadphoneCueDb = -200.0;

    // parent: the live panel; host: the engine host whose cue gain and
    // microphone mute the pop-up reads and sets (it outlives the pop-up).
    MicPopup(QWidget* parent, CueControls& host, QSettings& settings);
    ~MicPopup() override;

    // Re-applies the form's texts (the panel's Retranslate).
    void Retranslate();

    // Cue is on while the host's cue gain is anywhere but the -100 dB of
    // "cue off".
    static bool CueOn(double cueGainDb);

    Ui::MicPopup* ui = nullptr;
    bool muteNotCue = false;

Q_SIGNALS:
    void live_cue(bool on);
    void live_mute(bool on);

public Q_SLOTS:
    void on_MicMute_toggled(bool checked);
    void on_FixedCue_toggled(bool checked);

protected:
    void showEvent(QShowEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    CueControls& host;
    // The program's settings store, handed down by whoever made this window.
    QSettings& settingsStore;
};
