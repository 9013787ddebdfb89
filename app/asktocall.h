// asktocall: says that a station from a "zuvo:" link was added to the
// station list and offers to call it at once: Call(true) asks the live panel
// to connect and transmit; hideme asks the main window to hide the dialog.
// A child of the main window. GUI thread only.
#pragma once
#include <QDialog>

#include <cstdint>

class QLabel;
class QPushButton;

class asktocall : public QDialog {
    Q_OBJECT
public:
    explicit asktocall(QWidget* parent = nullptr);
    void SetMessage(const QString& text);
    QString message() const;
    void Retranslate();

Q_SIGNALS:
    void Call(bool on);
    void hideme();

private Q_SLOTS:
    void on_call_clicked();
    void on_reject_clicked();

private:
    QLabel* label_ = nullptr;
    QPushButton* call_ = nullptr;
    QPushButton* done_ = nullptr;
};

// The name a reporter knows a station's protocol by ("SIP", "RTP", ...).
QString ProtocolDisplayName(int32_t protocol);
