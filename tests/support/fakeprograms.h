#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace vtl::test {

// Programs of the test's own in a temporary folder that comes first on PATH (or is
// all of PATH) while the object lives.
class FakePrograms
{
public:
    enum class Path { First, Alone };
    explicit FakePrograms(Path path = Path::First);
    ~FakePrograms();
    FakePrograms(const FakePrograms &) = delete;
    FakePrograms &operator=(const FakePrograms &) = delete;

    // Writes the executable script `name`: "#!/bin/sh" and `body`, in which @DIR@
    // stands for the folder. Scripts name other programs by absolute path, since PATH
    // may hold nothing else.
    void add(const QString &name, const QByteArray &body) const;
    // Writes the program `name` that keeps its arguments in the file "args", which
    // appears whole once the program has run.
    void addArgumentRecorder(const QString &name) const;
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }
    QByteArray read(const QString &name) const;
    // The arguments a script kept in the file `name`, each followed by NUL there
    // (printf '%s\0' "$@").
    QStringList recordedArguments(const QString &name) const;
    bool exists(const QString &name) const;

private:
    QTemporaryDir m_dir;
    QByteArray m_previousPath;
};

} // namespace vtl::test
