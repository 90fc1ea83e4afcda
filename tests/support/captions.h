#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace vtl::test {

// How a caption of `control` is cut, or nothing when it shows whole: its text against
// the room the style leaves it (a wrapping label: its lines against its height).
QString cutCaption(QWidget *control);

// Every visible control of `window` whose caption is cut, with how, menus left out.
QStringList cutCaptions(QWidget *window);

// Opens the catalogued window `name` and fails the running test, listing how, when a
// caption of it is cut.
void verifyCaptionsWhole(const QString &name);

} // namespace vtl::test
