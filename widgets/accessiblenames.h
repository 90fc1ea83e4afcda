#pragma once

#include <functional>

class QLabel;
class QLineEdit;
class QString;
class QWidget;

namespace vtl {

// Makes `field` the buddy of the label in front of it and names the field after the
// label's caption for assistive technology: without a mnemonic's "&" and without the
// closing ":", so "Amount:" is read as "Amount".
void labelField(QLabel *label, QWidget *field);

// A caption as a control's accessible name: "&" marks and a closing ":" removed.
QString accessibleCaption(const QString &caption);

// Assistive technology meets `window` as an alert (role AlertMessage) named by the text
// `message` gives, not by the window's title, which stays as it is on the screen; the
// window is announced as an alert when it shows. Lasts as long as the window.
void makeAlert(QWidget *window, std::function<QString()> message);

// Assistive technology reads `field` as a plain text field whose text is `readBack` of
// the field's text, whatever the field shows: a secret field can so be read back
// masked. The field's own text stays as it is. Lasts as long as the field.
void readFieldAs(QLineEdit *field, std::function<QString(const QString &)> readBack);

} // namespace vtl
