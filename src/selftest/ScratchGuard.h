#pragma once

#include <QString>

// The self-test deletes its scratch folder with everything in it. This refuses every
// folder whose loss would be a disaster: "/", the home folder, the desktop, the documents
// folder and the archive, and every folder that holds one of them, however the path
// reaches it (symbolic links are resolved).
namespace ScratchGuard {

// Empty when `scratch` may be used, else the reason it may not.
QString refusal(const QString& scratch);

} // namespace ScratchGuard
