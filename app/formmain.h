#pragma once

#include "app/mainlayout.h"
#include "app/session.h"
#include "dialogs/setuphost.h"
#include "payment/transactioncommands.h"

#include <QMainWindow>
#include <QMargins>
#include <QSize>
#include <array>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;

namespace vtl {

// The counter's main window: the entry fields, the transaction buttons and the menu.
class Form_Main : public QMainWindow, public MainWindowHost
{
    Q_OBJECT
public:
    explicit Form_Main(Platform platform, QWidget *parent = nullptr);
    ~Form_Main() override;

    // The window's load: probe the component, load the settings, lay out, show.
    void Form_Load();

    void Cleanup();
    void HideReturnButtons();
    void LoadAndConfigureForm_Main() override;
    void SetupForAuthOnly();
    // The Setup window's Close Batch.
    void CloseBatch() override;
    void setHeightsToMove(qint16 heightToMoveUp, qint16 heightToMoveDown) override;

    Session &session() { return m_session; }
    const MainLayout &layoutModel() const { return m_layout; }

protected:
    void showEvent(QShowEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    // Places and shows the controls as the layout model says, labels widened to their
    // captions. The window's size is left alone.
    void applyLayout();
    // Names the control and files it under its id.
    template <typename T>
    T *add(MainControl id, T *widget);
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
    // A window larger than the screen's free area is cut to it, moved onto it and its
    // client area scrolls.
    void fitIntoScreen(const QMargins &reported);

    void Setup_Click();
    void Return_Click();
    void ReprintReceipt_Click();
    void VoidMenu_Click();
    void HistoryMenu_Click();
    // The Void window, with `transactionId` filled in when one is given.
    void openVoid(const QString &transactionId);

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
    // The same controls by their id in the layout model.
    std::array<QWidget *, kMainControlCount> m_controls{};
    // Where the controls stand; inside m_scroll once the window had to scroll.
    QWidget *m_client = nullptr;
    QScrollArea *m_scroll = nullptr;

    QAction *Setup = nullptr;
    QAction *Return = nullptr;
    QAction *ReprintReceipt = nullptr;
    QAction *VoidMenu = nullptr;
    QAction *HistoryMenu = nullptr;

    Session m_session;
    MainLayout m_layout;
    // Empty unless the start-up failed; then the message every action repeats.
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
