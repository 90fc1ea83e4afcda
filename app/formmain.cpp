/*
 * Builds the counter's main window: the entry fields, the transaction buttons and the menu bar,
 * placed from the MainLayout model, with each button and menu item passed on to the Session. After
 * construction the window has its design layout; Form_Load must run next to load the component.
 * Only when that succeeds does it record the design positions, load the settings and lay the
 * window out again. When it fails, m_startupError holds the message, and each action guarded by
 * refuseAfterFailedStart shows it again instead of running. Every control is kept both as a named
 * member and in m_controls by its MainControl id, which applyLayout walks. applyWindowSize,
 * fitIntoScreen and followFrame size the window and share m_sized, so a size the clerk gave the
 * window is kept until a rule sets it again.
 */
#include "app/formmain.h"

#include "settings/receiptkeys.h"

#include "app/entryfield.h"
#include "app/formtransactions.h"
#include "dialogs/formsetup.h"
#include "payment/formvoid.h"
#include "settings/numberformat.h"
#include "widgets/accessiblenames.h"
#include "widgets/desktopkeys.h"
#include "widgets/fonts.h"
#include "widgets/labelfit.h"
#include "widgets/messagebox.h"
#include "widgets/namedcombobox.h"
#include "widgets/screenplace.h"

#include <QComboBox>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>

namespace vtl {

namespace {

// Form_Load appends the failing status's code and message to this text.
const QString kRegisterMessage = QStringLiteral("Please Register VTLWIN32.ocx. Error No.");

} // namespace

// The session shows each of its messages in a box over this window. The controls must exist before
// connectKeyboardFlow and applyLayout use them, and the window takes its design size before any
// settings are read.
Form_Main::Form_Main(Platform platform, QWidget *parent)
    : QMainWindow(parent), m_session(std::move(platform), [this](const QString &text) { showMessage(this, text); })
{
    setObjectName(QStringLiteral("Form_Main"));
    setWindowTitle(QStringLiteral("Vantrel Client 2"));
    buildMenu();
    buildControls();
    connectKeyboardFlow();
    applyLayout();
    applyWindowSize(true, true);
}

Form_Main::~Form_Main() = default;

void Form_Main::buildControls()
{
    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    setCentralWidget(client);
    m_client = client;

    // add files each control in m_controls under its id, so the named member and the array hold
    // the same widget.
    Combo_MerchantAccountDropdown = add(MainControl::Combo_MerchantAccountDropdown, new NamedComboBox(client));
    Combo_MerchantAccountDropdown->setEditable(true);
    Combo_MerchantAccountDropdown->setInsertPolicy(QComboBox::NoInsert); // the list is never filled
    Combo_MerchantAccountDropdown->setEditText(QStringLiteral("Combo1"));
    Combo_MerchantAccountDropdown->setFont(sansFont(18));

    // The three helpers create a widget on the client area and register it through add; a button
    // runs its own TransactionCommand, captured by value, through runCommand.
    const auto label = [this, client](MainControl id, const char *caption) {
        return add(id, new QLabel(QString::fromLatin1(caption), client));
    };
    const auto field = [this, client](MainControl id, bool selectAll) {
        auto *edit = add(id, new EntryField(selectAll, client));
        edit->setFont(sansFont(13.5));
        return edit;
    };
    const auto button = [this, client](MainControl id, const char *caption, TransactionCommand command) {
        auto *b = add(id, new QPushButton(QString::fromLatin1(caption), client));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, command] { runCommand(command); });
        return b;
    };

    Label_Amount = label(MainControl::Label_Amount, "Amount:");
    Text_Amount = field(MainControl::Text_Amount, true);
    Text_Amount->setText(formatTwoDecimals(0)); // "0.00" in the regional format, which the checks take
    Label_Cashier = label(MainControl::Label_Cashier, "Cashier: (optional)");
    Text_Cashier = field(MainControl::Text_Cashier, true);
    Label_ReceiptNo = label(MainControl::Label_ReceiptNo, "Receipt No. (optional)");
    Text_ReceiptNo = field(MainControl::Text_ReceiptNo, true);
    Label_VantrelCustomerNo = label(MainControl::Label_VantrelCustomerNo, "Vantrel Customer No.");
    // The customer number field does not select its text on focus, unlike the three fields above
    // it.
    Text_VantrelCustomerNo = field(MainControl::Text_VantrelCustomerNo, false);

    Command_CreditSale = button(MainControl::Command_CreditSale, "Credit Sale", TransactionCommand::CreditSale);
    Command_DebitSale = button(MainControl::Command_DebitSale, "Debit Sale", TransactionCommand::DebitSale);
    Command_ACHSale = button(MainControl::Command_ACHSale, "ACH Sale", TransactionCommand::ACHSale);
    Command_CreditReturn = button(MainControl::Command_CreditReturn, "Credit Return", TransactionCommand::CreditReturn);
    Command_DebitReturn = button(MainControl::Command_DebitReturn, "Debit Return", TransactionCommand::DebitReturn);
    Command_ACHReturn = button(MainControl::Command_ACHReturn, "ACH Return", TransactionCommand::ACHReturn);
    Command_GiftRedeem = button(MainControl::Command_GiftRedeem, "Gift Redeem", TransactionCommand::GiftRedeem);
    Command_GiftAddValue = button(MainControl::Command_GiftAddValue, "Gift Add Value", TransactionCommand::GiftAddValue);
    Command_GiftBalance = button(MainControl::Command_GiftBalance, "Gift Balance", TransactionCommand::GiftBalance);

    labelField(Label_Amount, Text_Amount);
    labelField(Label_Cashier, Text_Cashier);
    labelField(Label_ReceiptNo, Text_ReceiptNo);
    labelField(Label_VantrelCustomerNo, Text_VantrelCustomerNo);
    Combo_MerchantAccountDropdown->setAccessibleName(QStringLiteral("Merchant account"));

    // Tab order follows MainLayout::controls(), skipping labels, which take no focus, so
    // reordering that list also reorders Tab.
    QWidget *previous = nullptr;
    for (const MainControl id : MainLayout::controls()) {
        QWidget *widget = m_controls[int(id)];
        if (qobject_cast<QLabel *>(widget))
            continue;
        if (previous)
            setTabOrder(previous, widget);
        previous = widget;
    }
    Text_Amount->setFocus();
}

template <typename T>
T *Form_Main::add(MainControl id, T *widget)
{
    // The object name comes from the layout model's name for the id; int(id) must be below
    // kMainControlCount, the size of m_controls.
    widget->setObjectName(MainLayout::controlName(id));
    m_controls[int(id)] = widget;
    return widget;
}

void Form_Main::buildMenu()
{
    // Each item is an action placed directly on the menu bar, with no submenu, and triggering it
    // calls the given member function.
    const auto item = [this](const char *name, const char *caption, void (Form_Main::*handler)()) {
        QAction *action = menuBar()->addAction(QString::fromLatin1(caption));
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    // The "&" gives each item its Alt+letter; the caption as read stays without it.
    Setup = item("Setup", "&Setup", &Form_Main::Setup_Click);
    Return = item("Return", "&Return", &Form_Main::Return_Click);
    ReprintReceipt = item("ReprintReceipt", "Re&print Receipt", &Form_Main::ReprintReceipt_Click);
    VoidMenu = item("VoidMenu", "&Void", &Form_Main::VoidMenu_Click);
    HistoryMenu = item("HistoryMenu", "&History", &Form_Main::HistoryMenu_Click);
    giveMenuBarDesktopKeys(menuBar());
    keepAltLettersOutOfFields(this);
}

void Form_Main::connectKeyboardFlow()
{
    // Enter moves forward through Amount, Cashier and Receipt No., then to the customer number or
    // to Credit Sale.
    connect(Text_Amount, &QLineEdit::returnPressed, this, [this] { focusForward(Text_Cashier); });
    // Typing in the amount clears the "Approved" description runCommand left there, so a screen
    // reader does not announce it again.
    connect(Text_Amount, &QLineEdit::textEdited, this, [this] { Text_Amount->setAccessibleDescription(QString()); });
    connect(Text_Cashier, &QLineEdit::returnPressed, this, [this] { focusForward(Text_ReceiptNo); });
    connect(Text_ReceiptNo, &QLineEdit::returnPressed, this, [this] {
        // The customer field is the target only after a clean start with
        // DisplayCustomerFieldsAndButtons set; otherwise Enter goes straight to Credit Sale.
        const bool customer = m_startupError.isEmpty()
                              && m_session.receiptSettings().flag(ReceiptKey::DisplayCustomerFieldsAndButtons);
        focusForward(customer ? static_cast<QWidget *>(Text_VantrelCustomerNo) : Command_CreditSale);
    });
    connect(Text_VantrelCustomerNo, &QLineEdit::returnPressed, this, [this] { focusForward(Command_CreditSale); });
}

void Form_Main::focusForward(QWidget *target)
{
    // A hidden target hands the focus on to the next visible control in tab order.
    QWidget *candidate = target;
    // At most 32 steps along the focus chain, so a chain with no visible, enabled control ends the
    // search and the focus stays where it was.
    for (int steps = 0; steps < 32 && candidate; ++steps) {
        if (!candidate->isHidden() && candidate->isEnabled()) {
            // A move by the keyboard, so that the control draws its focus frame.
            window()->setAttribute(Qt::WA_KeyboardFocusChange);
            candidate->setFocus(Qt::TabFocusReason);
            return;
        }
        candidate = candidate->nextInFocusChain();
    }
}

void Form_Main::Form_Load()
{
    // On failure the message is kRegisterMessage followed by the code, a colon and the text: code
    // 5 with "not found" gives "...Error No.5:not found".
    if (const Status loaded = m_session.loadComponent(); !loaded) {
        // Without a component nothing else starts: the window opens as designed.
        m_startupError = kRegisterMessage + QString::number(loaded.code()) + u':' + loaded.error();
        show();
        activateWindow();
        Text_Amount->setFocus();
        showMessage(this, m_startupError);
        return;
    }
    (void)m_session.component().Result().Approved;
    // Design positions are recorded before any rule moves a control, and the merchant-list shift
    // is set before the settings are read, so the layout starts from the design.
    m_layout.recordDesignPositions();
    m_layout.setHeightsToMove(kMerchantListShift, 0);
    LoadAndConfigureForm_Main();
    show();
    activateWindow();
    Text_Amount->setFocus();
    setWindowTitle(QStringLiteral("Vantrel Client 2 v") + QStringLiteral(VTL_VERSION_TEXT));
}

void Form_Main::LoadAndConfigureForm_Main()
{
    // The settings are loaded between beginLayout and finishLayout. The Setup window also calls
    // this, as the MainWindowHost override, after the settings change.
    m_layout.beginLayout();
    m_session.loadSettingsFiles();
    m_layout.finishLayout(m_session.receiptSettings());
    applyLayout();
    applyWindowSize(true, true);
    // Runs last, so the auth-only caption and amount replace what the layout and the defaults set.
    SetupForAuthOnly();
}

void Form_Main::HideReturnButtons()
{
    m_layout.HideReturnButtons();
    applyLayout();
    update();
}

void Form_Main::SetupForAuthOnly()
{
    if (!m_session.receiptSettings().flag(ReceiptKey::AuthOnly))
        return;
    Command_CreditSale->setText(QStringLiteral("Save CC Only"));
    Text_Amount->setText(formatGeneral(0.05));
}

void Form_Main::Cleanup()
{
    // Runs after every transaction command. The cashier is kept, while the amount, receipt and
    // customer fields are reset.
    Text_Amount->setText(formatTwoDecimals(0));
    HideReturnButtons();
    Text_ReceiptNo->clear();
    Text_VantrelCustomerNo->clear();
    Text_Amount->setFocus();
    // Selects the text explicitly: if the amount already has the focus, setFocus sends no focus
    // event, and EntryField would select nothing.
    Text_Amount->setSelection(0, Text_Amount->text().size());
    SetupForAuthOnly();
}

void Form_Main::syncFields()
{
    // The session works from this copy of the four fields, so every path that needs them calls
    // syncFields first.
    m_session.setFields(
        {Text_Amount->text(), Text_Cashier->text(), Text_ReceiptNo->text(), Text_VantrelCustomerNo->text()});
}

void Form_Main::setHeightsToMove(qint16 heightToMoveUp, qint16 heightToMoveDown)
{
    m_layout.setHeightsToMove(heightToMoveUp, heightToMoveDown);
}

void Form_Main::CloseBatch()
{
    if (refuseAfterFailedStart())
        return;
    syncFields();
    runCloseBatch(m_session);
}

bool Form_Main::refuseAfterFailedStart()
{
    if (m_startupError.isEmpty())
        return false;
    showMessage(this, m_startupError);
    return true;
}

void Form_Main::runCommand(TransactionCommand command)
{
    if (refuseAfterFailedStart())
        return;
    syncFields();
    // The amount is read before the command because Cleanup resets the field afterwards.
    const QString amount = Text_Amount->text();
    Text_Amount->setAccessibleDescription(QString());
    // A screen reader speaks a change of the focused field's description, and the focus
    // goes back to the amount: the approval is told there, before Cleanup moves it.
    if (runTransactionCommand(command, amount, m_session))
        Text_Amount->setAccessibleDescription(QStringLiteral("Approved: %1").arg(amount.trimmed()));
    Cleanup();
}

void Form_Main::Setup_Click()
{
    if (refuseAfterFailedStart())
        return;
    // A modal window that is given the session and this window as its host, through which it calls
    // CloseBatch, LoadAndConfigureForm_Main and setHeightsToMove.
    Form_Setup window(m_session, *this, this);
    window.exec();
    Text_Amount->setFocus();
}

void Form_Main::Return_Click()
{
    if (!m_startupError.isEmpty())
        return; // nothing was laid out; the window stays as designed
    // toggleReturnButtons reports whether its rules set a height; only then is the height applied
    // again, and the width is left as it is.
    const bool heightSet = m_layout.toggleReturnButtons(m_session.receiptSettings());
    applyLayout();
    if (heightSet)
        applyWindowSize(false, true);
}

void Form_Main::ReprintReceipt_Click()
{
    if (refuseAfterFailedStart())
        return;
    m_session.ReprintReceipt();
}

void Form_Main::VoidMenu_Click()
{
    if (refuseAfterFailedStart())
        return;
    openVoid({});
    Text_Amount->setFocus();
}

void Form_Main::openVoid(const QString &transactionId)
{
    // The fields are synced first, so the Void window sees through the session what is on screen.
    syncFields();
    Form_Void window(m_session, this);
    if (!transactionId.isEmpty())
        window.fillTransactionId(transactionId);
    window.exec();
}

void Form_Main::HistoryMenu_Click()
{
    if (refuseAfterFailedStart())
        return;
    // The History window's Void button opens the same Void window through openVoid, filled with
    // the selected row's transaction id.
    Form_Transactions window(m_session, [this](const QString &id) { openVoid(id); }, this);
    window.exec();
    Text_Amount->setFocus();
}

void Form_Main::applyLayout()
{
    // The scale is taken from the window again before the twips positions are turned into pixels.
    m_layout.setScale(twipsScale(this));
    for (const MainControl id : MainLayout::controls()) {
        QWidget *widget = m_controls[int(id)];
        widget->setGeometry(m_layout.pixels(id));
        widget->setVisible(m_layout.control(id).visible);
    }
    // Labels are widened after setGeometry; if they were widened first, the geometry would
    // overwrite the new widths.
    fitLabelsToCaptions(m_client);
}

QMargins Form_Main::frameMargins() const
{
    // None before the first show or without a window manager.
    if (!isVisible())
        return {};
    const QRect inner = geometry();
    const QRect outer = frameGeometry();
    // Each margin is the gap between the frame and the client edge. With inner left 8 and outer
    // left 0 the left margin is 8; QRect's inclusive right and bottom cancel out in the
    // differences.
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

void Form_Main::applyWindowSize(bool setWidth, bool setHeight)
{
    // The rules give outer sizes; the widget's own size is the outer size less the
    // frame the window system reports. The menu bar lies inside the widget. Before the
    // rules ran, the window has its design client area below the menu bar.
    const QMargins frame = frameMargins();
    const TwipsScale &scale = m_layout.scale();
    // value_or(0) only fills the unused case: the branches below use `ruled` only when the
    // matching optional holds a value.
    const QSize ruled =
        scale.size(m_layout.outerWidth().value_or(0), m_layout.outerHeight().value_or(0)).shrunkBy(frame);
    // The design client area plus the menu bar's height, because the menu bar lies inside the
    // widget.
    const QSize designed = m_layout.designClientPixels() + QSize(0, menuBar()->sizeHint().height());
    QSize size = this->size();
    if (setWidth)
        size.setWidth(m_layout.outerWidth() ? ruled.width() : designed.width());
    if (setHeight)
        size.setHeight(m_layout.outerHeight() ? ruled.height() : designed.height());
    // Once the window scrolls, the client area keeps the full size inside the scroll area, so the
    // controls keep their positions.
    if (m_scroll)
        m_client->resize(size - QSize(0, menuBar()->sizeHint().height()));
    resize(size);
    fitIntoScreen(frame);
    // Recorded for followFrame, which repeats this sizing when the frame changes later.
    m_sized = {frame, this->size(), setWidth, setHeight};
}

void Form_Main::fitIntoScreen(const QMargins &reported)
{
    // Before the first show the reported frame is null, so frameAround supplies an estimate.
    const QMargins frame = reported.isNull() ? frameAround(this) : reported;
    const QRect outer = geometry().marginsAdded(frame);
    const ScreenPlace place = placeOnScreen(outer, frame, screen()->availableGeometry());
    // The scroll area is created once; later calls that still need scrolling find m_scroll set and
    // reuse it.
    if (place.scrolls && !m_scroll) {
        // The controls keep their places in the client area, which scrolls.
        const QSize client = size() - QSize(0, menuBar()->sizeHint().height());
        m_scroll = new QScrollArea(this);
        m_scroll->setObjectName(QStringLiteral("scrolledClient"));
        m_scroll->setFrameShape(QFrame::NoFrame);
        m_scroll->setFocusPolicy(Qt::NoFocus); // Tab goes through the controls alone
        // takeCentralWidget releases m_client without deleting it, which setCentralWidget would
        // otherwise do to the old central widget.
        takeCentralWidget();
        m_scroll->setWidget(m_client);
        m_client->resize(client);
        setCentralWidget(m_scroll);
    }
    if (place.frame.size() != outer.size())
        resize(place.frame.marginsRemoved(frame).size());
    // A window the window system places itself is left to it unless it must be cut.
    if (isVisible() && place.frame.topLeft() != outer.topLeft() && (place.scrolls || testAttribute(Qt::WA_Moved)))
        move(place.frame.topLeft());
}

void Form_Main::followFrame()
{
    // The window system framed the window after the last sizing: size it again for
    // the frame, unless the clerk has resized it since.
    if (isVisible() && frameMargins() != m_sized.frame && size() == m_sized.size)
        applyWindowSize(m_sized.width, m_sized.height);
}

void Form_Main::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // By the time it is shown the window system has reported a frame, so the sizing can be
    // corrected and the window fitted onto the screen.
    followFrame();
    fitIntoScreen(frameMargins());
}

void Form_Main::closeEvent(QCloseEvent *event)
{
    // A mail handed over a moment ago still reaches the mail system before the end.
    m_session.finishMail();
    QMainWindow::closeEvent(event);
}

void Form_Main::moveEvent(QMoveEvent *event)
{
    QMainWindow::moveEvent(event);
    // A frame can also arrive with a move, so the sizing is checked again here.
    followFrame();
}

} // namespace vtl
