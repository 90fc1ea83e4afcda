/*
 * Opens libcups on first use and resolves each function the printing service calls into a
 * CupsFunctions table. functions() stores the outcome of load() in m_loaded, so every later call
 * returns the same table or the same failure without opening the library again.
 */
#include "platform/cupslibrary.h"

#include <dlfcn.h>

namespace vtl {

namespace {

template <typename Function>
bool resolve(void *handle, const char *name, Function &function)
{
    function = reinterpret_cast<Function>(::dlsym(handle, name));
    return function != nullptr;
}

} // namespace

Result<const CupsFunctions *> CupsLibrary::functions()
{
    if (!m_loaded)
        m_loaded = load();
    // A stored failure is returned as it is; load() is not called a second time.
    if (!*m_loaded)
        return m_loaded->failure();
    return &m_functions;
}

Status CupsLibrary::load()
{
    void *handle = ::dlopen(m_file.constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return Failure{QStringLiteral("the printing library could not be loaded: %1 (the package libcups2 provides it)")
                           .arg(QString::fromLocal8Bit(::dlerror()))};

    CupsFunctions &f = m_functions;
    const char *missing = nullptr;
    // Resolving stops at the first missing name, so the failure names that one; members resolved
    // before it stay set, but functions() never hands out the table after a failure.
    const auto need = [handle, &missing](const char *name, auto &function) {
        if (!missing && !resolve(handle, name, function))
            missing = name;
    };
    need("cupsGetDests2", f.getDests2);
    need("cupsFreeDests", f.freeDests);
    need("cupsGetDest", f.getDest);
    need("cupsGetOption", f.getOption);
    need("cupsLastError", f.lastError);
    need("cupsLastErrorString", f.lastErrorString);
    need("cupsCreateJob", f.createJob);
    need("cupsStartDocument", f.startDocument);
    need("cupsWriteRequestData", f.writeRequestData);
    need("cupsFinishDocument", f.finishDocument);
    need("cupsCancelJob2", f.cancelJob2);
    if (missing) {
        ::dlclose(handle);
        return Failure{QStringLiteral("the printing library %1 lacks the function %2")
                           .arg(QString::fromLocal8Bit(m_file), QString::fromLatin1(missing))};
    }
    return {}; // the handle stays open for the life of the process
}

} // namespace vtl
