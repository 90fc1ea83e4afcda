#pragma once

class QLabel;
class QString;
class QWidget;

namespace vtl {

// Makes `field` the buddy of the label in front of it and names the field after the
// label's caption for assistive technology: without a mnemonic's "&" and without the
// closing ":", so "Amount:" is read as "Amount".
void labelField(QLabel *label, QWidget *field);

// A caption as a control's accessible name: "&" marks and a closing ":" removed.
QString accessibleCaption(const QString &caption);

} // namespace vtl
