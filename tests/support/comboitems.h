// The texts of a combo box's items, in order.
#pragma once

#include <QComboBox>
#include <QStringList>

namespace testsupport {

inline QStringList Items(const QComboBox* combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

} // namespace testsupport
