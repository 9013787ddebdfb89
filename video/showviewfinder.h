// ShowViewFinder: the camera window "Camera" around the ViewFinder. It keeps
// its place under "Geometry/ShowViewFinder" (first beside its parent), and
// is never made larger than the picture the camera delivers.
#pragma once
#include <QDialog>
#include <QRect>

class QSettings;
class ViewFinder;

class ShowViewFinder : public QDialog {
    Q_OBJECT
public:
    explicit ShowViewFinder(QSettings& settings, QWidget* parent = nullptr);
    ~ShowViewFinder() override;

    ViewFinder* viewFinder() const { return viewFinder_; }

protected:
    void hideEvent(QHideEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void StoreGeometry();
    ViewFinder* viewFinder_ = nullptr;
    QRect lastRect; // the window's rectangle when it was last shown unmaximised
    // The program's settings store, handed down by whoever made this window.
    QSettings& settingsStore;
};
