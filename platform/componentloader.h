#pragma once

#include "platform/paymentcomponent.h"
#include "core/result.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace vtl {

inline const QString kComponentFileName = QStringLiteral("VTLWIN32.ocx");

// Why the component could not be created: the failure's code, shown to the clerk as the
// error number beside its message.
enum ComponentErrorNumber {
    ComponentFileMissing = 1,
    ComponentNotLoadable = 2,
    ComponentEntryMissing = 3,
    ComponentVersionMismatch = 4,
    ComponentCreationFailed = 5,
};

// Loads the payment component from the first folder of `folders` that holds
// VTLWIN32.ocx. The library stays loaded for the life of the process.
class ComponentLoader
{
public:
    // The folder of the executable, then the installed plug-in folder; never the
    // working folder, which a clerk's files live in.
    static QStringList defaultFolders();

    explicit ComponentLoader(QStringList folders = defaultFolders()) : m_folders(std::move(folders)) {}

    Result<std::unique_ptr<PaymentComponent>> create() const;
    // Loads the component file at `path` as create() loads the one it finds.
    static Result<std::unique_ptr<PaymentComponent>> load(const QString &path);

private:
    QStringList m_folders;
};

} // namespace vtl
