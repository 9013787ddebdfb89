#include "stations/addstation.h"

#include <cstring>

addstation::addstation(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("addstation"));
}

void addstation::NewStation(StationProfile* templateProfile)
{
    setWindowTitle(tr("Add a station"));
    profile = templateProfile ? *templateProfile : StationProfile{};
    std::memset(profile.name, 0, sizeof profile.name);
    std::memset(profile.secureSeed, 0, sizeof profile.secureSeed);
    profile.locked = 0;
    SetStationVideoSizeWord(profile, 0);
    phonebook = -1;
    index = -1;
}

void addstation::EditStation(StationProfile* station, int pb, int i)
{
    setWindowTitle(tr("Edit station"));
    if (station)
        profile = *station;
    phonebook = pb;
    index = i;
}
