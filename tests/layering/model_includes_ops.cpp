// Must not compile: the model library may not see the operations' headers.
#include "ops/operation.h"
