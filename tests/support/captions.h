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

} // namespace vtl::test
