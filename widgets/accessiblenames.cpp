#include "widgets/accessiblenames.h"

#include <QLabel>
#include <QString>

namespace vtl {

QString accessibleCaption(const QString &caption)
{
    QString name;
    name.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // "&&" shows one "&"; a single "&" only marks the next letter.
        if (caption.at(i) == u'&' && ++i == caption.size())
            break;
        name.append(caption.at(i));
    }
    name = name.trimmed();
    if (name.endsWith(u':'))
        name.chop(1);
    return name.trimmed();
}

void labelField(QLabel *label, QWidget *field)
{
    label->setBuddy(field);
    // The toolkit names a field after its buddy label but keeps the colon.
    field->setAccessibleName(accessibleCaption(label->text()));
}

} // namespace vtl
