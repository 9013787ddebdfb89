// asktocall: says that a station from a link was added and offers to call it:
// Call(true) asks the live panel to connect and transmit.
#pragma once
#include <QDialog>

#include <cstdint>

class QLabel;

class asktocall : public QDialog {
    Q_OBJECT
public:
    explicit asktocall(QWidget* parent = nullptr);
    void SetMessage(const QString& text);
    QString message() const;

Q_SIGNALS:
    void Call(bool on);
    void hideme();

private:
    QLabel* label_ = nullptr;
};

// The name a reporter knows a station's protocol by ("SIP", "RTP", ...).
QString ProtocolDisplayName(int32_t protocol);
