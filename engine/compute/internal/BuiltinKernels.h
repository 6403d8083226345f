#pragma once
// The kernels the engine ships (see engine/compute/CollisionRecords.h).
#include <vector>

#include "engine/compute/ComputeKernel.h"

namespace Kiva::ComputeDetail {

std::vector<ComputeKernelDesc> BuiltinKernels();

}  // namespace Kiva::ComputeDetail
