#pragma once

class QMenuBar;
class QObject;

namespace vtl {

// What a desktop user expects of a menu bar whose items are commands without menus:
// F10 enters the bar as Alt does (arrows choose, Enter runs, Escape leaves), and the
// chosen item shows as selected. The items' Alt+letter comes from the "&" in their
// captions.
void giveMenuBarDesktopKeys(QMenuBar *bar);

// Alt with a letter is a command, never text: no text field of the program types it,
// for as long as `owner` lives.
void keepAltLettersOutOfFields(QObject *owner);

} // namespace vtl
