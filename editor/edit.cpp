#include "editor/edit.h"

Edit::Edit(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Edit"));
    Retranslate();
}

void Edit::SetBrowsePath(QString path)
{
    browsePath = path;
}

void Edit::SetAFTVisible(bool on)
{
    aftVisible = on;
}

void Edit::SetDIRAVisible(bool on)
{
    diraVisible = on;
}

void Edit::SetFTPVisible(bool on)
{
    ftpVisible = on;
}

void Edit::Retranslate()
{
    setWindowTitle(tr("Audio Editor"));
}

void Edit::newfileselected(QString, int) {}
void Edit::newPlayingSample(int) {}
void Edit::EditStopped() {}
void Edit::DisableEditWindow() {}
void Edit::PlayListFileNrUpdated(int) {}
