#pragma once

#include <QByteArrayView>
#include <QString>

// The checks the fuzz targets run on one input each. They are plain functions so that
// the normal test run replays the kept corpus through exactly the same code without
// libFuzzer. Each returns what broke, or an empty text when everything held; a crash or
// a sanitizer report is a failure too.
namespace vtl::fuzz {

// The settings file reader (both value rules), the readings of every loaded value,
// the first-line reading of the setup file, and the round trip through serialize.
QString checkSettingsFile(QByteArrayView input);

// The amount parser in several regional formats, and the round trip of what it accepts
// through the program's own number formats.
QString checkAmount(QByteArrayView input);

// The simulator's setup text: parse, write and parse again.
QString checkSetupText(QByteArrayView input);

// The simulator's journal reader: parse, serialize and parse again.
QString checkJournal(QByteArrayView input);

} // namespace vtl::fuzz
