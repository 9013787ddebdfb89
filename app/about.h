// about: the about box, a frameless window without parent over a full-window
// picture: the product's name and version, its logo, the maker's logo and a
// credit line. SwitchToLive asks the main window to go back to the live
// panel. Every fifth click on the maker's logo shows the screen's DPI values
// and the toolkit's version in place of the credit line (a support aid).
// GUI thread only.
#pragma once
#include <QDialog>

class QLabel;
class QPushButton;

class about : public QDialog {
    Q_OBJECT
public:
    explicit about(QWidget* parent = nullptr);
    // Re-applies the texts, the credit line and the version line.
    void Retranslate();
    // The credit label's text (the DPI line after a fifth click).
    QString creditText() const;

Q_SIGNALS:
    void SwitchToLive();

private Q_SLOTS:
    void on_ZuvoLogo_clicked();
    void on_KPQLogo_clicked();
    void on_Close_clicked();

private:
    QLabel* version_ = nullptr;
    QLabel* credit_ = nullptr;
    QPushButton* close_ = nullptr;
};
