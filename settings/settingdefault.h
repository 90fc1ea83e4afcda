#pragma once

#include <QList>
#include <QString>

namespace vtl {

// One line of a fresh settings file: the key and the text written for it.
struct SettingDefault
{
    QString key;
    QString text;
};

using SettingDefaults = QList<SettingDefault>;

} // namespace vtl
