#pragma once

#include "app/mainlayout.h"
#include "app/session.h"
#include "payment/transactioncommands.h"

#include <QMainWindow>
#include <QMargins>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vtl {

// The counter's main window: the entry fields, the transaction buttons and the menu.
class Form_Main : public QMainWindow
{
    Q_OBJECT
public:
    explicit Form_Main(Platform platform, QWidget *parent = nullptr);
    ~Form_Main() override;

    // The window's load: probe the component, load the settings, lay out, show.
    void Form_Load();

    void Cleanup();
    void HideReturnButtons();
    void LoadAndConfigureForm_Main();
    void SetupForAuthOnly();
    void PrintReceipt();
    void EmailReceipt();
    // The Setup window's Close Batch.
    void CloseBatch();

    Session &session() { return m_session; }
    MainLayout &layoutModel() { return m_layout; }
    // Empty unless the start-up failed; then the message every action repeats.
    const QString &startupError() const { return m_startupError; }
    // Makes the widgets and the window size follow the layout model.
    void applyLayout();

    QComboBox *Combo_MerchantAccountDropdown = nullptr;
    QLabel *Label_Amount = nullptr;
    QLineEdit *Text_Amount = nullptr;
    QLabel *Label_Cashier = nullptr;
    QLineEdit *Text_Cashier = nullptr;
    QLabel *Label_ReceiptNo = nullptr;
    QLineEdit *Text_ReceiptNo = nullptr;
    QLabel *Label_VantrelCustomerNo = nullptr;
    QLineEdit *Text_VantrelCustomerNo = nullptr;
    QPushButton *Command_CreditSale = nullptr;
    QPushButton *Command_DebitSale = nullptr;
    QPushButton *Command_ACHSale = nullptr;
    QPushButton *Command_CreditReturn = nullptr;
    QPushButton *Command_DebitReturn = nullptr;
    QPushButton *Command_ACHReturn = nullptr;
    QPushButton *Command_GiftRedeem = nullptr;
    QPushButton *Command_GiftAddValue = nullptr;
    QPushButton *Command_GiftBalance = nullptr;

    QAction *Setup = nullptr;
    QAction *Return = nullptr;
    QAction *ReprintReceipt = nullptr;
    QAction *VoidMenu = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    void buildMenu();
    void connectKeyboardFlow();
    void focusForward(QWidget *target);
    void runCommand(TransactionCommand command);
    bool refuseAfterFailedStart();
    void syncFields();
    void applyWindowSize();

    void Setup_Click();
    void Return_Click();
    void ReprintReceipt_Click();
    void VoidMenu_Click();

    Session m_session;
    MainLayout m_layout;
    QString m_startupError;
    QMargins m_appliedFrame;
};

} // namespace vtl
