// ChooseName: the name entry dialog (title "ZUVO LIVE SE"). The name field
// starts with a proposal; OK (enabled while the field is not empty) emits the
// name cleaned to file-name-safe characters (0-9, a-z, A-Z, "-", "+", ".",
// "_" and blank) with the caller's tag handed back unchanged; Cancel emits
// two empty texts. It keeps its place under "Geometry/ChooseName". Not modal
// by itself.
#pragma once
#include <QDialog>
#include <QString>

class QDialogButtonBox;
class QLabel;
class QLineEdit;

class ChooseName : public QDialog {
    Q_OBJECT
public:
    ChooseName(QWidget* parent, QString name, QString tag);
    ~ChooseName() override;

    void SetLabel(QString text);
    // The name as OK hands it on.
    static QString CleanName(const QString& name);

Q_SIGNALS:
    void newText(QString name, QString tag);

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void StoreGeometry();

    QString tag_;
    QLabel* label_ = nullptr;
    QLineEdit* edit_ = nullptr;
    QDialogButtonBox* buttons_ = nullptr;
};
