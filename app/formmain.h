#pragma once

#include "app/mainlayout.h"
#include "app/session.h"
#include "dialogs/setuphost.h"
#include "payment/transactioncommands.h"

#include <QMainWindow>
#include <QMargins>
#include <QSize>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vtl {

// The counter's main window: the entry fields, the transaction buttons and the menu.
class Form_Main : public QMainWindow, public SetupHost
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

    // What the settings windows use besides the procedures above.
    SettingsTable &receiptSettings() override { return m_session.ReceiptHeaderFooter; }
    SettingsTable &emailSettings() override { return m_session.EmailSettings; }
    QString &setupText() override { return m_session.StringSetup; }
    QString ShowSetup(const QString &setupText, QWidget *parent) override;
    QStringList installedPrinters() override { return m_session.installedPrinters(); }
    void setHeightsToMove(qint16 heightToMoveUp, qint16 heightToMoveDown) override;
    Status writeSetupFile(const QString &setupText) override { return m_session.writeSetupFile(setupText); }
    Status writeReceiptHeaderFooter(const SettingsTable &table) override
    {
        return m_session.writeReceiptHeaderFooter(table);
    }
    Status writeEmailSettings(const SettingsTable &table) override { return m_session.writeEmailSettings(table); }

    Session &session() { return m_session; }
    MainLayout &layoutModel() { return m_layout; }
    // Empty unless the start-up failed; then the message every action repeats.
    const QString &startupError() const { return m_startupError; }
    // Places and shows the controls as the layout model says, labels widened to their
    // captions. The window's size is left alone.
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
    // Gives the window the outer width and/or height of the layout model. Only the
    // steps of the rules that set a size call it, so a size the clerk gave the window
    // lasts until a rule sets that size again.
    void applyWindowSize(bool setWidth, bool setHeight);
    QMargins frameMargins() const;
    void followFrame();

    void Setup_Click();
    void Return_Click();
    void ReprintReceipt_Click();
    void VoidMenu_Click();

    Session m_session;
    MainLayout m_layout;
    QString m_startupError;
    // The last sizing: the frame it allowed for, the size it gave and what it set.
    struct Sizing
    {
        QMargins frame;
        QSize size;
        bool width = false;
        bool height = false;
    } m_sized;
};

} // namespace vtl
