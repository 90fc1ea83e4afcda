#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace vtl::escpos {

// The page used when PrinterCodePage is empty.
inline const QString kDefaultCodePage = QStringLiteral("PC858");

// The names of the supported code pages ("PC437", "PC858", …), in the order the
// printer options offer them.
QStringList codePageNames();

// `text` in the named page; a character the page lacks becomes "?", and so does every
// control character but CR and LF, so that no text can send the printer a command. An
// unknown page name falls back to the default page.
QByteArray encode(QStringView text, const QString &codePage);

struct Options
{
    QString codePage = kDefaultCodePage;
    bool cutPaper = false;
};

// One receipt document for an ESC/POS printer: initialise the printer, select the code
// page, the text (given as UTF-8) in that page, and with `cutPaper` feed and cut.
QByteArray document(const QByteArray &utf8Text, const Options &options);

} // namespace vtl::escpos
