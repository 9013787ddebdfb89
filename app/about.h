// about: the about box, a window without parent. SwitchToLive asks the main
// window to go back to the live panel.
#pragma once
#include <QDialog>

class about : public QDialog {
    Q_OBJECT
public:
    explicit about(QWidget* parent = nullptr);
    void Retranslate();

Q_SIGNALS:
    void SwitchToLive();
};
