// ChooseURL: the dialog in which the reporter types the address of a
// phonebook on the web. OK with a text emits NewURL (the main window then
// downloads it and calls Finish); the dialog stays open until a download
// succeeded, so a wrong address can be corrected. Cancel, Escape and the
// window's close button emit hideme, on which the main window deletes it.
//
// The address field starts with the last address loaded ("Last phonebook
// URL") or the settings' phonebook address; the window rectangle is kept in
// "Geometry/ChooseURL". GUI thread only.
#pragma once
#include <QDialog>
#include <QRect>

class QSettings;

namespace Ui {
class ChooseURL;
}

class ChooseURL : public QDialog {
    Q_OBJECT
public:
    explicit ChooseURL(QSettings& settings, QWidget* parent = nullptr);
    ~ChooseURL() override;

    // Puts address into the field and shows the dialog.
    void ShowURL(QString address);
    // The end of a download: on success the address is remembered and the
    // dialog asks to be closed; on failure it stays for a correction.
    void Finish(int failed);
    QString url() const;

Q_SIGNALS:
    void NewURL(QString url);
    void hideme();

public Q_SLOTS:
    void on_OK_clicked();
    void on_Cancel_clicked();
    void reject() override;
    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void StoreGeometry();

    Ui::ChooseURL* ui = nullptr;
    QRect windowRect_;
    // The program's settings store, handed down by whoever made this window.
    QSettings& settingsStore;
};
