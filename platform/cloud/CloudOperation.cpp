/*
 * Defines the base class's virtual destructor out of line, as defaulted.
 */
#include "platform/cloud/CloudOperation.h"

CloudOperation::~CloudOperation() = default;
