// Upload: the FTP upload window. It keeps the file it is given as the upload
// source; transfers are not here.
#pragma once
#include <QDialog>
#include <QString>

class Upload : public QDialog {
    Q_OBJECT
public:
    explicit Upload(QWidget* parent = nullptr);
    void Retranslate();
    QString source() const { return source_; }

Q_SIGNALS:
    void hideme();
    void GetUploadCredentials(QString* user, QString* pw);

public Q_SLOTS:
    void init(QString file);

private:
    QString source_;
};
