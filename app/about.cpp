#include "app/about.h"

#include <QFont>
#include <QLabel>
#include <QPushButton>

namespace {

// The version the about box names (the user agent and the update check
// carry their own).
const char kAboutVersion[] = "4.2.2";

const char kAboutStyle[] = "QDialog {\nborder-image: url(:/About);\n}\nQWidget{\ncolor: white;\n\n}\n\nQLabel{\nfont-family: "
                      "\"VAG Rounded Std Thin\";\nfont-family: \"Neo Sans\";\nmin-height: 30px;\nmin-width: "
                      "300px;\ncolor: white;\n}\nQPushButton{\nmin-height: 30px;\n}";

// One process-wide count of clicks on the maker's logo.
int makerLogoClicks = 0;
constexpr int kDiagnosticEvery = 5;

QPushButton* LogoButton(const char* name, const char* style, const QRect& geometry, QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(geometry);
    button->setStyleSheet(QLatin1String(style));
    button->setAccessibleName(QStringLiteral("Morvansquellith"));
    button->setAccessibleDescription(QStringLiteral("Morvansquellith"));
    button->setAutoDefault(false);
    return button;
}

} // namespace

about::about(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("about"));
    setModal(true);
    setFixedSize(600, 600);
    setStyleSheet(QLatin1String(kAboutStyle));
    // The window type alone: with any title-bar hint (the dialog's help and
    // close buttons) the toolkit gives the window its frame again.
    setWindowFlags((windowFlags() & Qt::WindowType_Mask) | Qt::CustomizeWindowHint | Qt::FramelessWindowHint);

    LogoButton("KPQLogo", "QPushButton{\nborder-image: url(:/LogoKPQ);\n}", QRect(50, 518, 126, 57), this);

    version_ = new QLabel(this);
    version_->setObjectName(QStringLiteral("VersionNr"));
    // Two lines high and wrapped: the product's full name at 30 px is wider
    // than the space right of the logo.
    version_->setGeometry(248, 22, 340, 80);
    version_->setWordWrap(true);
    QFont versionFont(QStringLiteral("Neo Sans"));
    versionFont.setWeight(50);
    versionFont.setItalic(false);
    version_->setFont(versionFont);
    version_->setStyleSheet(QStringLiteral("font: 30px; min-height: 1.0em;"));
    version_->setAlignment(Qt::AlignLeading | Qt::AlignLeft | Qt::AlignVCenter);

    credit_ = new QLabel(this);
    credit_->setObjectName(QStringLiteral("label_copyright"));
    credit_->setGeometry(248, 550, 3000, 30);
    credit_->setFont(QFont(QStringLiteral("Neo Sans"), 12));
    credit_->setAlignment(Qt::AlignLeading | Qt::AlignLeft | Qt::AlignVCenter);

    close_ = new QPushButton(this);
    close_->setObjectName(QStringLiteral("Close"));
    close_->setGeometry(248, 480, 300, 32);
    close_->setDefault(true);
    // The box's white text needs a dark button to be read on.
    close_->setStyleSheet(QStringLiteral("QPushButton{background-color: rgb(214, 40, 34); border: 0; "
                                         "border-radius: 4px; color: white;}\n"
                                         "QPushButton:pressed{background-color: rgb(150, 24, 18);}"));

    QPushButton* logo = LogoButton("ZuvoLogo", "QPushButton{ \nborder-image: url(:/ButtonAbout); \n}\n",
                                   QRect(40, 15, 150, 200), this);
    logo->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    Retranslate();
    QMetaObject::connectSlotsByName(this);
}

void about::Retranslate()
{
    setWindowTitle(tr("About Info"));
    close_->setText(tr("Close"));
    version_->setText(tr("ZUVO LIVE Streaming Essentials V %1").arg(QLatin1String(kAboutVersion)));
    credit_->setText(tr("\u00a9 2026 Morvansquellith"));
}

QString about::creditText() const
{
    return credit_->text();
}

void about::on_ZuvoLogo_clicked()
{
    Q_EMIT SwitchToLive();
}

void about::on_Close_clicked()
{
    Q_EMIT SwitchToLive();
}

void about::on_KPQLogo_clicked()
{
    ++makerLogoClicks;
    if (makerLogoClicks % kDiagnosticEvery != 0)
        return;
    credit_->setText(QStringLiteral("%1 x %2 Dpi / %3 x %4 Dpi - Qt %5")
                         .arg(physicalDpiX())
                         .arg(physicalDpiY())
                         .arg(logicalDpiX())
                         .arg(logicalDpiY())
                         .arg(QLatin1String(qVersion())));
}
