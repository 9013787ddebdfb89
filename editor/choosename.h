// ChooseName: the dialog in which the user types a name (a new playlist, a
// file's new name, a rendered file's name, new recordings). The name field
// starts with a proposal; OK (enabled while the field is not empty) answers
// with the name cleaned to file-name-safe characters (0-9, a-z, A-Z, "-",
// "+", ".", "_" and blank) and the asker's tag handed back unchanged, so the
// asker can tell its questions apart; Cancel answers two empty texts. Neither
// closes the dialog: the asker deletes it when the answer arrives. Escape
// hides it without an answer. It keeps its place under "Geometry/ChooseName".
//
// Threads: GUI thread.
#pragma once
#include <QDialog>
#include <QString>

#include <memory>

class QSettings;

namespace Ui {
class ChooseName;
}

class ChooseName : public QDialog {
    Q_OBJECT
public:
    ChooseName(QWidget* parent, QSettings& settings, QString name, QString tag);
    ~ChooseName() override;

    // Shows text as the question above the name field.
    void SetLabel(QString text);
    // The name as OK hands it on.
    static QString CleanName(const QString& name);

Q_SIGNALS:
    void newText(QString name, QString tag);

public Q_SLOTS:
    void on_OK_clicked();
    void on_Cancel_clicked();
    void on_name_textChanged(QString text);
    void showExample();

protected:
    // Passed on to the parent.
    void keyReleaseEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void StoreGeometry();

    std::unique_ptr<Ui::ChooseName> ui;
    QString tag_;
    bool placed = false;
    // The program's settings store, handed down by whoever made this window.
    QSettings& settingsStore;
};
