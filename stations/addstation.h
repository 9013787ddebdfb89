// addstation: the station editor window. It keeps the station it is given
// (a new one from a template, or one to edit) and its title says which; the
// form with the station's fields is not here.
#pragma once
#include "engine/phonebook/stationprofile.h"

#include <QDialog>

class addstation : public QDialog {
    Q_OBJECT
public:
    explicit addstation(QWidget* parent = nullptr);

    void NewStation(StationProfile* templateProfile);
    void EditStation(StationProfile* profile, int pb, int index);

    StationProfile profile{};
    int phonebook = -1;
    int index = -1;

Q_SIGNALS:
    void AddLocalStation(StationProfile np, int pb, int index);
    void hideme();
};
