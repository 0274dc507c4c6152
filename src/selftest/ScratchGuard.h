#pragma once

#include <QString>

// The self-test deletes its scratch folder with everything in it. This refuses the
// folders whose loss would be a disaster: "/", the home folder and every folder above
// it, the desktop and the documents folder.
namespace ScratchGuard {

// Empty when `scratch` may be used, else the reason it may not.
QString refusal(const QString& scratch);

} // namespace ScratchGuard
