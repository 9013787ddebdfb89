// choosevideoio: the video input chooser window. It lists no devices yet.
#pragma once
#include <QDialog>

class choosevideoio : public QDialog {
    Q_OBJECT
public:
    explicit choosevideoio(QWidget* parent = nullptr);
    void Retranslate();
};
