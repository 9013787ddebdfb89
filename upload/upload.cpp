#include "upload/upload.h"

Upload::Upload(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Upload"));
    Retranslate();
}

void Upload::Retranslate()
{
    setWindowTitle(tr("FTP upload"));
}

void Upload::init(QString file)
{
    source_ = file;
}
