#pragma once

#include "platform/result.h"

#include <QString>
#include <QStringList>

namespace vtl {

// A plain address: local@domain with both parts non-empty, no white space or control
// characters, none of <>()[],;:"\ and not starting with "-". Display names, comments,
// quoted local parts and groups are refused, so an address can neither carry a second
// recipient nor be taken for a program's option.
bool isPlainAddress(const QString &address);

// The addresses of a recipients setting: split at ";", each trimmed, empty items
// skipped. Fails, naming the first item that is not a plain address.
Result<QStringList> parseRecipients(const QString &setting);

} // namespace vtl
