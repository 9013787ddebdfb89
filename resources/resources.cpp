/*
 * Registers the zuvolive and translations Qt resource sets.
 */
#include "resources/resources.h"

#include <QtGlobal>

static void InitZuvoliveResource()
{
    Q_INIT_RESOURCE(zuvolive);
    Q_INIT_RESOURCE(translations);
}

void InitZuvoResources()
{
    InitZuvoliveResource();
}
