/*
 * Opens each window the tests examine. A main window is first started with every control shown;
 * the result is either that window itself or a dialog built on its session and parented to it,
 * shown and made active before the test looks. The dialog is held in OpenedWindow::owned, declared
 * after main, so it is destroyed before its host.
 */
#include "tests/support/windowcatalog.h"

#include "dialogs/formemail.h"
#include "dialogs/formprinteroptions.h"
#include "dialogs/formsetup.h"
#include "dialogs/formtipsettings.h"
#include "payment/formvoid.h"
#include "simulator/simulatorwindows.h"

#include <QAction>
#include <QTest>

namespace vtl::test {

// Each line is a Key=Value setting ending in CRLF; start() writes them into
// ReceiptHeaderFooter.txt before the window loads.
const QByteArray kEverythingShown = "DisplayCreditButtons=True\r\nDisplayDebitButtons=True\r\n"
                                    "DisplayACHButtons=True\r\n"
                                    "DisplayGiftButtons=True\r\nDisplayCustomerFieldsAndButtons=True\r\n"
                                    "DisplayMerchantAccountDropdown=True\r\nIntCopiesToPrint=1\r\n"
                                    "NumberOfSpacesAtBottom=0\r\nTip1=15\r\nTip2=18\r\nTip3=20\r\n";

void openWindow(OpenedWindow &o, const QString &which)
{
    o.main.start(kEverythingShown);
    QWidget *host = o.main.form.get();
    // Shared by the credit entry and the decline dialog; the other entries use an amount of 3.
    const simulator::CardEntryRequest credit{simulator::EntryKind::Credit, u"Credit Sale"_qs, 12.5};
    if (which == u"Form_Main") {
        o.main.child<QAction>("Return")->trigger(); // the return buttons too
        // start() has already waited for this window to be exposed and active, so the function
        // returns here.
        o.window = host;
        return;
    }
    if (which == u"Form_Void")
        o.owned = std::make_unique<Form_Void>(o.main.form->session(), host);
    else if (which == u"Form_Setup")
        o.owned = std::make_unique<Form_Setup>(o.main.form->session(), *o.main.form, host);
    else if (which == u"Form_TipSettings")
        o.owned = std::make_unique<Form_TipSettings>(o.main.form->session().receiptSettings(), host);
    else if (which == u"Form_PrinterOptions")
        o.owned = std::make_unique<Form_PrinterOptions>(o.main.form->session().receiptSettings(), host);
    else if (which == u"Form_Email")
        o.owned = std::make_unique<Form_Email>(o.main.form->session(), host);
    else if (which == u"credit entry")
        o.owned = std::make_unique<simulator::CardEntryDialog>(credit, host);
    else if (which == u"debit entry")
        o.owned = std::make_unique<simulator::CardEntryDialog>(
            simulator::CardEntryRequest{simulator::EntryKind::Debit, u"Debit Sale"_qs, 3}, host);
    else if (which == u"ACH entry")
        o.owned = std::make_unique<simulator::CardEntryDialog>(
            simulator::CardEntryRequest{simulator::EntryKind::Ach, u"ACH Sale"_qs, 3}, host);
    else if (which == u"gift entry")
        o.owned = std::make_unique<simulator::CardEntryDialog>(
            simulator::CardEntryRequest{simulator::EntryKind::Gift, u"Gift Redeem"_qs, 3}, host);
    else if (which == u"simulator setup")
        o.owned = std::make_unique<simulator::SetupDialog>(simulator::SimulatorSetup{}, host);
    else if (which == u"simulator decline")
        o.owned = std::make_unique<simulator::DeclineDialog>(credit, u"Declined by the issuer"_qs, host);
    // An unknown name leaves owned empty and fails here with that name; QVERIFY returns only from
    // this function, so callers check QTest::currentTestFailed().
    QVERIFY2(o.owned, qPrintable(which));
    o.window = o.owned.get();
    o.window->show();
    // Exposed, then activated and awaited, so keyboard tests find the dialog holding the focus.
    QVERIFY(QTest::qWaitForWindowExposed(o.window));
    o.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(o.window));
}

} // namespace vtl::test
