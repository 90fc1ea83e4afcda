// A broken payment component for the loader's tests; never installed.
#include "platform/paymentcomponent.h"

#include <QtGlobal>

#ifdef VTL_TESTPLUGIN_wrongversion
extern "C" {
Q_DECL_EXPORT int vtl_payment_interface_version()
{
    return vtl::PaymentComponent::InterfaceVersion + 1;
}
Q_DECL_EXPORT vtl::PaymentComponent *vtl_payment_create_component()
{
    return nullptr;
}
}
#else
extern "C" Q_DECL_EXPORT int vtl_test_plugin_without_entries()
{
    return 0;
}
#endif
