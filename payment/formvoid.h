#pragma once

#include "payment/transactionhost.h"
#include "widgets/formwindow.h"

namespace vtl {

// Voids an earlier transaction by its identifier; closes after one attempt.
class Form_Void : public FormWindow
{
    Q_OBJECT
public:
    Form_Void(TransactionHost &host, QWidget *parent = nullptr);
    // Fills in the identifier of the transaction to void; the clerk still presses Void.
    void fillTransactionId(const QString &id);

private:
    void Command_Void_Click();

    QLineEdit *Text_UniqueTransRef = nullptr;
    QLabel *Label_UniqueTransID = nullptr;
    QLabel *Label_VoidPrefix = nullptr;
    QPushButton *Command_Void = nullptr;

    TransactionHost &m_host;
};

} // namespace vtl
