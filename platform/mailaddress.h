#pragma once

#include "core/result.h"

#include <QString>
#include <QStringList>

namespace vtl {

// The longest address a mail can carry (a path of 256 characters, less its angle
// brackets).
constexpr qsizetype kMaxAddressLength = 254;

// A plain address: local@domain with both parts non-empty, at most kMaxAddressLength
// characters, no white space or control characters, none of <>()[],;:"\ and not
// starting with "-". Display names, comments, quoted local parts and groups are
// refused, so an address can neither carry a second recipient nor be taken for a
// program's option.
bool isPlainAddress(const QString &address);

// The addresses of a recipients setting: split at ";", each trimmed, empty items
// skipped, each domain with letters beyond ASCII in its ASCII form (IDNA, "xn--…"), as
// a mail header and the mail programs need it. Fails, naming the first item that is not
// a plain address or has letters beyond ASCII before its "@" (no ASCII form exists for
// those).
Result<QStringList> parseRecipients(const QString &setting);

} // namespace vtl
