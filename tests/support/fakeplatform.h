#pragma once

#include "platform/clock.h"
#include "platform/printerservice.h"
#include "settings/fileoperations.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMetaType>
#include <QStringList>
#include <functional>

namespace vtl::test {

// A printing system whose printers and refusals the test sets, and which keeps every
// job it was given.
class FakePrinter final : public PrinterService
{
public:
    struct Job
    {
        QString printer;
        QString title;
        QByteArray text;
        DocumentFormat format = DocumentFormat::PlainText;
    };

    QStringList printers{QStringLiteral("Receipt Printer"), QStringLiteral("Office")};
    QHash<QString, QString> descriptions; // by printer; none when absent
    QString systemDefault = QStringLiteral("Office");
    QString unreachable; // when set, the printing system cannot be reached
    QString refusal;     // when set, jobs are refused with this reason
    QString outage;      // when set, the printing system goes away at a job: that job and
                         // every later look-up fail with this reason
    qsizetype jobsBeforeFailure = 0; // jobs taken before `refusal` or `outage` strike
    QList<Job> jobs;
    // Called with each job as it is taken.
    std::function<void(const Job &)> onJob;

    Result<QStringList> installedPrinters() override
    {
        if (!unreachable.isEmpty())
            return Failure{unreachable};
        return printers;
    }
    Result<QList<DescribedPrinter>> describedPrinters() override
    {
        const Result<QStringList> names = installedPrinters();
        if (!names)
            return names.failure();
        QList<DescribedPrinter> described;
        for (const QString &name : *names)
            described.append({name, descriptions.value(name)});
        return described;
    }
    QString defaultPrinter() override { return unreachable.isEmpty() ? systemDefault : QString(); }
    Status printDocument(const QString &printer, const QString &title, const QByteArray &text,
                         DocumentFormat format) override
    {
        if (!unreachable.isEmpty())
            return Failure{unreachable};
        if (jobs.size() >= jobsBeforeFailure) {
            if (!outage.isEmpty())
                return Failure{unreachable = outage};
            if (!refusal.isEmpty())
                return Failure{refusal};
        }
        jobs.append({printer, title, text, format});
        if (onJob)
            onJob(jobs.last());
        return {};
    }
};

class FakeClock final : public Clock
{
public:
    QDateTime now{QDate(2026, 3, 7), QTime(14, 5, 9)};
    QDate currentDate() override { return now.date(); }
    QTime currentTime() override { return now.time(); }
};

// The file system's sync and rename, either of which the test can make fail; the
// steps taken are listed in order.
class FakeFileOperations final : public FileOperations
{
public:
    enum class Failing { Nothing, Sync, Rename };
    Failing failing = Failing::Nothing;
    QStringList steps;

    Status sync(int fd) override
    {
        steps.append(QStringLiteral("sync"));
        if (failing == Failing::Sync)
            return Failure{QStringLiteral("Input/output error")};
        return FileOperations::sync(fd);
    }
    Status commit(const QString &temporaryPath, const QString &path) override
    {
        steps.append(QStringLiteral("rename"));
        if (failing == Failing::Rename)
            return Failure{QStringLiteral("No space left on device")};
        return FileOperations::commit(temporaryPath, path);
    }
};

} // namespace vtl::test

// A column type of the tests' tables.
Q_DECLARE_METATYPE(vtl::test::FakeFileOperations::Failing)
