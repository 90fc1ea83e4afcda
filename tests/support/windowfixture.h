#pragma once

#include "app/formmain.h"
#include "tests/support/sessionfixture.h"

#include <QApplication>
#include <QTest>
#include <memory>

namespace vtl::test {

// The main window started with fakes in a fresh working folder.
struct WindowFixture : SessionFixture
{
    std::unique_ptr<Form_Main> form;

    // Starts the window; `settings` lines are written into ReceiptHeaderFooter.txt first.
    void start(const QByteArray &settings = {})
    {
        if (!settings.isEmpty())
            folder.write(kReceiptHeaderFooterFile, settings);
        form = std::make_unique<Form_Main>(platform());
        form->Form_Load();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
    }
    template <typename T = QWidget>
    T *child(const QString &name) const
    {
        return form->findChild<T *>(name);
    }
    template <typename T = QWidget>
    T *child(const char *name) const
    {
        return child<T>(QString::fromLatin1(name));
    }
    QWidget *focused() const { return QApplication::focusWidget(); }
    QString focusedName() const { return focused() ? focused()->objectName() : QString(); }
};

} // namespace vtl::test
