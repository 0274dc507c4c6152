#include "CommandLine.h"

CommandLine CommandLine::parse(const QStringList& arguments) {
    CommandLine result;
    if (arguments.size() >= 3 && arguments.at(1) == QLatin1String("--self-test")) {
        result.selfTestScratch = arguments.at(2);
        return result;
    }
    const qsizetype at = arguments.indexOf(QLatin1String("--demo-desktop"));
    if (at >= 0 && at + 1 < arguments.size())
        result.demoDesktop = arguments.at(at + 1);
    return result;
}
