#include "payment/formvoid.h"

#include "settings/receiptkeys.h"

#include "payment/transactioncommands.h"
#include "widgets/accessiblenames.h"
#include "widgets/fonts.h"
#include "widgets/labelfit.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace vtl {

Form_Void::Form_Void(TransactionHost &host, QWidget *parent)
    : FormWindow(QStringLiteral("Form_Void"), QStringLiteral("Void"), EscapeKey::PressesNothing, parent), m_host(host)
{
    setDesignFrame(4500, 2490);

    Label_UniqueTransID = addLabel("Label_UniqueTransID", QStringLiteral("Enter Transaction ID to Void"),
                                   {240, 240, 2295, 255});
    Text_UniqueTransRef = addField("Text_UniqueTransRef", {240, 600, 3855, 495});
    Text_UniqueTransRef->setFont(sansFont(13.5));
    labelField(Label_UniqueTransID, Text_UniqueTransRef);
    const QString prefix = host.receiptSettings().text(ReceiptKey::VoidPrefix);
    Label_VoidPrefix = addLabel("Label_VoidPrefix", prefix, {360, 1200, 1815, 255});
    // The prefix stands bare on the screen; a screen reader says what it is for. The
    // focus never rests on the label, so the field tells it too.
    Label_VoidPrefix->setAccessibleName(prefix.isEmpty() ? QStringLiteral("No Transaction ID prefix")
                                                         : QStringLiteral("Transaction ID prefix %1").arg(prefix));
    Label_VoidPrefix->setAccessibleDescription(QStringLiteral("The prefix goes in front of the Transaction ID."));
    if (!prefix.isEmpty())
        Text_UniqueTransRef->setAccessibleDescription(
            QStringLiteral("The prefix %1 goes in front of this Transaction ID.").arg(prefix));
    Command_Void = addButton("Command_Void", QStringLiteral("Void"), {2400, 1440, 1695, 735});

    // The caption may be wider than its design width; it grows into the free room.
    fitLabelsToCaptions(client());
    chainTabOrder({Text_UniqueTransRef, Command_Void});
    Text_UniqueTransRef->setFocus();
    connect(Command_Void, &QPushButton::clicked, this, &Form_Void::Command_Void_Click);
}

void Form_Void::fillTransactionId(const QString &id)
{
    Text_UniqueTransRef->setText(id);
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

} // namespace vtl
