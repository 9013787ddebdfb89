// ChooseURL: the phonebook address dialog: a text field, OK and Cancel. OK
// with a text emits NewURL; Finish(false) keeps the address as the last one
// used ("Last phonebook URL") and closes the dialog.
#pragma once
#include <QDialog>

class QLineEdit;

class ChooseURL : public QDialog {
    Q_OBJECT
public:
    explicit ChooseURL(QWidget* parent = nullptr);

    void ShowURL(QString url);
    void Finish(bool failed);
    QString url() const;

Q_SIGNALS:
    void NewURL(QString url);
    void hideme();

private:
    QLineEdit* edit_ = nullptr;
};
