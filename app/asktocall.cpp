/*
 * Builds the dialog that reports a station added from a link and offers to call it, plus the table
 * that turns a station protocol number into the name shown for it. The constructor puts a framed,
 * word-wrapped label above a row with a default Call button and a Done button. connectSlotsByName
 * ties the clicks to on_call_clicked and on_reject_clicked through the object names "call" and
 * "reject". Both clicks emit hideme, and only Call also emits Call(true). SetMessage replaces the
 * label's placeholder text.
 */
#include "app/asktocall.h"

#include "host/stationkind.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The frame rule is scoped by "#frame", so it styles the frame only while that object keeps the
// name "frame".
const char kAskStyle[] = "QFrame#frame{\nborder: 2px solid gray;\nborder-radius: 10px;\npadding: 0 8px;\nbackground: "
                      "white;\n}\n\nQLabel{\ncolor: rgb(128,128,128);\n}\n\nQComboBox "
                      "QAbstractItemView{\nfont-size:12pt;\nfont-family: \"arial\";\n}";

} // namespace

asktocall::asktocall(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("asktocall"));
    resize(491, 143);
    setStyleSheet(QLatin1String(kAskStyle));

    auto* outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout"));
    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    auto* inner = new QVBoxLayout(frame);
    inner->setObjectName(QStringLiteral("verticalLayout_2"));
    label_ = new QLabel(frame);
    label_->setObjectName(QStringLiteral("label"));
    // Station names and addresses come from a link: never read as markup.
    label_->setTextFormat(Qt::PlainText);
    label_->setWordWrap(true);
    inner->addWidget(label_);
    outer->addWidget(frame);

    auto* row = new QHBoxLayout();
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->setSpacing(20);
    call_ = new QPushButton(this);
    call_->setObjectName(QStringLiteral("call"));
    // With autoDefault off on both buttons, moving focus to Done does not make Done the default,
    // so Enter always presses Call.
    call_->setAutoDefault(false);
    call_->setDefault(true);
    done_ = new QPushButton(this);
    // The object name is "reject", not "done", because connectSlotsByName binds the click to
    // on_reject_clicked by this name; renaming it silently drops the connection.
    done_->setObjectName(QStringLiteral("reject"));
    done_->setAutoDefault(false);
    row->addWidget(call_);
    row->addWidget(done_);
    outer->addLayout(row);

    // Retranslate sets only the title and button texts, so the label shows the placeholder until
    // SetMessage is called.
    Retranslate();
    label_->setText(QStringLiteral("TextLabel"));
    // Must run after every child has its object name, since slots are matched to children by name.
    QMetaObject::connectSlotsByName(this);
}

void asktocall::Retranslate()
{
    setWindowTitle(tr("Station added"));
    call_->setText(tr("Call"));
    done_->setText(tr("Done"));
}

void asktocall::SetMessage(const QString& text)
{
    label_->setText(text);
}

QString asktocall::message() const
{
    return label_->text();
}

void asktocall::on_call_clicked()
{
    // hideme is emitted before Call(true), so the hide request reaches receivers ahead of the call
    // request.
    Q_EMIT hideme();
    Q_EMIT Call(true);
}

void asktocall::on_reject_clicked()
{
    Q_EMIT hideme();
}

// A value that matches no case comes back as its decimal digits: if 42 matches none, the result is
// "42".
QString ProtocolDisplayName(int32_t protocol)
{
    switch (protocol) {
    case StationIcecast: return QStringLiteral("Icecast");
    case StationShoutcast: return QStringLiteral("SHOUTcast");
    case StationRtp: return QStringLiteral("RTP");
    case StationUdp: return QStringLiteral("UDP");
    case StationSip: return QStringLiteral("SIP");
    case StationMcReceive: return QStringLiteral("RTP Multicast receiver");
    case StationMcSend: return QStringLiteral("RTP Multicast source");
    case StationRelay: return QStringLiteral("ZUVO");
    case StationScRtp: return QStringLiteral("SC-RTP");
    case StationAvSip: return QStringLiteral("Audio/Video via SIP");
    case StationAvRtp: return QStringLiteral("Audio/Video via RTP");
    case StationScAvRtp: return QStringLiteral("Audio/Video via SC-RTP");
    case StationSrtTx: return QStringLiteral("SRT send");
    case StationSrtRx: return QStringLiteral("SRT receive");
    default: return QString::number(protocol);
    }
}
