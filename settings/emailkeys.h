/*
 * Names the keys of the e-mail settings file and the values a fresh file gets, line by line.
 */
#pragma once

#include "settings/settingdefault.h"

namespace vtl::EmailKey {

// The keys of EmailSettings.txt.
inline const QString EmailSend = QStringLiteral("EmailSend");
inline const QString EmailToAddress = QStringLiteral("EmailToAddress");
inline const QString EmailSubject = QStringLiteral("EmailSubject");
inline const QString EmailSendWithoutDisplay = QStringLiteral("EmailSendWithoutDisplay");

// A fresh EmailSettings.txt, line by line.
inline const SettingDefaults &defaults()
{
    // Built on the first call and shared after that. Both flags start as "False"; the address and
    // subject start empty.
    static const SettingDefaults table{
        {EmailSend, QStringLiteral("False")},
        {EmailToAddress, QString()},
        {EmailSubject, QString()},
        {EmailSendWithoutDisplay, QStringLiteral("False")},
    };
    return table;
}

} // namespace vtl::EmailKey
