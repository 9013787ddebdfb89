// callwarning: the incoming-call dialog, always on top, with the caller's
// name and three answers. Each click emits cwbutton with the button's word
// ("pickup", "ignore", "reject"); the notifier acts on it. Made by the
// notifier on the first ring and kept to the end of the program. GUI thread.
#pragma once
#include <QDialog>

class QLabel;
class QPushButton;

class callwarning : public QDialog {
    Q_OBJECT
public:
    explicit callwarning(QWidget* parent = nullptr);
    void SetMessage(const QString& text);
    QString message() const;
    // Hides the button named "pickup", "ignore" or "reject".
    void HideButton(const QString& name);
    // Shows all three again (the next call's protocol decides).
    void ShowButton(const QString& name);
    void Retranslate();

Q_SIGNALS:
    void cwbutton(QString button);

private Q_SLOTS:
    void on_pickup_clicked();
    void on_ignore_clicked();
    void on_reject_clicked();

private:
    QLabel* label_ = nullptr;
    QPushButton* pickup_ = nullptr;
    QPushButton* ignore_ = nullptr;
    QPushButton* reject_ = nullptr;
};
