#pragma once

#include "history/historytable.h"
#include "widgets/formwindow.h"

#include <functional>

class QDateEdit;
class QTableView;

namespace vtl {

class Session;

// The recorded transactions of a range of days: reprint one, void one, and the totals
// of what is shown, printed or saved as CSV. Keyboard first: the table has the focus
// and Enter reprints the selected row.
class Form_Transactions : public FormWindow
{
    Q_OBJECT
public:
    // `openVoid` opens the Void window for a transaction id; the list is read again
    // afterwards.
    Form_Transactions(Session &session, std::function<void(const QString &)> openVoid, QWidget *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();
    const HistoryEntry *selected() const;
    void Command_Reprint_Click();
    void Command_Void_Click();
    void Command_PrintTotals_Click();
    void Command_ExportCsv_Click();

    Session &m_session;
    std::function<void(const QString &)> m_openVoid;
    HistoryTable m_table;
    HistoryTotals m_totals;
    QDateEdit *Date_From = nullptr;
    QDateEdit *Date_To = nullptr;
    QLineEdit *Text_Search = nullptr;
    QTableView *Table_Transactions = nullptr;
    QLabel *Label_Totals = nullptr;
};

} // namespace vtl
