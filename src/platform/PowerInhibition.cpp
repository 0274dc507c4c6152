#include "PowerInhibition.h"

std::unique_ptr<PowerInhibition> PowerInhibition::acquire(const Request&, int* errorCode)
{
    if (errorCode)
        *errorCode = -1;
    return nullptr;
}

PowerInhibition::~PowerInhibition() { release(); }

void PowerInhibition::release() {}
