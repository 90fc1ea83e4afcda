/*
 * Finds the payment component library, checks its two exported entry points and its interface
 * version, then asks its factory for a PaymentComponent. create() scans the configured folders in
 * order and passes the first existing file to load(). Each failure comes back as a Failure coded
 * with a ComponentErrorNumber. After success the library handle is never closed, so the
 * component's code stays mapped while the object lives.
 */
#include "platform/componentloader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include <dlfcn.h>

namespace vtl {

QStringList ComponentLoader::defaultFolders()
{
    QStringList folders{QCoreApplication::applicationDirPath()};
#ifdef VTL_PLUGIN_INSTALL_DIR
    folders.append(QStringLiteral(VTL_PLUGIN_INSTALL_DIR));
#endif
    // Drops the install folder when it is the program's own folder, so create() does not check the
    // same file twice.
    folders.removeDuplicates();
    return folders;
}

Result<std::unique_ptr<PaymentComponent>> ComponentLoader::create() const
{
    QString path;
    for (const QString &folder : m_folders) {
        const QString candidate = QDir(folder).absoluteFilePath(kComponentFileName);
        if (QFileInfo(candidate).isFile()) {
            path = candidate;
            break;
        }
    }
    // The message names the second folder (the install folder under defaultFolders()), or the
    // first when only one is configured; with no folders both lookups give an empty string.
    if (path.isEmpty())
        return Failure{QStringLiteral("The payment component file %1 was not found beside the program or in %2.")
                           .arg(kComponentFileName, m_folders.value(1, m_folders.value(0))),
                       ComponentFileMissing};
    return load(path);
}

Result<std::unique_ptr<PaymentComponent>> ComponentLoader::load(const QString &path)
{
    const auto fail = [](int number, const QString &description) { return Failure{description, number}; };

    // dlopen takes the file by its exact name; QLibrary would try other suffixes first.
    void *handle = ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return fail(ComponentNotLoadable, QStringLiteral("The payment component %1 could not be loaded: %2")
                                              .arg(path, QString::fromLocal8Bit(::dlerror())));

    const auto version = reinterpret_cast<VtlPaymentInterfaceVersionFn>(
        ::dlsym(handle, VTL_PAYMENT_INTERFACE_VERSION_SYMBOL));
    const auto factory = reinterpret_cast<VtlPaymentCreateFn>(::dlsym(handle, VTL_PAYMENT_CREATE_SYMBOL));
    if (!version || !factory) {
        ::dlclose(handle);
        return fail(ComponentEntryMissing,
                    QStringLiteral("%1 is not a payment component: its entry points are missing.").arg(path));
    }
    // The version is checked before factory() is called, so a component of another interface
    // version never creates an object; the handle is closed on this path as on the one above.
    if (const int found = version(); found != PaymentComponent::InterfaceVersion) {
        ::dlclose(handle);
        return fail(ComponentVersionMismatch,
                    QStringLiteral("%1 speaks interface version %2; this program needs version %3.")
                        .arg(path)
                        .arg(found)
                        .arg(PaymentComponent::InterfaceVersion));
    }
    std::unique_ptr<PaymentComponent> component(factory());
    if (!component)
        return fail(ComponentCreationFailed, QStringLiteral("%1 could not create its component.").arg(path));
    return component; // the library stays loaded while the process runs
}

} // namespace vtl
