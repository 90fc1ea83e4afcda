// The payment simulator as the plug-in VTLWIN32.ocx: the two C entry points the
// program's loader looks for.
#include "platform/paymentcomponent.h"
#include "simulator/simulator.h"
#include "simulator/simulatorwindows.h"

#include <QtGlobal>

extern "C" {

Q_DECL_EXPORT int vtl_payment_interface_version()
{
    return vtl::PaymentComponent::InterfaceVersion;
}

Q_DECL_EXPORT vtl::PaymentComponent *vtl_payment_create_component()
{
    try {
        return new vtl::simulator::Simulator(std::make_unique<vtl::simulator::DialogCardEntry>());
    } catch (...) {
        return nullptr;
    }
}

} // extern "C"
