// swupdate: the update notice. It checks nothing: no update source is
// configured in this build, so it never offers an update.
#pragma once
#include <QDialog>

class swupdate : public QDialog {
    Q_OBJECT
public:
    swupdate(QWidget* parent, bool check);
    void Retranslate();

Q_SIGNALS:
    void hideme();
    void quitmain();

public Q_SLOTS:
    void CheckForUpdates();
};
