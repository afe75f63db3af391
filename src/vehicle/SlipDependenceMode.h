#pragma once

namespace tv {

/// How a wheel's forward and sideways slips feed each other's friction curve.
enum class SlipDependenceMode { dependent = 0, forward = 1, sideways = 2, independent = 3 };

} // namespace tv
