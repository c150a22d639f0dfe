#include "Activation.h"

#include <QCoreApplication>

// activation-client <socket name> [argument]
// Exit status: 0 handed over and acknowledged, 1 no primary was running (this process became
// it), 2 the hand-over failed, 3 wrong use.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 2)
        return 3;
    const QString serverName = arguments.takeAt(1);
    if (Platform::Activation::RegisterInstance(serverName)) {
        Platform::Activation::UnregisterInstance();
        return 1;
    }
    const bool forwarded =
        Platform::Activation::ForwardToPrimary(Platform::Activation::FromCommandLine(arguments), serverName);
    return forwarded ? 0 : 2;
}
