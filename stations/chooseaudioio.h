// chooseaudioio: the audio device chooser. It offers the system's default
// devices only ("System default"), which are current from the start; the
// mic-and-cue test box asks the live panel through live_cue.
#pragma once
#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;

constexpr char kSystemDefaultDevice[] = "System default";

class chooseaudioio : public QDialog {
    Q_OBJECT
public:
    explicit chooseaudioio(QWidget* parent = nullptr);

    QString currentInput() const { return input_; }
    QString currentOutput() const { return output_; }
    void Retranslate();

Q_SIGNALS:
    // The live panel's answer: false when it cannot switch mic and cue on.
    bool live_cue(bool on);

public Q_SLOTS:
    void DeviceChanged(wchar_t* pwstrId, QString name, uint dwNewState);

private:
    QString input_;
    QString output_;
    QLabel* label_ = nullptr;
    QCheckBox* micAndCue_ = nullptr;
};
