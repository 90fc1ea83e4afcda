#include "payment/formvoid.h"

#include "settings/receiptkeys.h"

#include "payment/transactioncommands.h"
#include "platform/accessiblenames.h"
#include "platform/fonts.h"
#include "platform/labelfit.h"
#include "platform/twips.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace vtl {

Form_Void::Form_Void(TransactionHost &host, QWidget *parent) : QDialog(parent), m_host(host)
{
    setObjectName(QStringLiteral("Form_Void"));
    setWindowTitle(QStringLiteral("Void"));
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    resize(twipsToPixels(4500, logicalDpiX()), twipsToPixels(2490, logicalDpiY()));

    Label_UniqueTransID = new QLabel(QStringLiteral("Enter Transaction ID to Void"), this);
    Label_UniqueTransID->setObjectName(QStringLiteral("Label_UniqueTransID"));
    placeInTwips(Label_UniqueTransID, {240, 240, 2295, 255});

    Text_UniqueTransRef = new QLineEdit(this);
    Text_UniqueTransRef->setObjectName(QStringLiteral("Text_UniqueTransRef"));
    Text_UniqueTransRef->setFont(sansFont(13.5));
    placeInTwips(Text_UniqueTransRef, {240, 600, 3855, 495});
    labelField(Label_UniqueTransID, Text_UniqueTransRef);

    Label_VoidPrefix = new QLabel(host.receiptSettings().text(ReceiptKey::VoidPrefix), this);
    Label_VoidPrefix->setObjectName(QStringLiteral("Label_VoidPrefix"));
    placeInTwips(Label_VoidPrefix, {360, 1200, 1815, 255});

    Command_Void = new QPushButton(QStringLiteral("Void"), this);
    Command_Void->setObjectName(QStringLiteral("Command_Void"));
    Command_Void->setAutoDefault(false);
    placeInTwips(Command_Void, {2400, 1440, 1695, 735});

    // The caption may be wider than its design width; it grows into the free room.
    fitLabelsToCaptions(this);
    setTabOrder(Text_UniqueTransRef, Command_Void);
    Text_UniqueTransRef->setFocus();
    connect(Command_Void, &QPushButton::clicked, this, &Form_Void::Command_Void_Click);
}

void Form_Void::Command_Void_Click()
{
    // Without an id there is nothing to void: the window stays open for one.
    if (Text_UniqueTransRef->text().trimmed().isEmpty()) {
        m_host.message(QStringLiteral("Enter the Transaction ID to void."));
        Text_UniqueTransRef->setFocus();
        return;
    }
    runVoid(m_host.receiptSettings().text(ReceiptKey::VoidPrefix) + Text_UniqueTransRef->text(), m_host);
    accept();
}

void Form_Void::keyPressEvent(QKeyEvent *event)
{
    // Escape closes nothing here: the window has no cancel button.
    if (event->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(event);
}

} // namespace vtl
