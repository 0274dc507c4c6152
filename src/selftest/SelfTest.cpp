#include "SelfTest.h"

bool SelfTest::run(const QString&) { return false; }
bool SelfTest::systemListsUs() { return false; }
