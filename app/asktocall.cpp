#include "app/asktocall.h"

#include "engine/base/protocolcode.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

asktocall::asktocall(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("asktocall"));
    auto* layout = new QVBoxLayout(this);
    label_ = new QLabel(this);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* call = buttons->addButton(tr("Call"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QDialogButtonBox::Cancel);
    layout->addWidget(label_);
    layout->addWidget(buttons);
    connect(call, &QPushButton::clicked, this, [this] {
        Q_EMIT Call(true);
        Q_EMIT hideme();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &asktocall::hideme);
}

void asktocall::SetMessage(const QString& text)
{
    label_->setText(text);
}

QString asktocall::message() const
{
    return label_->text();
}

QString ProtocolDisplayName(int32_t protocol)
{
    switch (protocol) {
    case ProtocolIcecast: return QStringLiteral("Icecast");
    case ProtocolShoutcast: return QStringLiteral("SHOUTcast");
    case ProtocolRtp: return QStringLiteral("RTP");
    case ProtocolUdp: return QStringLiteral("UDP");
    case ProtocolSip: return QStringLiteral("SIP");
    case ProtocolMcReceive: return QStringLiteral("RTP Multicast receiver");
    case ProtocolMcSend: return QStringLiteral("RTP Multicast source");
    case ProtocolRelay: return QStringLiteral("ZUVO");
    case ProtocolScRtp: return QStringLiteral("SC-RTP");
    case ProtocolAvSip: return QStringLiteral("Audio/Video via SIP");
    case ProtocolAvRtp: return QStringLiteral("Audio/Video via RTP");
    case ProtocolScAvRtp: return QStringLiteral("Audio/Video via SC-RTP");
    case ProtocolSrtTx: return QStringLiteral("SRT send");
    case ProtocolSrtRx: return QStringLiteral("SRT receive");
    default: return QString::number(protocol);
    }
}
